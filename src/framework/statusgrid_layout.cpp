/*
 * Computes the columns, colours and shapes of the status grid without painting or keeping any
 * state. BuildSchedulingColumns produces the column list once the settings and the number of years
 * are known, while the other functions work on one column, one level or one cell rect at a time,
 * as the painting code needs them. WeekGraph is the common base of bars and line segments, so both
 * agree on the zero line and the week width. Week arguments run from 1 to 4 and are not checked
 * here.
 */
#include "framework/statusgrid_layout.h"

#include <algorithm>
#include <cmath>

namespace crv {

namespace {

const char* const kMonthHeaders[12] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                       "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};

const QColor kSideHeaderBack("#9EB8D1");
const QColor kWhite("#FFFFFF");
const QColor kBlack("#000000");
const QColor kScaleLine("#C0C0C0");
const QColor kScaleBack("#E9E9E9");
const QColor kSeparatorBack("#CCD6D9");
const QColor kSeparatorFore("#808080");

// Fills in what follows from the kind alone; the caller adds header text, year, month and quarter.
// Marker and title columns get no dataColors because their item cells are painted in the colours
// of the item's level.
Tsch_InfoCol MakeColumn(Tsch_ColKind kind, int width) {
  Tsch_InfoCol c;
  c.kind = kind;
  c.width = width;
  switch (kind) {
    case Tsch_ColKind::Marker:
    case Tsch_ColKind::Title:
      c.divisions = -1;
      c.headerColors = {kSideHeaderBack, kWhite};
      c.scaleColors = {kSideHeaderBack, kScaleLine};
      break;
    case Tsch_ColKind::Month:
      c.divisions = 4;
      c.headerColors = {QColor("#EEEFF0"), kBlack};
      c.scaleColors = {kScaleBack, kScaleLine};
      c.dataColors = {kWhite, kBlack};
      break;
    case Tsch_ColKind::Quarter:
      c.headerColors = {QColor("#D0DEEE"), kBlack};
      c.scaleColors = {kScaleBack, kScaleLine};
      c.dataColors = {QColor("#F2F3ED"), kBlack};
      break;
    case Tsch_ColKind::Year:
      c.headerColors = {QColor("#789CBC"), kWhite};
      c.scaleColors = {kScaleBack, kScaleLine};
      c.dataColors = {QColor("#EBECE1"), kBlack};
      break;
    case Tsch_ColKind::Separator:
      c.headerColors = c.scaleColors = c.dataColors = {kSeparatorBack, kSeparatorFore};
      break;
  }
  return c;
}

}  // namespace

int ClampSchedulingYears(int years) { return std::clamp(years, 1, kSchedulingMaxYears); }

// Integer division does the grouping: day 7 gives 0 + 1, day 8 gives 1 + 1 and day 31 gives 3 + 1.
// The grouped queries do the same division in SQL, so the two must change together.
int WeekOfDay(int day) { return day / 8 + 1; }

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 10.5 becomes 10, where std::round would give 11 and four weeks would overrun a
// 40-pixel month.
int SchedulingRound(double value) { return static_cast<int>(std::nearbyint(value)); }

// Column order is marker, title, then for each year its months with a quarter column after every
// third, and the year column. With everything shown a year takes 12 + 4 + 1 columns, so three
// years give 2 + 3 * 17 + 2 separators = 55.
QVector<Tsch_InfoCol> BuildSchedulingColumns(const SchedulingColumnSettings& s, int years) {
  years = ClampSchedulingYears(years);
  QVector<Tsch_InfoCol> cols;
  cols << MakeColumn(Tsch_ColKind::Marker, s.widthMarker);
  cols << MakeColumn(Tsch_ColKind::Title, s.widthTitle);
  for (int y = 1; y <= years; ++y) {
    if (y > 1) {
      Tsch_InfoCol sep = MakeColumn(Tsch_ColKind::Separator, kSchedulingSeparatorWidth);
      // The separator carries the index of the year that follows it, not of the one it closes.
      sep.yearIndex = y;
      cols << sep;
    }
    for (int m = 1; m <= 12; ++m) {
      if (s.visColMesi) {
        Tsch_InfoCol c = MakeColumn(Tsch_ColKind::Month, s.widthMesi);
        c.header = QString::fromLatin1(kMonthHeaders[m - 1]);
        c.yearIndex = y;
        c.month = m;
        c.quarter = (m - 1) / 3 + 1;
        cols << c;
      }
      // Tested outside the month condition, so quarter columns remain when the months are hidden.
      // Month 6 closes quarter 6 / 3 = 2.
      if (m % 3 == 0 && s.visColTrim) {
        Tsch_InfoCol c = MakeColumn(Tsch_ColKind::Quarter, s.widthTrim);
        c.quarter = m / 3;
        c.header = QString::number(c.quarter);
        c.yearIndex = y;
        cols << c;
      }
    }
    if (s.visColAnno) {
      Tsch_InfoCol c = MakeColumn(Tsch_ColKind::Year, s.widthAnno);
      c.header = QStringLiteral("Ann");
      c.yearIndex = y;
      cols << c;
    }
  }
  if (cols.size() > kSchedulingMaxColumns) cols.resize(kSchedulingMaxColumns);
  return cols;
}

QVector<int> ScaleLineOffsets(const Tsch_InfoCol& column) {
  int d = column.divisions;
  if (d < 0) d = SchedulingRound(column.width / 2.0) + 1;  // close hatching
  QVector<int> offsets;
  if (d <= 0) return offsets;
  // A 40-pixel month with 4 divisions has a step of round(10.5) = 10 and lines at 10, 20 and 30.
  // Rounding can push the last offset to the column's edge, so the painter has to drop those that
  // do not fit.
  const int step = SchedulingRound(double(column.width) / d + 0.5);
  for (int i = 1; i < d; ++i) offsets << i * step;
  return offsets;
}

Tsch_LevelColors SchedulingLevelColors(int level) {
  static const char* const table[6][3] = {
      {"#5F7D89", "#5F7D89", "#5F7D89"}, {"#7997A2", "#ABBDC5", "#ABBDC5"},
      {"#6E865A", "#6E865A", "#6E865A"}, {"#88A074", "#A3B694", "#88A074"},
      {"#818653", "#818653", "#818653"}, {"#969C61", "#B0B588", "#B0B588"}};
  // Levels outside 0 to 5 take the colours of the nearest valid level instead of reading past the
  // table.
  const auto& row = table[std::clamp(level, 0, 5)];
  return {QColor(row[0]), QColor(row[1]), QColor(row[2])};
}

QString SchedulingLevelMarker(int level) {
  return level % 2 == 1 ? QStringLiteral(">") : QString();
}

WeekGraphGeometry WeekGraph(const QRect& cell) {
  WeekGraphGeometry g;
  g.zeroOffset = 4 * SchedulingRound(cell.height() / 8.0 + 0.5);
  g.weekWidth = SchedulingRound(cell.width() / 4.0 + 0.5);
  return g;
}

// Scales the absolute value so that maxval fills the space above the zero line; the sign is left
// to the caller. A larger value is not capped and runs out of the cell, where the painter's
// clipping cuts it.
int GraphHeight(const WeekGraphGeometry& g, double value, double maxval) {
  if (maxval <= 0) return 0;
  return SchedulingRound(g.zeroOffset * std::fabs(value) / maxval);
}

QRect WeekBarRect(const QRect& cell, int week, double value, double maxval) {
  const WeekGraphGeometry g = WeekGraph(cell);
  // Weeks of 3 pixels or fewer have no room for a bar between their one-pixel margins.
  if (value == 0 || maxval <= 0 || g.weekWidth - 2 <= 1) return {};
  const int x1 = cell.left() + (week - 1) * g.weekWidth + 1;
  const int x2 = std::min(cell.left() + (week - 1) * g.weekWidth + g.weekWidth - 2, cell.right() - 1);
  if (x2 < x1) return {};
  // At least 1, so that a tiny value other than zero still shows. With a zero offset of 8, value 5
  // of maxval 10 has height 4 and h = 3.
  const int h = std::max(GraphHeight(g, value, maxval) - 1, 1);
  const int zero = cell.top() + g.zeroOffset;
  if (value > 0) return QRect(QPoint(x1, zero - h), QPoint(x2, zero));
  return QRect(QPoint(x1, zero), QPoint(x2, zero + h));
}

bool WeekLineSegment(const QRect& cell, int week, double previous, double value, double maxval,
                     QLine* line) {
  if (value == 0 && previous == 0) return false;
  if (maxval <= 0) return false;
  const WeekGraphGeometry g = WeekGraph(cell);
  const int zero = cell.top() + g.zeroOffset;
  auto yOf = [&](double v) {
    const int h = GraphHeight(g, v, maxval);
    return v < 0 ? zero + std::max(h - 1, 0) : zero - h;
  };
  // Each segment starts on the pixel where the one before it ended: with 10-pixel weeks, week 1
  // ends at left + 9 and week 2 starts there. Week 1 itself starts one pixel left of the cell,
  // which joins it to the month before.
  const int x1 = cell.left() + (week - 1) * g.weekWidth - 1;
  const int limit = week == 4 ? cell.right() : cell.left() + week * g.weekWidth - 1;
  const int x2 = std::min(cell.left() + week * g.weekWidth, limit);
  *line = QLine(x1, yOf(previous), x2, yOf(value));
  return true;
}

QRect WeekSlotRect(const QRect& cell, int week) {
  const int top = cell.top() + cell.height() / 2;
  // Multiplying before dividing spreads the remainder and leaves no gaps: a width of 42 gives
  // slots starting at 0, 10, 21 and 31, each ending just before the next. Week 4 ends at the
  // cell's right edge.
  const int x1 = cell.left() + (week - 1) * cell.width() / 4;
  const int x2 = week == 4 ? cell.right() : cell.left() + week * cell.width() / 4 - 1;
  return QRect(QPoint(x1, top), QPoint(x2, cell.bottom()));
}

}  // namespace crv
