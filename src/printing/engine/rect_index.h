#pragma once
// Rectangles kept to answer "does this one meet any kept so far", in time
// that does not grow with the number kept: a grid of square cells, each
// listing the rectangles that reach into it, so that a question looks only
// at the rectangles of its own cells. What a page's texts cover (the report
// engines) and the widest texts of a model (the designer) are kept so, so
// that a model of many fields is checked and printed in linear time.
#include <QHash>
#include <QList>
#include <QRectF>

namespace crv {

class TRectIndex {
 public:
  // `cell`: the side of a grid cell, in the rectangles' units; about the
  // size of one text keeps each list short.
  explicit TRectIndex(double cell = 64);

  void Add(const QRectF& rect, int id);
  // The smallest id of a kept rectangle that shares an area with `rect`
  // (touching edges share none); -1 when none does.
  int FirstMeeting(const QRectF& rect) const;
  bool Meets(const QRectF& rect) const { return FirstMeeting(rect) >= 0; }
  // The ids of every kept rectangle that shares an area with `rect`, each
  // once, in the order they were kept.
  QList<int> Meeting(const QRectF& rect) const;
  void Clear();
  bool IsEmpty() const { return rects_.isEmpty(); }

 private:
  struct TSpan {
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    qint64 Cells() const { return (right - left + 1) * (bottom - top + 1); }
  };
  TSpan SpanOf(const QRectF& rect) const;
  static quint64 Key(qint64 column, qint64 row);

  double cell_;
  QList<QRectF> rects_;
  QList<int> ids_;
  QHash<quint64, QList<int>> cells_;  // cell -> positions in rects_
  QList<int> wide_;  // rectangles over too many cells to list in each: looked at every time
};

}  // namespace crv
