#include "printing/engine/free_room.h"

#include <algorithm>

namespace crv {

namespace {

// Touching boxes share an edge and no area.
bool Overlap(double low1, double high1, double low2, double high2) { return low1 < high2 && low2 < high1; }

}  // namespace

THorizontalGrowth HorizontalGrowthOf(int alignment) {
  if (alignment & Qt::AlignRight) return THorizontalGrowth::Left;
  if (alignment & Qt::AlignHCenter) return THorizontalGrowth::Both;
  return THorizontalGrowth::Right;
}

QRectF FreeRoom(const QRectF& box, THorizontalGrowth horizontal, TVerticalGrowth vertical, const QList<QRectF>& others,
                const QRectF& bounds) {
  const QRectF own = box.normalized().intersected(bounds);
  if (own.isEmpty()) return {};
  auto stands = [&own](const QRectF& other) { return !other.isEmpty() && !other.intersects(own); };
  // Sideways first, over the box's own lines.
  double left = bounds.left(), right = bounds.right();
  for (const QRectF& o : others) {
    if (!stands(o) || !Overlap(o.top(), o.bottom(), own.top(), own.bottom())) continue;
    if (o.right() <= own.left()) left = std::max(left, o.right());
    if (o.left() >= own.right()) right = std::min(right, o.left());
  }
  switch (horizontal) {
    case THorizontalGrowth::None: left = own.left(); right = own.right(); break;
    case THorizontalGrowth::Right: left = own.left(); break;
    case THorizontalGrowth::Left: right = own.right(); break;
    case THorizontalGrowth::Both: {
      const double each = std::min(own.left() - left, right - own.right());
      left = own.left() - each;
      right = own.right() + each;
      break;
    }
  }
  // Then up and down, over the columns just taken: a box standing
  // diagonally stops it too.
  double top = bounds.top(), bottom = bounds.bottom();
  for (const QRectF& o : others) {
    if (!stands(o) || !Overlap(o.left(), o.right(), left, right)) continue;
    if (o.bottom() <= own.top()) top = std::max(top, o.bottom());
    if (o.top() >= own.bottom()) bottom = std::min(bottom, o.top());
  }
  switch (vertical) {
    case TVerticalGrowth::None: top = own.top(); bottom = own.bottom(); break;
    case TVerticalGrowth::Down: top = own.top(); break;
    case TVerticalGrowth::Both: {
      const double each = std::min(own.top() - top, bottom - own.bottom());
      top = own.top() - each;
      bottom = own.bottom() + each;
      break;
    }
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QStringList WrapWhole(const QString& text, const std::function<bool(const QString&)>& fits) {
  QStringList lines;
  QString rest = text.trimmed();
  while (!rest.isEmpty()) {
    if (fits(rest)) {
      lines << rest;
      break;
    }
    // The longest start that fits, preferably ending before a blank.
    qsizetype take = 0;
    for (qsizetype n = 1; n <= rest.size() && fits(rest.left(n)); ++n) take = n;
    if (take == 0) return {};
    qsizetype cut = take;
    if (rest.at(take) != QLatin1Char(' ')) {
      const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), take - 1);
      if (blank > 0) cut = blank;
    }
    lines << rest.left(cut).trimmed();
    rest = rest.mid(cut).trimmed();
  }
  return lines;
}

QString CutToHold(const QString& text, const std::function<bool(const QString&)>& holds) {
  if (holds(text)) return text;
  const QString mark = QStringLiteral("...");
  auto cut = [&](qsizetype n) {
    QString head = text.left(n);
    while (head.endsWith(QLatin1Char(' '))) head.chop(1);
    return head + mark;
  };
  // The longest start that holds: a longer start never holds where a
  // shorter one does not.
  qsizetype low = 0, high = text.size() - 1;
  if (high < 0 || !holds(cut(0))) return {};
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (holds(cut(mid)))
      low = mid;
    else
      high = mid - 1;
  }
  return cut(low);
}

}  // namespace crv
