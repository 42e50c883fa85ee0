#include "common/currency.h"

#include <QStringList>

#include <charconv>
#include <limits>
#include <optional>

namespace crv {
namespace {

// Products of a count and a rate's digits need up to 120 bits.
using Wide = __int128;

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();
// 10^38 is the largest power of ten a Wide holds.
constexpr int kWidestPower = 38;

Wide PowerOfTen(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

qint64 Clamped(Wide v) {
  if (v > kLargest) return kLargest;
  if (v < kSmallest) return kSmallest;
  return static_cast<qint64>(v);
}

qint64 ClampedBySign(bool negative) { return negative ? kSmallest : kLargest; }

// num / den to the nearest, a remainder of a half and more going away from
// zero. den is not zero.
Wide DivideHalfAway(Wide num, Wide den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  Wide quotient = num / den;  // truncated toward zero
  Wide rest = num % den;
  if (rest < 0) rest = -rest;
  if (rest >= den - rest) quotient += num < 0 ? -1 : 1;
  return quotient;
}

// A rate as the decimal it is written as: digits * 10^exponent, with the
// shortest digits that read back as the same double.
struct DecimalRate {
  qint64 digits = 0;
  int exponent = 0;
};

std::optional<DecimalRate> DecimalOf(double rate) {
  if (!std::isfinite(rate)) return std::nullopt;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, rate, std::chars_format::scientific);
  if (written.ec != std::errc()) return std::nullopt;
  DecimalRate d;
  const char* c = text;
  const bool negative = *c == '-';
  if (negative) ++c;
  int decimals = 0;
  bool afterMark = false;
  for (; c < written.ptr && *c != 'e'; ++c) {
    if (*c == '.') {
      afterMark = true;
      continue;
    }
    d.digits = d.digits * 10 + (*c - '0');
    if (afterMark) ++decimals;
  }
  int exponent = 0;
  if (c < written.ptr) std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), written.ptr, exponent);
  d.exponent = exponent - decimals;
  if (negative) d.digits = -d.digits;
  return d;
}

// Whether whole is digits grouped in thousands by group: a first group of
// one to three digits not starting with zero, then groups of three.
bool GroupsThousands(const QString& whole, QChar group) {
  const QStringList parts = whole.split(group);
  if (parts.size() < 2 || parts[0].isEmpty() || parts[0].size() > 3 || parts[0][0] == '0') return false;
  for (qsizetype i = 1; i < parts.size(); ++i)
    if (parts[i].size() != 3) return false;
  return true;
}

// From 2^33 on a product by 10,000 may round where the double itself is
// still far finer than a ten-thousandth: the value's own bits are read.
constexpr double kReadBinaryFrom = 8589934592.0;  // 2^33

// |value| (at least 2^33, below 2^63 ten-thousandths) as a count of
// ten-thousandths: its exact binary value rounded, half away from zero, to
// the finest step (1, 10, 100 ... ten-thousandths) wider than the distance
// between two doubles there. A double nearest to an amount of that step
// lies within half that distance of it, so the amount reads back exact:
// ten-thousandths up to 2^39, thousandths up to 2^43, cents up to 2^46.
qint64 BinaryCount(double magnitude) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);  // in [0.5, 1)
  const Wide mantissa = static_cast<Wide>(std::ldexp(fraction, 53));
  exponent -= 53;  // magnitude = mantissa * 2^exponent, exactly
  const double spacing = std::ldexp(double(Currency::Scale), exponent);
  Wide step = 1;
  while (double(step) <= spacing) step *= 10;
  Wide numerator = mantissa * Currency::Scale, denominator = step;
  if (exponent >= 0) numerator <<= exponent;
  else denominator <<= -exponent;
  return static_cast<qint64>(DivideHalfAway(numerator, denominator) * step);
}

}  // namespace

Currency Currency::FromDouble(double value) {
  if (std::isnan(value)) return {};
  const double magnitude = std::fabs(value);
  const double y = magnitude * 10000.0;
  if (y >= 9.2e18) return FromRaw(ClampedBySign(value < 0));
  if (magnitude >= kReadBinaryFrom) {
    const qint64 raw = BinaryCount(magnitude);
    return FromRaw(value < 0 ? -raw : raw);
  }
  double units = std::floor(y);
  // The dropped part read as ten-thousandths of the last kept decimal.
  if (std::nearbyint((y - units) * 10000.0) >= 5000) units += 1;
  const qint64 raw = static_cast<qint64>(units);
  return FromRaw(value < 0 ? -raw : raw);
}

double Currency::LargeToDouble() const {
  // The count is exact in a long double's 64 bits: one rounding of the
  // quotient there, a second to a double.
  return static_cast<double>(static_cast<long double>(raw_) / 10000.0L);
}

