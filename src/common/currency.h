#pragma once
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <compare>

namespace crv {

// Fixed-point amount: a 64-bit count of ten-thousandths, as the amounts of
// the books are kept. Sums and differences are exact; conversions from
// double round half away from zero at the fourth decimal. Rounding to fewer
// decimals goes through RoundHalfUp / RoundAmount (common/rounding.h).
class Currency {
 public:
  static constexpr qint64 Scale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(qint64 raw) { Currency c; c.raw_ = raw; return c; }
  static constexpr Currency FromUnits(qint64 units) { return FromRaw(units * Scale); }
  static Currency FromDouble(double value) { return FromRaw(static_cast<qint64>(std::llround(value * 10000.0))); }
  // Reads "1234,56", "-1.234,5678", "1234.56", "1.234.567". With both ','
  // and '.' the last one is the decimal mark and the other groups thousands;
  // one kind only is the decimal mark when it appears once, a thousands
  // mark when it appears more often. At most four decimals. ok is false for
  // anything else (and for an empty text).
  static Currency FromText(const QString& text, bool* ok = nullptr);

  constexpr qint64 Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }
  constexpr bool IsZero() const { return raw_ == 0; }
  constexpr Currency Abs() const { return FromRaw(raw_ < 0 ? -raw_ : raw_); }
  // Plain text with a '.' mark and the given decimals (0-4), rounded half
  // away from zero: for files and SQL, never for display.
  QString ToPlainText(int decimals = 4) const;

  friend constexpr bool operator==(Currency a, Currency b) { return a.raw_ == b.raw_; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw_ <=> b.raw_; }

  constexpr Currency operator-() const { return FromRaw(-raw_); }
  friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.raw_ + b.raw_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.raw_ - b.raw_); }
  constexpr Currency& operator+=(Currency b) { raw_ += b.raw_; return *this; }
  constexpr Currency& operator-=(Currency b) { raw_ -= b.raw_; return *this; }
  // Times a count (quantities of whole units) is exact.
  friend constexpr Currency operator*(Currency a, qint64 n) { return FromRaw(a.raw_ * n); }
  friend constexpr Currency operator*(qint64 n, Currency a) { return FromRaw(a.raw_ * n); }
  friend constexpr Currency operator*(Currency a, int n) { return FromRaw(a.raw_ * n); }
  friend constexpr Currency operator*(int n, Currency a) { return FromRaw(a.raw_ * n); }
  // Times or divided by a rate: the result rounded to the fourth decimal,
  // half away from zero.
  friend Currency operator*(Currency a, double factor) { return FromDouble(a.ToDouble() * factor); }
  friend Currency operator*(double factor, Currency a) { return a * factor; }
  friend Currency operator/(Currency a, double divisor) { return FromDouble(a.ToDouble() / divisor); }
  friend Currency operator/(Currency a, int divisor) { return a / double(divisor); }
  // Ratio of two amounts (a percentage share); 0 when b is zero.
  friend double Ratio(Currency a, Currency b) {
    return b.raw_ == 0 ? 0.0 : static_cast<double>(a.raw_) / static_cast<double>(b.raw_);
  }

 private:
  qint64 raw_ = 0;
};

}  // namespace crv
