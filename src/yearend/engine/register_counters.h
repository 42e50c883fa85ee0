#pragma once
// The register progressives of a year (PROGSEZ) as the office corrects
// them: the last number and date registered, and the last page, date and
// number printed on the stamped register, per activity, register and
// section.
#include <QDate>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// The register's name in the list: by kind, the warehouse documents'
// activities ("BOLLE", "ORDIN", "ALTRI") by their own names; "..." for a
// kind without one.
QString RegisterName(const QString& activity, const QString& kind);

// The list: CODATT, TIPOREG, REGISTRO (the name), SEZ, NRPROT, DATULTREG,
// STPNRPAG, STPDATREG, STPNRDOC, STPSERIE.
void DefineCounterList(TMemDataSet& list);
// The year's rows in key order.
Outcome LoadRegisterCounters(CompanyContext& company, const QString& year, TMemDataSet& list);

// The corrected values as typed: numbers as text, empty dates clear.
struct CounterEdit {
  QString NRPROT, STPNRPAG, STPNRDOC;
  QDate DATULTREG, STPDATREG;
};
// Writes them into the row of the key; a number that is not one (or is
// empty) writes nothing (*written false), as does a missing row.
Outcome UpdateRegisterCounter(CompanyContext& company, const QString& activity, const QString& kind,
                              const QString& section, const QString& year, const CounterEdit& edit, bool* written);

}  // namespace crv
