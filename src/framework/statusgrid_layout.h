#pragma once
#include <QColor>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// Arithmetic of the year-by-month status grid: columns, weeks, scale
// divisions and graph geometry. Plain functions so that tests and the
// painter share one computation.

namespace crv {

enum class Tsch_ColKind { Marker = 0, Title = 1, Month = 2, Quarter = 3, Year = 4, Separator = 5 };

struct Tsch_ColorPair {
  QColor back;
  QColor fore;
};

// One grid column.
struct Tsch_InfoCol {
  Tsch_ColKind kind = Tsch_ColKind::Marker;
  QString header;
  int yearIndex = 0;  // 1-based; 0 for the marker and title columns
  int month = 0;
  int quarter = 0;
  int width = 0;
  int divisions = 0;  // scale lines: -1 marker/title, 4 months, 0 others
  Tsch_ColorPair headerColors;
  Tsch_ColorPair scaleColors;
  Tsch_ColorPair dataColors;
};

struct SchedulingColumnSettings {
  int widthMarker = 22;
  int widthTitle = 78;
  int widthMesi = 40;
  int widthTrim = 15;
  int widthAnno = 25;
  bool visColMesi = true;
  bool visColTrim = true;
  bool visColAnno = true;
};

constexpr int kSchedulingMaxColumns = 101;
constexpr int kSchedulingMaxYears = 3;
constexpr int kSchedulingSeparatorWidth = 6;
constexpr int kSchedulingHeaderHeight = 16;
constexpr int kSchedulingScaleHeight = 8;
constexpr int kSchedulingDefaultRowHeight = 18;
constexpr int kSchedulingGridLine = 1;
// Rows 0 (header) and 1 (scale) come before the first item row.
constexpr int kSchedulingFirstItemRow = 2;

// 1 to 3 years: less becomes 1, more becomes 3.
int ClampSchedulingYears(int years);

// Week of a month: days 1-7 week 1, 8-15 week 2, 16-23 week 3, 24-31 week 4.
int WeekOfDay(int day);

// Rounds halves to the even neighbour: the widths below are tuned on it
// (a 40-pixel month gives four 10-pixel weeks).
int SchedulingRound(double value);

QVector<Tsch_InfoCol> BuildSchedulingColumns(const SchedulingColumnSettings& settings, int years);

// x offsets (from the column's left edge) of the scale row's vertical lines.
QVector<int> ScaleLineOffsets(const Tsch_InfoCol& column);

// Three colours of an item level (0-5): marker cell, title cell, mark 3.
struct Tsch_LevelColors {
  QColor marker;
  QColor title;
  QColor mark3;
};
Tsch_LevelColors SchedulingLevelColors(int level);

// Marker text of a level: ">" for the odd levels.
QString SchedulingLevelMarker(int level);

// Geometry of the week graphs inside one month cell.
struct WeekGraphGeometry {
  int zeroOffset = 0;  // distance of the zero line from the cell top
  int weekWidth = 0;
};
WeekGraphGeometry WeekGraph(const QRect& cell);

// Height of a value on the graph's scale.
int GraphHeight(const WeekGraphGeometry& g, double value, double maxval);

// The bar of one week (week 1-4); an empty rect when nothing is drawn.
QRect WeekBarRect(const QRect& cell, int week, double value, double maxval);

// The line segment of one week, from the previous week's value to this
// week's; returns false when both values are zero.
bool WeekLineSegment(const QRect& cell, int week, double previous, double value, double maxval,
                     QLine* line);

// The lower-half slot of one week in a progress cell.
QRect WeekSlotRect(const QRect& cell, int week);

}  // namespace crv
