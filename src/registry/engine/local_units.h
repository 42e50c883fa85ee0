#pragma once
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "registry/engine/registry_rows.h"

namespace crv {

class RegistryContext;

// The local units of a subject (ANALOC, key IKANA and COD) with their own
// activities (ANAATT) and licences (ANALICENZE) under UNILOC = COD; the
// main seat is "0000" and never a unit.
inline const char kLocalUnitsTable[] = "ANALOC";

struct LocalUnit {
  RegistryRow unit;
  QList<RegistryRow> activities, licences;
};

// The units of a subject ordered by code.
Outcome LoadLocalUnits(TMAdoConnection& db, const QString& subject, QList<RegistryRow>* units);
Outcome LoadLocalUnit(TMAdoConnection& db, const QString& subject, const QString& code, LocalUnit* unit);
// The code after the subject's highest, on four digits ("0001" for the
// first); empty when it cannot be worked out.
QString NextLocalUnitCode(TMAdoConnection& db, const QString& subject);
// Saves the unit (a new code for one without) with its activities and
// licences rewritten (IKRIG 1..n), all or nothing; code gets the unit's code.
Outcome SaveLocalUnit(const RegistryContext& context, LocalUnit unit, QString* code);
// Deletes the unit with its activities and licences, all or nothing. A
// unit named as the keeper of the subject's records is refused.
Outcome DeleteLocalUnit(const RegistryContext& context, const QString& subject, const QString& code);

}  // namespace crv
