#pragma once
#include <QString>

#include "vat/engine/annual_return_figures.h"

namespace crv {

// The keys of the annual VAT return by return year (2006-2010): what the
// tax-return package expects in IVA_ANN for that year.

inline const QString kMinimumTaxpayersGone = QStringLiteral("Tipologia contribuenti minimi non più in vigore dal 2007");

// The keys of one activity from its annual settlement. False when the
// activity is of the minimum-taxpayers regime in a year that no longer has
// it: nothing was written.
bool WriteActivityKeys(AnnualFigures& f, AnnualReturnSink& out);
// The company's operations of the year, from the accumulators (before the
// company settlement).
void WriteCompanyOperationKeys(const AnnualFigures& f, AnnualReturnSink& out);
// The company's settlement keys (results by period, advance, credits).
// interestOption: -1, 0 or 1, the quarterly interest option of the year.
void WriteCompanySettlementKeys(const AnnualFigures& f, TMemDataSet& settlements, bool quarterly, int interestOption,
                                AnnualReturnSink& out);

}  // namespace crv
