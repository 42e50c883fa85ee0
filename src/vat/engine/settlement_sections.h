#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;

// The sections of a settlement, computed on the sheet that the period
// totals filled, in this order (ComputeSettlementSections runs them all):
// the travel agencies' margin, the used goods' margins, the totals of the
// sales and purchases sections with their rounding gaps, the deduction of
// the activity's VAT regime, the self-invoices and the tax balance L1-L5.
void ComputeTravelAgencies(const CompanyContext& company, PeriodTotalsSheet& sheet);
void ComputeUsedGoods(const CompanyContext& company, PeriodTotalsSheet& sheet);
void ComputeSalesSection(PeriodTotalsSheet& sheet);
void ComputePurchasesSection(PeriodTotalsSheet& sheet);
// Reads the activity (CODATT) for its regime and deduction percentage; a
// minimum taxpayer company (OKFORF) is computed as regime 8.
Outcome ComputeRegimeDeduction(CompanyContext& company, PeriodTotalsSheet& sheet, const QString& year,
                               const QString& activity);
void ComputeSelfInvoices(PeriodTotalsSheet& sheet);
void ComputeTaxBalance(PeriodTotalsSheet& sheet);

Outcome ComputeSettlementSections(CompanyContext& company, PeriodTotalsSheet& sheet, const QString& year,
                                  const QString& activity);

// The caption of a VAT regime (TIPOLIQIVA 0-9); empty for another value.
QString VatRegimeCaption(int regime);

}  // namespace crv
