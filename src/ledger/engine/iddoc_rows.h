#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The side rows of a document that live one per IDDOC (open items,
// payments, withholding, accruals, used goods) are written the same way:
// the row of iddoc is updated when it exists and inserted otherwise.

// The update and insert of one table's rows by their columns, written once
// (a writer keeps them as a static const: a document writes its row with
// them, never building their text again). stamped: a changed row gets
// VAROP, VARDAT, VARWEB (FLAGTRASF 3 becomes 2), a new one NEWOP, NEWDATA,
// VAROP, VARDAT, VARWEB, FLAGTRASF 1 and no record lock.
struct IddocRowStatements {
  IddocRowStatements(const QString& table, const QStringList& columns, bool stamped);
  QString update;
  QString insert;
  bool stamped;
};

// Writes the columns := values into the row of iddoc. existed tells whether
// the row was there.
Outcome WriteIddocRow(CompanyContext& company, const IddocRowStatements& statements, qint64 iddoc,
                      const QVariantList& values, bool* existed = nullptr);

// Inserts the row of iddoc, which the caller has just read to be missing
// (a new document's row: nothing to update first).
Outcome InsertIddocRow(CompanyContext& company, const IddocRowStatements& statements, qint64 iddoc,
                       const QVariantList& values);

// Deletes the row of iddoc (none is no error).
Outcome DeleteIddocRow(CompanyContext& company, const QString& table, qint64 iddoc);

class TCustomMemDataSet;
// Fills an in-memory set with the rows of a query (emptied first, columns
// matched by name, auto-increment columns left to the set, read-only ones
// written too), leaving it on its first line.
Outcome LoadRowsIntoSet(CompanyContext& company, const QString& sql, const QVariantList& params,
                        TCustomMemDataSet& set);

// A text refused when longer than its column: a failure naming the column.
Outcome CheckTextWidth(const char* column, const QString& value, int width);

}  // namespace crv
