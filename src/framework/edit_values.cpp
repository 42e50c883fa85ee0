/*
 * Converts amounts and dates between their values and the text of an edit, with the separators
 * read from CurrentFormats() on each call. Amounts go out through Digits, which works on the
 * scaled integer and so adds no floating-point error. Typed text comes back through parsers that
 * report bad input as an empty result.
 */
#include "framework/edit_values.h"

#include <QStringList>
#include <cmath>

#include "common/formats.h"
#include "common/rounding.h"

namespace crv {
namespace {

// Whole part and the first `decimals` digits of |value| (already rounded).
QString Digits(Currency value, int decimals, bool thousands) {
  const FormatSettings& f = CurrentFormats();
  const qint64 a = value.Abs().Raw();
  QString whole = QString::number(a / Currency::Scale);
  // Inserts from the right, so positions still to come are not shifted: "1234567" is cut at 4,
  // then at 1.
  if (thousands)
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, f.thousandSeparator);
  // The sign comes from the raw value, since the whole part of -0,25 is 0 and would lose it.
  QString text = value.Raw() < 0 ? "-" + whole : whole;
  if (decimals > 0) {
    // Padding keeps the leading zeros of the fraction: a remainder of 500 is "0500", not "500".
    QString frac = QString::number(a % Currency::Scale).rightJustified(4, '0');
    // Extra digits are cut, not rounded, so a caller wanting fewer than 4 decimals rounds first.
    frac = decimals <= 4 ? frac.left(decimals) : frac + QString(decimals - 4, '0');
    text += f.decimalSeparator + frac;
  }
  return text;
}

bool AllDigits(const QString& t) {
  for (QChar c : t)
    if (!c.isDigit()) return false;
  // An empty part is no number, which rejects a date such as "12//24".
  return !t.isEmpty();
}

}  // namespace

QString NumberEditDisplay(Currency value, int nrDec, int lenVis, bool thousands) {
  const QString text = Digits(RoundHalfUp(nrDec, value), nrDec, thousands);
  // The sign and the separators count towards the length.
  if (text.size() > lenVis) return QString(lenVis, '*');
  return text.rightJustified(lenVis, ' ');
}

QString PlainNumberText(Currency value) {
  QString text = Digits(value, 4, false);
  const QChar dec = CurrentFormats().decimalSeparator;
  // The separator stops the loop, so "100,0000" becomes "100," and then "100", keeping the zeros
  // of the whole part.
  if (text.contains(dec)) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith(dec)) text.chop(1);
  }
  return text;
}

std::optional<double> ReadTypedNumber(const QString& text) {
  QString t = text;
  // Must come before the decimal separator is turned into a point. With a decimal comma, "1.234,5"
  // becomes "1234,5" and then "1234.5".
  t.remove('.');
  t = t.trimmed();
  if (t.isEmpty()) return 0.0;
  t.replace(CurrentFormats().decimalSeparator, '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString CompleteDateText(const QString& text) {
  const QChar sep = CurrentFormats().dateSeparator;
  // Eight characters may already be dd/mm/yy, so that length is completed only when it holds no
  // separator.
  if (text.size() == 6 || (text.size() == 8 && !text.contains(sep)))
    return text.left(2) + sep + text.mid(2, 2) + sep + text.mid(4);
  return text;
}

QDate ReadDateText(const QString& text, const QDate& today) {
  const QStringList parts = text.trimmed().split(CurrentFormats().dateSeparator);
  if (parts.size() < 2 || parts.size() > 3) return QDate();
  for (const QString& p : parts)
    if (!AllDigits(p)) return QDate();
  const int day = parts[0].toInt(), month = parts[1].toInt();
  int year = today.year();
  if (parts.size() == 3) {
    year = parts[2].toInt();
    // With today in 2025, "24" becomes 24 + 2000 = 2024; a year of three or more digits is taken
    // as typed.
    if (parts[2].size() <= 2) year += today.year() / 100 * 100;
  }
  const QDate d(year, month, day);
  return d.isValid() ? d : QDate();
}

}  // namespace crv
