/*
 * Finds which kept rectangles overlap a given one by way of a grid of cells. Add stores the
 * rectangle and its id at the same position of two lists and files that position under every cell
 * reached, or in the wide list. A question gathers candidates from its own cells and the wide
 * list, then tests each for a real overlap.
 */
#include "printing/engine/rect_index.h"

#include <algorithm>
#include <cmath>

namespace crv {

namespace {

// A rectangle over more cells than this is looked at by every question
// rather than listed in each of its cells.
constexpr qint64 kMostCells = 256;
// Coordinates beyond this many cells from the origin share the border cell.
constexpr double kFarthest = 1 << 20;

qint64 CellOf(double value, double cell) { return qint64(std::clamp(std::floor(value / cell), -kFarthest, kFarthest)); }

}  // namespace

TRectIndex::TRectIndex(double cell) : cell_(cell > 0 ? cell : 64) {}

quint64 TRectIndex::Key(qint64 column, qint64 row) {
  // The row passes through 32 bits unsigned so that -1 fills the low half only; sign-extended, it
  // would wipe out the column.
  return (quint64(quint32(qint32(column))) << 32) | quint32(qint32(row));
}

TRectIndex::TSpan TRectIndex::SpanOf(const QRectF& r) const {
  const QRectF n = r.normalized();
  return {CellOf(n.left(), cell_), CellOf(n.top(), cell_), CellOf(n.right(), cell_), CellOf(n.bottom(), cell_)};
}

void TRectIndex::Add(const QRectF& rect, int id) {
  const int at = int(rects_.size());
  rects_ << rect;
  ids_ << id;
  const TSpan span = SpanOf(rect);
  // With cells of 64, a square from 0 to 1000 covers 16 by 16 cells, exactly 256, and is still
  // listed; one more column makes it wide.
  if (span.Cells() > kMostCells) {
    wide_ << at;
    return;
  }
  for (qint64 row = span.top; row <= span.bottom; ++row)
    for (qint64 column = span.left; column <= span.right; ++column) cells_[Key(column, row)] << at;
}

int TRectIndex::FirstMeeting(const QRectF& rect) const {
  int first = -1;
  auto look = [&](int at) {
    // A rectangle met again in another cell fails the smaller-id test, so repeats cost no second
    // overlap test.
    if ((first < 0 || ids_[at] < first) && rects_[at].intersects(rect)) first = ids_[at];
  };
  for (int at : wide_) look(at);
  const TSpan span = SpanOf(rect);
  if (span.Cells() > kMostCells) {
    for (int at = 0; at < rects_.size(); ++at) look(at);
    return first;
  }
  for (qint64 row = span.top; row <= span.bottom; ++row)
    for (qint64 column = span.left; column <= span.right; ++column) {
      const auto listed = cells_.constFind(Key(column, row));
      if (listed == cells_.cend()) continue;
      for (int at : *listed) look(at);
    }
  return first;
}

QList<int> TRectIndex::Meeting(const QRectF& rect) const {
  QList<int> positions;
  auto look = [&](int at) {
    if (rects_[at].intersects(rect)) positions << at;
  };
  for (int at : wide_) look(at);
  const TSpan span = SpanOf(rect);
  if (span.Cells() > kMostCells) {
    for (int at = 0; at < rects_.size(); ++at) look(at);
  } else {
    for (qint64 row = span.top; row <= span.bottom; ++row)
      for (qint64 column = span.left; column <= span.right; ++column) {
        const auto listed = cells_.constFind(Key(column, row));
        if (listed == cells_.cend()) continue;
        for (int at : *listed) look(at);
      }
  }
  // A rectangle sharing several cells with the question was collected once for each. Sorting
  // positions, not ids, removes the repeats and restores the order of keeping.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  QList<int> ids;
  ids.reserve(positions.size());
  for (int at : positions) ids << ids_[at];
  return ids;
}

void TRectIndex::Clear() {
  rects_.clear();
  ids_.clear();
  cells_.clear();
  wide_.clear();
}

}  // namespace crv
