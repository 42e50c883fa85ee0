#include "common/currency.h"

#include <limits>

namespace crv {

Currency Currency::FromText(const QString& text, bool* ok) {
  if (ok) *ok = false;
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith('-') || t.startsWith('+')) {
    negative = t.startsWith('-');
    t = t.mid(1).trimmed();
  }
  if (t.isEmpty()) return {};
  const qsizetype comma = t.lastIndexOf(','), dot = t.lastIndexOf('.');
  qsizetype mark = -1;
  if (comma >= 0 && dot >= 0) {
    mark = qMax(comma, dot);
  } else if (comma >= 0 || dot >= 0) {
    const QChar c = comma >= 0 ? QChar(',') : QChar('.');
    mark = t.count(c) > 1 ? -1 : qMax(comma, dot);
  }
  QString whole = mark < 0 ? t : t.left(mark);
  const QString frac = mark < 0 ? QString() : t.mid(mark + 1);
  const QChar group = mark >= 0 ? (t[mark] == ',' ? QChar('.') : QChar(',')) : QChar();
  if (mark < 0) {
    whole.remove('.');
    whole.remove(',');
  } else {
    whole.remove(group);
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
