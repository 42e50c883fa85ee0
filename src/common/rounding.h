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

// The nearest whole number, a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4): the rounding of positions on the page.
int RoundHalfEven(double value);

}  // namespace crv
