/*
 * Draws the status grid with a QPainter, reading the columns, items and marks from the grid and
 * changing none of them. PaintSchedulingGrid fills the background and visits the cells that meet
 * the area; PaintSchedulingCell then picks header, scale, separator or item painting by row and
 * column kind. Month cells branch once more on the item's type, into a mark, week slots or a
 * graph. The geometry comes from the layout functions, so sizes are to be changed there.
 */
#include "framework/statusgrid_paint.h"

#include <QFontMetrics>
#include <QPainter>

#include "framework/statusgrid_grid.h"

namespace crv {

const char* const kSchedulingGridColor = "#CCD6D9";

namespace {

const QColor kWhite("#FFFFFF");
const QColor kGraphBack("#FBFBF9");
const QColor kGraphLines("#F2F3ED");
const QColor kSlotProv("#ABBDC5");
const QColor kSlotDef("#FFE242");
const QColor kBarUp("#ABBDC5");
const QColor kBarDown("#FFAC84");
const QColor kGraphPen("#808080");
const QColor kMarkLightBack("#FFF09F");
const QColor kMarkLightFore("#808080");

// Fills the whole rect even when there is no text, so a cell never keeps what was drawn there
// before.
void FillText(QPainter& p, const QRect& r, const QColor& back, const QColor& fore,
              const QString& text, bool centred) {
  p.fillRect(r, back);
  if (text.isEmpty()) return;
  p.setPen(fore);
  if (centred) {
    p.drawText(r, Qt::AlignCenter, text);
  } else {
    // Left-aligned after the width of one space.
    const int indent = QFontMetrics(p.font()).horizontalAdvance(QLatin1Char(' '));
    p.drawText(r.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

// Only a definitive mark depends on the item's level; the other two marks share the light colours
// and differ just by their text. Callers deal with kMarkNone themselves, since it would come out
// light here.
Tsch_ColorPair MarkColors(int mark, int level) {
  if (mark == kMarkDef) return {SchedulingLevelColors(level).mark3, kWhite};
  return {kMarkLightBack, kMarkLightFore};
}

void PaintHeader(QPainter& p, const SchedulingGrid& grid, const Tsch_InfoCol& c, const QRect& r) {
  if (c.kind == Tsch_ColKind::Title)
    FillText(p, r, c.headerColors.back, c.headerColors.fore, grid.Titolo(), false);
  else
    FillText(p, r, c.headerColors.back, c.headerColors.fore, c.header, true);
}

void PaintScale(QPainter& p, const Tsch_InfoCol& c, const QRect& r) {
  p.fillRect(r, c.scaleColors.back);
  p.setPen(c.scaleColors.fore);
  // The offsets can reach the column's edge: a width of 22 gives 2, 4 and so on up to 22, and the
  // last one is skipped because it lies outside the rect.
  for (int offset : ScaleLineOffsets(c))
    if (offset < r.width()) p.drawLine(r.left() + offset, r.top(), r.left() + offset, r.bottom());
}

// Draws the backdrop of week and height lines first, then the four weeks as bars or as pieces of
// one line that goes on through the neighbouring month cells.
void PaintGraph(QPainter& p, const SchedulingGrid& grid, const Tsch_item& item, int yearIndex,
                int month, const QRect& r) {
  p.fillRect(r, kGraphBack);
  const WeekGraphGeometry g = WeekGraph(r);
  p.setPen(kGraphLines);
  for (int k = 1; k <= 3; ++k) p.drawLine(r.left() + k * g.weekWidth, r.top(), r.left() + k * g.weekWidth, r.bottom());
  for (int k = 1; k <= 7; ++k) {
    const int y = r.top() + k * r.height() / 8;
    p.drawLine(r.left(), y, r.right(), y);
  }
  const double maxval = grid.MaxvalGraph();
  // Without a positive maximum there is no scale to draw on, so the cell keeps just its backdrop.
  if (maxval <= 0) return;
  for (int w = 1; w <= 4; ++w) {
    const double v = item.GetWeekValue(yearIndex, month, w);
    if (item.Tipo() == sch_graphBar) {
      const QRect bar = WeekBarRect(r, w, v, maxval);
      if (bar.isEmpty()) continue;
      p.setPen(kGraphPen);
      p.setBrush(v > 0 ? kBarUp : kBarDown);
      // A one-pixel outline makes drawRect cover one pixel more than the rect's width and height;
      // taking one off each keeps the bar inside the size WeekBarRect computed.
      p.drawRect(bar.adjusted(0, 0, -1, -1));
      p.setBrush(Qt::NoBrush);
    } else {
      QLine line;
      // The segment runs from the previous week's value to this one, so a week of value 0 after a
      // week of 6 is still drawn, falling back to the zero line. Only two zeros in a row leave a
      // gap.
      if (!WeekLineSegment(r, w, item.GetPrevWeekValue(yearIndex, month, w), v, maxval, &line))
        continue;
      p.setPen(kGraphPen);
      p.drawLine(line);
    }
  }
}

void PaintMonth(QPainter& p, const SchedulingGrid& grid, const Tsch_item& item,
                const Tsch_InfoCol& c, const QRect& r) {
  switch (item.Tipo()) {
    case sch_check: {
      const int mark = item.GetMonthMark(c.yearIndex, c.month);
      if (mark == kMarkNone) {
        p.fillRect(r, kWhite);
      } else {
        const Tsch_ColorPair colors = MarkColors(mark, item.nrLiv());
        FillText(p, r, colors.back, colors.fore, grid.MarkText(mark), true);
      }
      break;
    }
    case sch_prog:
      // The white fill stays visible in the upper half and in the slots of weeks that are neither
      // provisional nor definitive, as only those two marks have a slot colour.
      p.fillRect(r, kWhite);
      for (int w = 1; w <= 4; ++w) {
        const int mark = item.GetWeekMark(c.yearIndex, c.month, w);
        if (mark == kMarkProv) p.fillRect(WeekSlotRect(r, w), kSlotProv);
        if (mark == kMarkDef) p.fillRect(WeekSlotRect(r, w), kSlotDef);
      }
      break;
    case sch_graphBar:
    case sch_graphLine:
      PaintGraph(p, grid, item, c.yearIndex, c.month, r);
      break;
  }
}

void PaintData(QPainter& p, const SchedulingGrid& grid, const Tsch_item& item,
               const Tsch_InfoCol& c, const QRect& r) {
  const Tsch_LevelColors level = SchedulingLevelColors(item.nrLiv());
  switch (c.kind) {
    case Tsch_ColKind::Marker:
      FillText(p, r, level.marker, kWhite, item.Marker(), true);
      break;
    case Tsch_ColKind::Title:
      FillText(p, r, level.title, kWhite, item.Title(), false);
      break;
    case Tsch_ColKind::Month:
      PaintMonth(p, grid, item, c, r);
      break;
    case Tsch_ColKind::Quarter:
    case Tsch_ColKind::Separator:
      p.fillRect(r, c.dataColors.back);
      break;
    case Tsch_ColKind::Year: {
      // The year cell shows its mark the same way a month of a check item does, but for every item
      // type, and falls back to the column's own colour instead of white.
      const int mark = item.GetYearMark(c.yearIndex);
      if (mark == kMarkNone) {
        p.fillRect(r, c.dataColors.back);
      } else {
        const Tsch_ColorPair colors = MarkColors(mark, item.nrLiv());
        FillText(p, r, colors.back, colors.fore, grid.MarkText(mark), true);
      }
      break;
    }
  }
}

}  // namespace

void PaintSchedulingCell(QPainter& painter, const SchedulingGrid& grid, int col, int row,
                         const QRect& rect) {
  // Checked before anything else because the column index is used directly on the column list, and
  // because columns and items may be in the middle of a change while the grid is updating.
  if (grid.Updating() || col < 0 || col >= grid.ColCount() || row < 0 || row >= grid.RowCount())
    return;
  const Tsch_InfoCol& c = grid.Columns()[col];
  painter.save();
  // Text, scale lines and graph parts may reach past the cell: a line segment of week 1 starts one
  // pixel to its left. The clip keeps them off the neighbours, and restore() removes it along with
  // the pen and brush.
  painter.setClipRect(rect);
  if (row == 0) {
    PaintHeader(painter, grid, c, rect);
  } else if (row == 1) {
    PaintScale(painter, c, rect);
  } else if (c.kind == Tsch_ColKind::Separator) {
    painter.fillRect(rect, c.dataColors.back);
  } else if (const Tsch_item* item = grid.ItemAtRow(row)) {
    // A row without an item is left as the background it was painted on.
    PaintData(painter, grid, *item, c, rect);
  }
  painter.restore();
}

void PaintSchedulingGrid(QPainter& painter, const SchedulingGrid& grid, const QRect& area) {
  // The fill comes first since it shows through as the lines between cells. During an update
  // PaintSchedulingCell returns at once, so this colour is all that appears.
  painter.fillRect(area, QColor(kSchedulingGridColor));
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col) {
      const QRect r = grid.CellRect(col, row);
      if (r.intersects(area)) PaintSchedulingCell(painter, grid, col, row, r);
    }
}

}  // namespace crv
