#pragma once
#include "common/currency.h"

namespace crv {

// Rounding of amounts to n decimals. A zero value is returned unchanged.
// RoundHalfUp: the dropped part is judged on four digits (0.49995 of the
// last kept decimal and above counts as one half) and halves go away from
// zero; RoundHalfUp(2, 1.005) is 1.01.
double RoundHalfUp(int decimals, double value);
// Rounds up only when the dropped part is at least 0.6 of the last kept
// decimal: RoundUpFrom06(2, 1.2559) is 1.25, (2, 1.2560) is 1.26.
double RoundUpFrom06(int decimals, double value);
// The company's rounding: RoundHalfUp when its accounts are kept in euro;
// otherwise halves of positive values go down and of negative values away
// from zero.
double RoundAmount(int decimals, double value);

// The same rules on fixed-point amounts (exact for 0 to 4 decimals).
Currency RoundHalfUp(int decimals, Currency value);
Currency RoundUpFrom06(int decimals, Currency value);
Currency RoundAmount(int decimals, Currency value);
// The company's rounding with the euro flag given (an engine passes the one
// of its company context instead of the program's current company).
double RoundAmount(int decimals, double value, bool accountsInEuro);
Currency RoundAmount(int decimals, Currency value, bool accountsInEuro);

// amount x numerator / denominator worked out exactly and rounded once to
// `decimals` (below 4) by the company's rule: a share taken from a rounded
// product or quotient can be a cent off (93.34 % of 7,864.64 is 7,340.85,
// not 7,340.86). A zero denominator gives zero; a result beyond the range
// of the count is clamped.
Currency RoundedFraction(int decimals, Currency amount, qint64 numerator, qint64 denominator, bool accountsInEuro);

// The nearest whole number, a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4): the rounding of positions on the page.
int RoundHalfEven(double value);

}  // namespace crv
