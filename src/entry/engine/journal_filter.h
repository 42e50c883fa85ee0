#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// What the journal filter asks: each part only when given. The pattern
// keeps the meaning of LIKE ("%" any text).
struct JournalFilter {
  QString account, centre, pattern;
  QDate from, to;
};

// The statement listing the entries that match (DATREG, IDDOC), each once
// in date order, with its values bound in order to params.
QString JournalFilterStatement(const JournalFilter& filter, QVariantList* params);

// The IDDOC of the matching entries in date order.
Outcome RunJournalFilter(CompanyContext& company, const JournalFilter& filter, QList<qint64>* entries);

}  // namespace crv
