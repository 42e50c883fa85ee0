/*
 * Builds and runs one upsert for a table that shares the document description and the audit
 * stamps, from the names and values the caller puts in the row. Column names and values grow side
 * by side in two lists, and the update clause is derived from the column list partway through, so
 * the order of the steps decides what an existing row keeps. It opens no transaction of its own.
 */
#include "ledger/engine/described_rows.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome WriteDescribedRow(CompanyContext& company, const DescribedRow& row) {
  const QString now = SqlDateTime(company.Now());
  const QString stamp = row.stamp.isValid() ? SqlDateTime(row.stamp) : now;
  const QString& op = company.OperatorCode();
  const DescribedDocument& d = row.doc;
  QStringList columns = row.key;
  columns << QStringLiteral("TABNAME") << QStringLiteral("TIPOREG") << QStringLiteral("DATREG") << QStringLiteral("NRDOC")
          << QStringLiteral("NRPROT") << QStringLiteral("DES");
  QVariantList values = row.keyValues;
  // Values must follow the order of the columns just listed, since they are bound by position; an
  // invalid DATREG is stored as NULL.
  values << d.TABNAME << d.TIPOREG << (d.DATREG.isValid() ? QVariant(SqlDate(d.DATREG)) : QVariant()) << d.NRDOC.left(8)
         << d.NRPROT << d.DES.left(75);
  columns += row.columns;
  values += row.values;
  QStringList updates;
  // NEWOP, NEWDATA, STATMODE and STATOP are appended only after this loop, so a conflict leaves
  // them as first inserted. mid() skips the key columns, which already match.
  for (const QString& c : columns.mid(row.key.size()))
    updates << (row.keptWhenNull.contains(c) ? QStringLiteral("%1 = COALESCE(excluded.%1, %1)")
                                             : QStringLiteral("%1 = excluded.%1"))
                   .arg(c);
  updates << QStringLiteral("VAROP = excluded.VAROP") << QStringLiteral("VARDAT = excluded.VARDAT")
          << QStringLiteral("VARWEB = excluded.VARWEB") << QStringLiteral("FLAGTRASF = excluded.FLAGTRASF");
  columns << QStringLiteral("NEWOP") << QStringLiteral("NEWDATA") << QStringLiteral("VAROP") << QStringLiteral("VARDAT")
          << QStringLiteral("VARWEB") << QStringLiteral("FLAGTRASF") << QStringLiteral("STATMODE")
          << QStringLiteral("STATOP");
  values << op << now << op << stamp << now << row.FLAGTRASF << 0 << QString();
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  Prepared write(company.Connection(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
                                           .arg(row.table, columns.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", ")), row.key.join(QStringLiteral(", ")),
                                                updates.join(QStringLiteral(", "))));
  if (!write.Execute(values)) return FailureWithReason(row.table, write.Error());
  return Outcome::Success();
}

}  // namespace crv
