#pragma once
#include <QtGlobal>
#include <cmath>

namespace crv {

// Fixed-point amount: a 64-bit count of ten-thousandths, as the amounts of
// the books are kept. Minimal form used by the dataset fields; conversions
// from double round half away from zero at the fourth decimal.
class Currency {
 public:
  constexpr Currency() = default;
  static constexpr Currency FromRaw(qint64 raw) { Currency c; c.raw_ = raw; return c; }
  static Currency FromDouble(double value) {
    return FromRaw(static_cast<qint64>(std::llround(value * 10000.0)));
  }
  constexpr qint64 Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }

  friend constexpr bool operator==(Currency a, Currency b) { return a.raw_ == b.raw_; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw_ <=> b.raw_; }

 private:
  qint64 raw_ = 0;
};

}  // namespace crv
