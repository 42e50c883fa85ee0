#pragma once
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <compare>

namespace crv {

// Fixed-point amount: a 64-bit count of ten-thousandths, as the amounts of
// the books are kept. Sums and differences are exact; products and
// quotients are computed on the count and rounded half away from zero at
// the fourth decimal, as conversions from double are. Rounding to fewer
// decimals goes through RoundHalfUp / RoundAmount (common/rounding.h).
class Currency {
 public:
  static constexpr qint64 Scale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(qint64 raw) { Currency c; c.raw_ = raw; return c; }
  static constexpr Currency FromUnits(qint64 units) { return FromRaw(units * Scale); }
  // Rounded at the fourth decimal by the rule of RoundHalfUp: the dropped
  // part is judged on four digits, so the binary noise of a stored 1.00005
  // still counts as a half, and halves go away from zero. Past 2^33 the
  // amount is read from the double's exact binary value, and past about
  // 2^38, where a double no longer tells every ten-thousandth apart, to the
  // finest decimal it still does (thousandths, then cents up to about
  // 7e13): an amount of cents stored as the double nearest to it reads back
  // exact. Values beyond the range of the count are clamped; NaN is zero.
  static Currency FromDouble(double value);
  // Reads an amount as an Italian operator writes it: ',' is the decimal
  // mark and '.' groups thousands ("1.234" is one thousand two hundred
  // thirty-four, "-1.234,5678"). Text with a '.' that cannot group thousands
  // ("1234.56", "0.5") takes the '.' as the decimal mark, and so does text
  // with both marks where the '.' comes last ("1,234,567.5"). A ',' alone
  // more than once groups thousands. Groups of thousands have three digits;
  // at most four decimals. ok is false for anything else (and for an empty
  // text).
  static Currency FromText(const QString& text, bool* ok = nullptr);

  constexpr qint64 Raw() const { return raw_; }
  // The double nearest to the amount (past 2^53 ten-thousandths, where the
  // count itself is no double, within a hair of it).
  double ToDouble() const {
    return raw_ <= kExactCount && raw_ >= -kExactCount ? static_cast<double>(raw_) / 10000.0 : LargeToDouble();
  }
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
  // Times or divided by a rate: the rate is taken as the decimal it is
  // written as (0.22 is 22/100, not the nearest binary fraction) and the
  // count is multiplied or divided exactly, the result rounded to the
  // fourth decimal half away from zero. A division by zero (or by a rate
  // that is not a number) gives zero; results beyond the range of the count
  // are clamped.
  friend Currency operator*(Currency a, double rate) { return a.TimesRate(rate); }
  friend Currency operator*(double rate, Currency a) { return a.TimesRate(rate); }
  friend Currency operator/(Currency a, double rate) { return a.DividedByRate(rate); }
  // Divided by a whole number: integer division of the count, a remainder
  // of a half and more going away from zero (589,4993 / 2 = 294,7497).
  friend Currency operator/(Currency a, qint64 divisor) { return a.DividedBy(divisor); }
  friend Currency operator/(Currency a, int divisor) { return a.DividedBy(divisor); }
  // Ratio of two amounts (a percentage share); 0 when b is zero.
  friend double Ratio(Currency a, Currency b) {
    return b.raw_ == 0 ? 0.0 : static_cast<double>(a.raw_) / static_cast<double>(b.raw_);
  }

 private:
  Currency TimesRate(double rate) const;
  Currency DividedByRate(double rate) const;
  Currency DividedBy(qint64 divisor) const;
  double LargeToDouble() const;

  // The largest count a double holds exactly.
  static constexpr qint64 kExactCount = qint64(1) << 53;
  qint64 raw_ = 0;
};

}  // namespace crv
