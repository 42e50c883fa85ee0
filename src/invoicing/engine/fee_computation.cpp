/*
 * Sums the rows of a fee invoice into fees and expenses and derives its other figures from those
 * two sums. After a change of rows SumFeeRows must therefore run before ComputeFeeInvoice.
 */
#include "invoicing/engine/fee_computation.h"

#include "common/rounding.h"

namespace crv {

// Fees 1000, expenses 50, CPA 4 %, VAT 22 %, withholding 20 % on the whole fees: CPA 40, IVA
// 228.80 on 1040, TOTRIT 200, TOTFATT 1318.80, NETTO 1118.80. CPA comes first because VAT, and one
// kind of withholding base, include it.
void ComputeFeeInvoice(const FeeBillingRules& rules, FeeInvoiceFigures& f) {
  auto round = [&](Currency value) { return RoundAmount(rules.decimals, value, rules.accountsInEuro); };
  f.CPA = rules.cpa && f.OKCLICPA ? round(f.ONORARI * (f.PERCCPA / 100.0)) : Currency();
  f.IVA = round((f.ONORARI + f.CPA) * (rules.vatRate / 100.0));
  switch (rules.withholding) {
    case WithholdingBase::OnFees:
      f.IMPIRPEF = round(f.ONORARI * (rules.taxableShare / 100.0));
      break;
    case WithholdingBase::OnFeesAndCpa:
      f.IMPIRPEF = round((f.ONORARI + f.CPA) * (rules.taxableShare / 100.0));
      break;
    case WithholdingBase::None:
      f.IMPIRPEF = Currency();
      break;
  }
  // IMPIRPEF is filled by the company's rule even when the client has no withholding; only the
  // amount is then zero.
  f.TOTRIT = rules.withholding != WithholdingBase::None && f.OKCLIRIT ? round(f.IMPIRPEF * (f.PERCRIT / 100.0))
                                                                      : Currency();
  f.TOTFATT = f.ONORARI + f.IVA + f.CPA + f.RIMBORSI;
  f.NETTO = f.TOTFATT - f.TOTRIT;
}

void SumFeeRows(const QList<FeeRow>& rows, const TariffKindOf& kindOf, FeeInvoiceFigures& figures) {
  figures.ONORARI = Currency();
  figures.RIMBORSI = Currency();
  for (const FeeRow& row : rows) {
    const std::optional<int> kind = kindOf ? kindOf(row.CODTAR.trimmed()) : std::nullopt;
    // Without a lookup function no row has a kind, and both sums stay zero.
    if (!kind) continue;
    if (*kind == 0) figures.ONORARI += row.IMPORTO;
    else if (*kind == 1) figures.RIMBORSI += row.IMPORTO;
  }
}

}  // namespace crv
