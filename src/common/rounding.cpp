#include "common/rounding.h"

#include "common/formats.h"

#include <cmath>
#include <limits>

namespace crv {
namespace {

// Places a double can tell apart, and more: a count of decimals outside
// them (a damaged program's) rounds as these bounds do.
constexpr int kMaxDecimals = 330;

double Pow10(int n) {
  n = qBound(-kMaxDecimals, n, kMaxDecimals);
  double f = 1;
  for (int i = 0; i < n; ++i) f *= 10;
  for (int i = 0; i > n; --i) f /= 10;
  return f;
}

// The fraction dropped is read as ten-thousandths of the last kept decimal
// (rounded to the nearest, ties to even) and compared with threshold.
double RoundOnFourDigits(int decimals, double value, double threshold) {
  if (value == 0 || !std::isfinite(value)) return value;
  const double f = Pow10(decimals);
  // Past the digits a double holds there is nothing to round; a place
  // beyond the largest double rounds everything to 0.
  if (f == 0) return 0;
  const double y = std::fabs(value) * f;
  if (!std::isfinite(y)) return value;
  const double k = std::floor(y);
  const double g = std::nearbyint((y - k) * 10000.0);
  const double r = (g >= threshold ? k + 1 : k) / f;
  return value < 0 ? -r : r;
}

// Ten-thousandths in one unit of the last kept decimal (decimals below 4).
qint64 StepOf(int decimals) {
  qint64 step = 1;
  for (int i = qMax(decimals, -10); i < 4; ++i) step *= 10;
  return step;
}

Currency RoundRaw(int decimals, Currency value, qint64 threshold) {
  if (value.IsZero() || decimals >= 4) return value;
  const qint64 step = StepOf(decimals);
  const qint64 a = value.Abs().Raw();
  qint64 k = a / step;
  const qint64 dropped = a % step;
  // dropped/step as ten-thousandths of a unit, ties to even.
  const qint64 num = dropped * 10000, q = num / step, rem = num % step;
  qint64 g = q;
  if (rem * 2 > step || (rem * 2 == step && (q % 2) == 1)) ++g;
  if (g >= threshold) ++k;
  const qint64 r = k * step;
  return Currency::FromRaw(value.Raw() < 0 ? -r : r);
}

}  // namespace

double RoundHalfUp(int decimals, double value) { return RoundOnFourDigits(decimals, value, 5000); }

double RoundUpFrom06(int decimals, double value) { return RoundOnFourDigits(decimals, value, 6000); }

double RoundAmount(int decimals, double value) {
  return RoundAmount(decimals, value, CurrentCompanyDecimals().accountsInEuro);
}

double RoundAmount(int decimals, double value, bool accountsInEuro) {
  if (value == 0) return value;
  if (accountsInEuro) return RoundHalfUp(decimals, value);
  const double f = Pow10(decimals);
  if (f == 0) return 0;
  const double y = (value - 0.000005) * f;
  return std::isfinite(y) ? std::round(y) / f : value;
}

Currency RoundHalfUp(int decimals, Currency value) { return RoundRaw(decimals, value, 5000); }

Currency RoundUpFrom06(int decimals, Currency value) { return RoundRaw(decimals, value, 6000); }

Currency RoundAmount(int decimals, Currency value) {
  return RoundAmount(decimals, value, CurrentCompanyDecimals().accountsInEuro);
}

Currency RoundAmount(int decimals, Currency value, bool accountsInEuro) {
  if (value.IsZero()) return value;
  if (accountsInEuro) return RoundHalfUp(decimals, value);
  if (decimals >= 4) return value;
  // The rule of the double form on the exact count: a half of a positive
  // amount goes down, of a negative one away from zero.
  const qint64 step = StepOf(decimals);
  const qint64 a = value.Abs().Raw();
  qint64 k = a / step;
  const qint64 dropped = a % step;
  if (value.Raw() > 0 ? dropped * 2 > step : dropped * 2 >= step) ++k;
  return Currency::FromRaw(value.Raw() < 0 ? -k * step : k * step);
}

Currency RoundedFraction(int decimals, Currency amount, qint64 numerator, qint64 denominator, bool accountsInEuro) {
  if (denominator == 0 || numerator == 0 || amount.IsZero()) return {};
  using Wide = __int128;
  const qint64 step = StepOf(qMin(decimals, 4));
  const bool negative = (amount.Raw() < 0) != (numerator < 0) != (denominator < 0);
  Wide n = Wide(amount.Raw()) * numerator, d = Wide(denominator) * step;
  if (n < 0) n = -n;
  if (d < 0) d = -d;
  Wide k = n / d;
  const Wide twice = (n % d) * 2;
  // A half goes away from zero in euro; otherwise as RoundAmount's count.
  if (twice > d || (twice == d && (accountsInEuro || negative))) ++k;
  // Beyond the range of the count the result is clamped, as Currency's own
  // products and quotients are (a change over a near-zero amount).
  const Wide most = std::numeric_limits<qint64>::max() / step;
  if (k > most) k = most;
  const qint64 r = static_cast<qint64>(k) * step;
  return Currency::FromRaw(negative ? -r : r);
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace crv
