/*
 * Hands PARCPAR to EnsureSingleRow with both further arguments empty and returns its outcome
 * unchanged.
 */
#include "invoicing/engine/fee_billing_parameters.h"

#include "ledger/engine/single_row_parameters.h"

namespace crv {

Outcome EnsureFeeBillingParameters(CompanyContext& company) {
  return EnsureSingleRow(company, QStringLiteral("PARCPAR"), {}, {});
}

}  // namespace crv
