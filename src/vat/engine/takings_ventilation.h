#pragma once
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "vat/engine/period_sums.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;
class VatCodeTable;

// The message for takings that cannot be split for want of purchases.
inline const QString kVentilationPurchasesMissing =
    QStringLiteral("Da parametri iva compilare prospetto acquisti x ventilazione");

// The purchase rows of CORVEN: the year-to-date purchases flagged for the
// ventilation (rows of the ventilation purchases query), code by code,
// only taxable codes (TIVA 1) with a positive gross amount; when the query
// found no row at all, the purchases the operator typed for the year
// (PARAVENT). Returns the purchase total in *total.
Outcome BuildVentilationPurchases(CompanyContext& company, PeriodTotalsSheet& sheet, const VatCodeTable& codes,
                                  const std::vector<PeriodSumRow>& purchases, const QString& year, Currency* total);

// Splits the gross takings toVentilate over the CORVEN purchase rows by
// their share of the purchase total, appends the totals row and sets
// IVACORVENT. In annual save mode (annual true) the split also adds to the
// annual takings accumulators.
void SplitTakings(const CompanyContext& company, PeriodTotalsSheet& sheet, Currency toVentilate,
                  Currency purchaseTotal, bool annual);

}  // namespace crv
