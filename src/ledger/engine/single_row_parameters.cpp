/*
 * Makes sure a single-row parameter table holds its row "01", creating it with defaults when
 * absent. EnsureSingleRow looks for the row and inserts it inside one transaction; the two
 * functions after it only supply the table, the columns and the default values. A row that exists
 * is left as it is, so a repeated call keeps the values already stored.
 */
#include "ledger/engine/single_row_parameters.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

Outcome EnsureSingleRow(CompanyContext& company, const QString& table, const QStringList& columns,
                        const QVariantList& values) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = false;
  // A found row yields a valid value and an absent one an invalid value. A failed query also looks
  // absent, so ok must be tested before exists is trusted.
  const bool exists =
      db.SelectValue(QStringLiteral("SELECT 1 FROM %1 WHERE COD = '01'").arg(table), {}, &ok).isValid();
  if (!ok) return Outcome::Failure(db.LastError());
  if (!exists) {
    const QString now = SqlDateTime(company.Now());
    QStringList names = columns;
    names << QStringLiteral("COD") << QStringLiteral("NEWOP") << QStringLiteral("NEWDATA") << QStringLiteral("VAROP")
          << QStringLiteral("VARDAT") << QStringLiteral("FLAGTRASF") << QStringLiteral("STATMODE")
          << QStringLiteral("STATOP");
    // Values bind by position: this list must follow the order of names, and the caller's columns
    // and values must be equally long.
    QVariantList all = values;
    all << QStringLiteral("01") << company.OperatorCode() << now << company.OperatorCode() << now << 1 << 0
        << QStringLiteral("...");
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    if (!db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), all))
      return Outcome::Failure(db.LastError());
  }
  return tx.Commit();
}

Outcome EnsureAccountingParameters(CompanyContext& company) {
  return EnsureSingleRow(company, QStringLiteral("PARACON"), {QStringLiteral("MESECHIUSURA")}, {12});
}

Outcome EnsurePayrollAccounts(CompanyContext& company) {
  return EnsureSingleRow(company, QStringLiteral("WIZPAGCG"),
                   {QStringLiteral("LABSOCIALI"), QStringLiteral("LABSOCIALI2"), QStringLiteral("LABFISCALI"),
                    QStringLiteral("LABFISCALI2"), QStringLiteral("LABCASED")},
                   {QStringLiteral("Altri ( A )"), QStringLiteral("Altri ( B )"), QStringLiteral("Add. reg"),
                    QStringLiteral("Add. com"), QStringLiteral("Cassa Edile")});
}

}  // namespace crv