Currency Currency::TimesRate(double rate) const {
  const std::optional<DecimalRate> d = DecimalOf(rate);
  if (!d) return {};
  const Wide product = Wide(raw_) * d->digits;
  if (product == 0) return {};
  if (d->exponent < 0) {
    // |product| < 2^120, below half of 10^38: a larger divisor leaves zero.
    if (-d->exponent >= kWidestPower) return {};
    return FromRaw(Clamped(DivideHalfAway(product, PowerOfTen(-d->exponent))));
  }
  Wide result = 0;
  if (d->exponent > kWidestPower || __builtin_mul_overflow(product, PowerOfTen(d->exponent), &result))
    return FromRaw(ClampedBySign(product < 0));
  return FromRaw(Clamped(result));
}

Currency Currency::DividedByRate(double rate) const {
  const std::optional<DecimalRate> d = DecimalOf(rate);
  if (!d || d->digits == 0 || raw_ == 0) return {};
  const bool negative = (raw_ < 0) != (d->digits < 0);
  if (d->exponent <= 0) {
    Wide numerator = 0;
    if (-d->exponent > kWidestPower || __builtin_mul_overflow(Wide(raw_), PowerOfTen(-d->exponent), &numerator))
      return FromRaw(ClampedBySign(negative));
    return FromRaw(Clamped(DivideHalfAway(numerator, d->digits)));
  }
  Wide denominator = 0;
  // A divisor beyond 2^127 leaves less than half a ten-thousandth.
  if (d->exponent > kWidestPower || __builtin_mul_overflow(Wide(d->digits), PowerOfTen(d->exponent), &denominator))
    return {};
  return FromRaw(Clamped(DivideHalfAway(raw_, denominator)));
}

Currency Currency::DividedBy(qint64 divisor) const {
  if (divisor == 0) return {};
  return FromRaw(Clamped(DivideHalfAway(raw_, divisor)));
}

Currency Currency::FromText(const QString& text, bool* ok) {
  if (ok) *ok = false;
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith('-') || t.startsWith('+')) {
    negative = t.startsWith('-');
    t = t.mid(1).trimmed();
  }
  if (t.isEmpty()) return {};
  const qsizetype commas = t.count(','), dots = t.count('.');
  QChar decimalMark, groupMark;
  if (commas > 0 && dots > 0) {
    decimalMark = t.lastIndexOf(',') > t.lastIndexOf('.') ? QChar(',') : QChar('.');
    groupMark = decimalMark == ',' ? QChar('.') : QChar(',');
    if (t.count(decimalMark) > 1) return {};
  } else if (commas > 0) {
    (commas == 1 ? decimalMark : groupMark) = ',';
  } else if (dots > 0) {
    if (GroupsThousands(t, '.')) groupMark = '.';
    else if (dots == 1) decimalMark = '.';
    else return {};
  }
  const qsizetype mark = decimalMark.isNull() ? -1 : t.indexOf(decimalMark);
  QString whole = mark < 0 ? t : t.left(mark);
  const QString frac = mark < 0 ? QString() : t.mid(mark + 1);
  if (!groupMark.isNull() && whole.contains(groupMark)) {
    if (!GroupsThousands(whole, groupMark)) return {};
    whole.remove(groupMark);
  }
  if (frac.size() > 4) return {};
  if (whole.isEmpty() && frac.isEmpty()) return {};
  qint64 units = 0;
  for (QChar ch : whole) {
    if (!ch.isDigit() || ch.unicode() > 127) return {};
    if (units > (std::numeric_limits<qint64>::max() / Scale - 9) / 10) return {};
    units = units * 10 + ch.digitValue();
  }
  qint64 fraction = 0;
  for (int i = 0; i < 4; ++i) {
    int d = 0;
    if (i < frac.size()) {
      if (!frac[i].isDigit() || frac[i].unicode() > 127) return {};
      d = frac[i].digitValue();
    }
    fraction = fraction * 10 + d;
  }
  if (ok) *ok = true;
  const qint64 raw = units * Scale + fraction;
  return FromRaw(negative ? -raw : raw);
}

QString Currency::ToPlainText(int decimals) const {
  decimals = qBound(0, decimals, 4);
  qint64 step = 1;
  for (int i = decimals; i < 4; ++i) step *= 10;
  qint64 a = raw_ < 0 ? -raw_ : raw_;
  a = (a + step / 2) / step;  // half away from zero
  qint64 div = 1;
  for (int i = 0; i < decimals; ++i) div *= 10;
  QString out = QString::number(a / div);
  if (decimals > 0) out += '.' + QString::number(a % div).rightJustified(decimals, '0');
  if (raw_ < 0 && a != 0) out.prepend('-');
  return out;
}

}  // namespace crv
