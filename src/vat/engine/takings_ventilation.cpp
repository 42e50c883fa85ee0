/*
 * Spreads gross takings over VAT codes in proportion to the purchases made under each code, then
 * separates taxable amount and VAT in every share. The purchase rows must be in CORVEN first,
 * since the split works on those rows in place and needs their total. The split ends by appending
 * a totals row, so it must run once for each filling of the grid.
 */
#include "vat/engine/takings_ventilation.h"

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/sql_statement.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/vat_arithmetic.h"
#include "vat/engine/vat_code_table.h"

namespace crv {

namespace {

void AddPurchaseRow(PeriodTotalsSheet& sheet, const VatCodeTable& codes, const QString& code, Currency amount,
                    Currency* total) {
  const VatCodeInfo* c = codes.Find(code);
  // Skipped rows add nothing to the total either, so the shares are measured against the rows
  // really in the grid.
  if (!c || c->TIVA != 1 || amount <= Currency()) return;
  TMemDataSet& g = sheet.CORVEN;
  g.Append();
  g.FieldByName("CODIVA")->SetAsString(code);
  g.FieldByName("DESIVA")->SetAsString(c->DESIVA);
  g.FieldByName("TOTACQ")->SetAsCurrency(amount);
  g.FieldByName("VENTIVA")->SetAsFloat(c->VENTIVA.ToDouble());
  g.Post();
  *total += amount;
  sheet.HasVentilationRows = true;
}

}  // namespace

Outcome BuildVentilationPurchases(CompanyContext& company, PeriodTotalsSheet& sheet, const VatCodeTable& codes,
                                  const std::vector<PeriodSumRow>& purchases, const QString& year, Currency* total) {
  *total = Currency();
  for (const PeriodSumRow& r : purchases) AddPurchaseRow(sheet, codes, r.key[0], r.Total(), total);
  // The test is on the rows the query found, not on those added: if all were filtered out,
  // PARAVENT is still not read and the total stays zero.
  if (!purchases.empty()) return Outcome::Success();
  SqlStatement st(company.Connection(), "SELECT CODIVA, TOTACQ FROM PARAVENT WHERE ANNO=? ORDER BY NRIG");
  if (!st.IsValid() || !st.Bind({year}))
    return Outcome::FailureOr(st.LastError(), QStringLiteral("Errore nella lettura degli acquisti per ventilazione"));
  while (st.Step()) AddPurchaseRow(sheet, codes, st.Text(0), Currency::FromDouble(st.Double(1)), total);
  if (st.HasError()) return Outcome::Failure(st.LastError());
  return Outcome::Success();
}

void SplitTakings(const CompanyContext& company, PeriodTotalsSheet& sheet, Currency toVentilate,
                  Currency purchaseTotal, bool annual) {
  const bool euro = company.Decimals().accountsInEuro;
  TMemDataSet& g = sheet.CORVEN;
  const int n = g.RecordCount();
  Currency sumCoeff, sumTot, sumImp, sumIva;
  g.First();
  for (int i = 1; i <= n; ++i, g.Next()) {
    Currency coeff, totcor;
    // The last row takes what the others left, so rounding never breaks the sums of 100 percent
    // and toVentilate. With purchases of 100 and 300 and takings of 1000, the first row gets 25
    // and 250, the last 75 and 750; a single row takes everything.
    if (i == n) {
      coeff = Currency::FromUnits(100) - sumCoeff;
      totcor = toVentilate - sumTot;
    } else if (!purchaseTotal.IsZero()) {
      coeff = RoundUpFrom06(2, PercentOf(g.FieldByName("TOTACQ")->AsCurrency(), purchaseTotal));
      totcor = RoundAmount(2, PercentageOf(toVentilate, coeff), euro);
    }
    const Currency ventiva = Currency::FromDouble(g.FieldByName("VENTIVA")->AsFloat());
    // VAT is the difference from the gross, so the two parts add up exactly: 122 at a rate of 22
    // gives 100 taxable and 22 VAT.
    const Currency impcor = RoundAmount(2, TaxableOfGross(totcor, ventiva), euro);
    const Currency ivacor = totcor - impcor;
    g.Edit();
    g.FieldByName("COEFF")->SetAsFloat(coeff.ToDouble());
    g.FieldByName("TOTCOR")->SetAsCurrency(totcor);
    g.FieldByName("IMPCOR")->SetAsCurrency(impcor);
    g.FieldByName("IVACOR")->SetAsCurrency(ivacor);
    g.Post();
    if (annual) {
      sheet.Annual.AnnTakingsTaxable += impcor;
      sheet.Annual.AnnTakingsVat += ivacor;
    }
    // The sums are updated after the row is written because the last row needs the sums of the
    // rows before it.
    sumCoeff += coeff;
    sumTot += totcor;
    sumImp += impcor;
    sumIva += ivacor;
  }
  // Appended after the loop, whose row count n was taken earlier, so the totals row receives no
  // share.
  AppendTotalsRow(g, [&](TMemDataSet& t) {
    t.FieldByName("TOTACQ")->SetAsCurrency(purchaseTotal);
    t.FieldByName("COEFF")->SetAsFloat(sumCoeff.ToDouble());
    t.FieldByName("TOTCOR")->SetAsCurrency(toVentilate);
    t.FieldByName("IMPCOR")->SetAsCurrency(sumImp);
    t.FieldByName("IVACOR")->SetAsCurrency(sumIva);
  });
  sheet.Set(QStringLiteral("IVACORVENT"), sumIva);
  g.First();
}

}  // namespace crv
