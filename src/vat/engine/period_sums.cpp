/*
 * Runs one period query and copies its result into PeriodSumRow records, and starts grid rows
 * labelled from the VAT code table.
 */
#include "vat/engine/period_sums.h"

#include "data/ado_connection.h"
#include "data/sql_statement.h"
#include "vat/engine/vat_code_table.h"

namespace crv {

Outcome ReadPeriodSums(TMAdoConnection& db, PeriodQueryId id, const PeriodFilter& filter,
                       std::vector<PeriodSumRow>* rows) {
  rows->clear();
  const PeriodQuery q = BuildPeriodQuery(id, filter);
  SqlStatement st(db, q.sql);
  if (!st.IsValid() || !st.Bind(q.params))
    return Outcome::FailureOr(st.LastError(), QStringLiteral("Errore nella lettura delle righe IVA"));
  while (st.Step()) {
    PeriodSumRow r;
    // A null key becomes an empty text, so callers can compare keys without a null test.
    for (int k = 0; k < q.keyColumns && k < 3; ++k) r.key[k] = st.IsNull(k) ? QString() : st.Text(k);
    // The amounts follow the keys: with the three keys of Detail they are columns 3 to 6. The raw
    // integer is kept, so 1234500 is 123.45 with no floating point rounding.
    r.IMPDET = Currency::FromRaw(st.Int64(q.keyColumns));
    r.IVADET = Currency::FromRaw(st.Int64(q.keyColumns + 1));
    r.IMPIND = Currency::FromRaw(st.Int64(q.keyColumns + 2));
    r.IVAIND = Currency::FromRaw(st.Int64(q.keyColumns + 3));
    rows->push_back(r);
  }
  // The loop also ends on a read error, so that must be told from the end of the rows.
  if (st.HasError()) return Outcome::Failure(st.LastError());
  return Outcome::Success();
}

void AppendCodeRow(TMemDataSet& grid, const VatCodeTable& codes, const QString& code, bool withRate) {
  grid.Append();
  grid.FieldByName("CODIVA")->SetAsString(code);
  if (const VatCodeInfo* c = codes.Find(code)) {
    grid.FieldByName("DESIVA")->SetAsString(c->DESIVA);
    if (withRate) grid.FieldByName("PERCIVA")->SetAsFloat(c->PERCIVA.ToDouble());
  }
}

}  // namespace crv
