/*
 * Reads and replaces the typed purchases of one year in PARAVENT. The save deletes the year's rows
 * and inserts the given ones in a single transaction, which also closes the gaps in their
 * numbering; an empty list just clears the year.
 */
#include "vat/engine/ventilation_purchases.h"

#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "data/sql_statement.h"
#include "data/failure_reason.h"

namespace crv {

Outcome LoadVentilationPurchases(CompanyContext& company, const QString& year,
                                 std::vector<VentilationPurchase>* rows) {
  rows->clear();
  SqlStatement st(company.Connection(), "SELECT CODIVA, TOTACQ FROM PARAVENT WHERE ANNO=? ORDER BY NRIG");
  if (!st.IsValid() || !st.Bind({year}))
    return Outcome::FailureOr(st.LastError(), QStringLiteral("Errore nella lettura degli acquisti per ventilazione"));
  while (st.Step()) rows->push_back({st.Text(0), Currency::FromDouble(st.Double(1))});
  // Step stops both at the end and on an error. Without this test a broken read would pass for a
  // short list, and rows may already hold part of it.
  if (st.HasError()) return Outcome::Failure(st.LastError());
  return Outcome::Success();
}

Outcome SaveVentilationPurchases(CompanyContext& company, const QString& year,
                                 const std::vector<VentilationPurchase>& rows) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return FailureWithReason(kVentilationSaveFailed, tx.BeginFailure());
  SqlStatement remove(db, "DELETE FROM PARAVENT WHERE ANNO=?");
  if (!remove.Execute({year})) return FailureWithReason(kVentilationSaveFailed, remove.LastError());
  // One statement serves all rows; NRIG starts at 1 and keeps the order of the vector, which the
  // load sorts by.
  SqlStatement insert(db, "INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES (?, ?, ?, ?)");
  int nrig = 0;
  for (const VentilationPurchase& r : rows)
    if (!insert.Execute({year, ++nrig, r.CODIVA, r.TOTACQ.ToDouble()}))
      return FailureWithReason(kVentilationSaveFailed, insert.LastError());
  if (Outcome r = tx.Commit(); !r) return FailureWithReason(kVentilationSaveFailed, r);
  return Outcome::Success();
}

}  // namespace crv
