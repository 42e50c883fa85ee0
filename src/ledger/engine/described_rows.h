#pragma once
// A row that names one document by what a list shows of it: the deletions
// recorded to travel (MOVCANC, sent_deletions.h) and, at a receiver, the
// received deletions kept and the received versions held beside the
// document here. The tables share the document's description and the
// audit stamps; one statement inserts such a row or brings it up to date.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct DescribedDocument {
  QString TABNAME;  // "MOVIVA" a VAT document, "GIOCON" a journal entry
  QString TIPOREG, NRDOC, DES;
  QDate DATREG;
  qint64 NRPROT = 0;
};

struct DescribedRow {
  QString table;
  QStringList key;  // the key's columns, with their values
  QVariantList keyValues;
  DescribedDocument doc;
  QStringList columns;  // the table's own columns, with their values
  QVariantList values;
  QStringList keptWhenNull;  // own columns a null leaves as they were
  int FLAGTRASF = 1;
  QDateTime stamp;  // VARDAT; invalid: now
};

// Inserted, or brought up to date (the making's stamps stay), inside the
// caller's transaction; the description cut to its columns' widths.
Outcome WriteDescribedRow(CompanyContext& company, const DescribedRow& row);

}  // namespace crv
