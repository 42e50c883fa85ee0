#pragma once
#include "common/currency.h"

namespace crv {

// Exact steps of the settlement's arithmetic on the counts of
// ten-thousandths, each result rounded half away from zero at the fourth
// decimal (the intermediate products never overflow).

// a * b / c; 0 when c is 0.
inline qint64 MulDivRaw(qint64 a, qint64 b, qint64 c) {
  if (c == 0) return 0;
  const __int128 n = static_cast<__int128>(a) * b;
  const bool negative = (n < 0) != (c < 0);
  const __int128 an = n < 0 ? -n : n;
  const __int128 ac = c < 0 ? -static_cast<__int128>(c) : c;
  const __int128 q = (an + ac / 2) / ac;
  return static_cast<qint64>(negative ? -q : q);
}

// The share of part in whole in percent (33.3333 for 1 of 3); 0 when whole is 0.
inline Currency PercentOf(Currency part, Currency whole) {
  return Currency::FromRaw(MulDivRaw(part.Raw(), 100 * Currency::Scale, whole.Raw()));
}
// The share of part in whole as a fraction (0.3333 for 1 of 3); 0 when whole is 0.
inline Currency FractionOf(Currency part, Currency whole) {
  return Currency::FromRaw(MulDivRaw(part.Raw(), Currency::Scale, whole.Raw()));
}
// amount x percent / 100.
inline Currency PercentageOf(Currency amount, Currency percent) {
  return Currency::FromRaw(MulDivRaw(amount.Raw(), percent.Raw(), 100 * Currency::Scale));
}
// amount x fraction (a fraction such as 0.33 held as an amount).
inline Currency TimesFraction(Currency amount, Currency fraction) {
  return Currency::FromRaw(MulDivRaw(amount.Raw(), fraction.Raw(), Currency::Scale));
}
// The taxable part of a gross amount at a rate: gross / (1 + rate / 100).
inline Currency TaxableOfGross(Currency gross, Currency rate) {
  return Currency::FromRaw(MulDivRaw(gross.Raw(), 100 * Currency::Scale, 100 * Currency::Scale + rate.Raw()));
}

}  // namespace crv
