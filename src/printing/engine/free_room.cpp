/*
 * Finds how far a text may spread beyond its box and sets its lines there. FreeRoom gives the
 * rectangle, which the caller passes on in a TTextRoom; PlaceInRoom then tries the text in up to
 * three forms, each laid out by LayOutInRoom and tested against the texts already placed.
 * WrapWhole and CutToHold know nothing of geometry: they only ask a callback whether a candidate
 * fits, so the same test decides both the search and the final layout.
 */
#include "printing/engine/free_room.h"

#include <algorithm>
#include <cmath>

namespace crv {

namespace {

// Tolerance for sums of doubles, so that a text exactly as wide or high as its room is not
// refused.
constexpr double kEpsilon = 0.01;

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
  // Empty boxes and boxes that overlap this one are ignored; one that only touches it still counts
  // and stops growth on that side.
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
      // The tighter side decides for both: a box from 10 to 20 with 10 free on the left and 5 on
      // the right grows to 5 and 25.
      const double each = std::min(own.left() - left, right - own.right());
      left = own.left() - each;
      right = own.right() + each;
      break;
    }
  }
  // Then up and down, over the columns just taken: a box standing
  // diagonally stops it too.
  double top = bounds.top(), bottom = bounds.bottom();
  // A box met here lies above or below: one beside the box's own lines has already limited left
  // and right.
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
    // Stops at the first start that does not fit. As the whole rest did not fit either, take stays
    // below its size and rest.at(take) is valid.
    for (qsizetype n = 1; n <= rest.size() && fits(rest.left(n)); ++n) take = n;
    if (take == 0) return {};
    qsizetype cut = take;
    if (rest.at(take) != QLatin1Char(' ')) {
      // With room for 7 characters, "alpha beta" gives take = 7 inside the second word; the blank
      // at 5 makes the lines "alpha" and "beta". Without a blank the word is cut at take.
      const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), take - 1);
      if (blank > 0) cut = blank;
    }
    lines << rest.left(cut).trimmed();
    rest = rest.mid(cut).trimmed();
  }
  return lines;
}

// A box of 20 and a line of 12 give 4; a box lower than its line gives 0.
double FirstLineOffset(double boxHeight, double lineHeight) { return std::max(0.0, (boxHeight - lineHeight) / 2); }

bool LayOutInRoom(const QString& text, const TTextRoom& how, QList<TTextLine>* lines) {
  lines->clear();
  if (text.isEmpty()) return true;
  const QRectF& room = how.room;
  auto fits = [&](const QString& line) { return how.width(line) <= room.width() + kEpsilon; };
  const QStringList parts = how.wrap ? WrapWhole(text, fits) : (fits(text) ? QStringList{text} : QStringList());
  const double block = double(parts.size()) * how.lineHeight;
  if (parts.isEmpty() || block > room.height() + kEpsilon) return false;
  double top = room.center().y() - block / 2;
  // The order of the tests matters: top alignment wins over wrapping, and wrapping over bottom
  // alignment. What is left stays centred in the room.
  if (how.wholeCells || (how.alignment & Qt::AlignTop)) {
    top = how.box.top();
  } else if (how.wrap) {
    // The first line stands where a single line of the box does, level with
    // the one-line texts beside it; the block rises toward the box's top
    // only as far as the room below needs.
    top = std::max(how.box.top(),
                   std::min(how.box.top() + FirstLineOffset(how.box.height(), how.lineHeight), room.bottom() - block));
  } else if (how.alignment & Qt::AlignBottom) {
    top = room.bottom() - block;
  }
  for (const QString& part : parts) {
    const double width = how.width(part);
    double x = room.left();
    if (how.alignment & Qt::AlignRight)
      x = room.right() - width;
    else if (how.alignment & Qt::AlignHCenter)
      x = room.center().x() - width / 2;
    // The tolerance keeps a column that came out as 4.995 at 5, where a plain floor would give 4.
    if (how.wholeCells) x = std::floor(x + kEpsilon);
    lines->append({part, QRectF(x, top, width, how.lineHeight)});
    top += how.lineHeight;
  }
  return true;
}

TPlacedText PlaceInRoom(const QString& text, const TTextRoom& room, bool cutsVisibly,
                        const std::function<int(const QRectF&)>& firstMeeting) {
  TPlacedText out;
  auto placed = [&](const QString& candidate) {
    if (!LayOutInRoom(candidate, room, &out.lines)) return false;
    for (const TTextLine& line : out.lines)
      if (const int other = firstMeeting ? firstMeeting(line.rect) : -1; other >= 0) {
        // Kept from the first attempt that meets another text, even when a later form is placed.
        if (out.over < 0) out.over = other;
        return false;
      }
    return true;
  };
  const QString trimmed = text.trimmed();
  // A wrapped text of blanks alone yields no line and is refused as it stands; trimmed to nothing,
  // it holds with no line.
  out.placed = placed(text) || (trimmed != text && placed(trimmed));
  if (!out.placed && cutsVisibly) {
    const QString cut = CutToHold(trimmed, placed);
    // The last candidate tried in the search may not be the one chosen, so the cut is laid out
    // again to leave its own lines in out.
    out.placed = !cut.isEmpty() && placed(cut);
  }
  if (!out.placed) out.lines.clear();
  return out;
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
  // With not even the bare mark holding there is nothing to search; this also keeps the rule that
  // cut(low) holds throughout the loop.
  if (high < 0 || !holds(cut(0))) return {};
  while (low < high) {
    // Rounded up, or low would stay in place when high is low + 1 and the loop would not end. For
    // "fee total" with room for 6, the tries 4, 6 and 5 leave low at 4 and give "fee...".
    const qsizetype mid = (low + high + 1) / 2;
    if (holds(cut(mid)))
      low = mid;
    else
      high = mid - 1;
  }
  return cut(low);
}

}  // namespace crv
