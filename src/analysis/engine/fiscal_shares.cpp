/*
 * Works out the shares that the schedules take of an amount, each handed to RoundedFraction as a
 * single fraction so that rounding happens once, at the end.
 */
#include "analysis/engine/fiscal_shares.h"

#include "common/rounding.h"

namespace crv {
namespace {

const Currency kTwoThirdsRate = Currency::FromRaw(666600);  // 66.66
const Currency kTwoStepRate = Currency::FromRaw(933300);    // 93.33
// A percentage's count holds four decimals: x S / 100 is x raw(S) / 1,000,000.
constexpr qint64 kPercentOfCount = 1000000;

}  // namespace

Currency DeductibleValueShare(Currency value, Currency percentage, bool euro) {
  return RoundedFraction(2, value, percentage.Raw(), kPercentOfCount, euro);
}

Currency DaysShare(Currency amount, qint64 days, bool euro) { return RoundedFraction(2, amount, days, 365, euro); }

Currency MultiYearNonDeductible(Currency balance, Currency percentage, bool euro) {
  // A balance of 300 gives 200.00 here, where 66.66 % would give 199.98.
  if (percentage == kTwoThirdsRate) return RoundedFraction(2, balance, 2, 3, euro);
  return RoundedFraction(2, balance, percentage.Raw(), kPercentOfCount, euro);
}

Currency MultiYearYearlyQuota(Currency base, Currency percind, bool euro) {
  if (percind == kTwoStepRate) return RoundedFraction(2, base, 20, 100, euro);
  if (percind == kTwoThirdsRate) return RoundedFraction(2, base, 1, 3, euro);
  // PERCIND is the part put off: at 80 the fraction is 200,000 / 1,000,000, so 1,000 gives 200. At
  // 0 the whole base is taken.
  return RoundedFraction(2, base, kPercentOfCount - percind.Raw(), kPercentOfCount, euro);
}

Currency MaintenanceCeiling(Currency value, int percentage, bool euro) {
  return RoundedFraction(2, value, percentage, 100, euro);
}

}  // namespace crv
