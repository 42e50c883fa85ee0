#pragma once
#include "common/currency.h"

namespace crv {

// Shares the fiscal schedules take of an amount, each the exact product
// rounded once to the cent by the company's rule: a quotient or product
// rounded to four decimals first can land a cent off (1,000.03 / 365 is
// 2.7398 at four decimals, and 2.7398 x 181 = 495.9038 gives 495.90, where
// 1,000.03 x 181 / 365 = 495.9053 gives 495.91). Percentages are amounts
// with four decimals (12.5 is 12.5 %).

// The value of an owned asset that counts: value x PERCDED / 100.
Currency DeductibleValueShare(Currency value, Currency percentage, bool accountsInEuro);
// An amount weighed by days of the year: amount / 365 x days (365 in leap
// years too).
Currency DaysShare(Currency amount, qint64 days, bool accountsInEuro);
// The non-deductible part of a multi-year balance: PERCQUOTAIND 66.66 is
// exactly two thirds, 0 takes nothing.
Currency MultiYearNonDeductible(Currency balance, Currency percentage, bool accountsInEuro);
// The part of a multi-year base deductible in the year by the item's
// PERCIND: 93.33 a fifth, 66.66 a third, otherwise 100 - PERCIND per cent.
Currency MultiYearYearlyQuota(Currency base, Currency percind, bool accountsInEuro);
// The maintenance ceiling of an asset: value x percentage / 100.
Currency MaintenanceCeiling(Currency value, int percentage, bool accountsInEuro);

}  // namespace crv
