#pragma once
#include "common/outcome.h"
#include "vat/engine/period_sums.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;
class VatCodeTable;
struct AnnualAccumulators;

// The inputs of the special regimes and of the annual return, after the
// grids of the period are filled: quadro E by rate (sales, takings and the
// ventilated takings), quadro F by rate, the agricultural deduction, the
// travel-agency amounts and the used-goods sums. Amounts at a rate that no
// line of the sections takes go to E_ALTRE / F_ALTRE (and their VAT) and
// the codes are named in the sheet's warnings, so that no VAT is lost.
Outcome CollectRegimeInputs(CompanyContext& company, PeriodTotalsSheet& sheet, const VatCodeTable& codes,
                            const PeriodFilter& filter);

// Adds one row of the detail query (kind, self-invoice kind, code) to the
// annual accumulators.
void AddToAnnualAccumulators(AnnualAccumulators& annual, const VatCodeTable& codes, const PeriodSumRow& row);

// The agricultural deduction from the quadro F inputs P3_1 ... P3_5IVA and
// the Tab. A/1 breakdown: P3_6, P3_7, P3_8, the deductible VAT by
// percentage, P3_A and the rounding gap.
void ComputeAgriculturalDeduction(const CompanyContext& company, PeriodTotalsSheet& sheet);

}  // namespace crv
