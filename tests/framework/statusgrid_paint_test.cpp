/*
 * Paints a scheduling grid into an image and compares single pixels with the expected colours,
 * then checks that the widget's size follows its cells. Items are filled with marks or week
 * values, painted once, and located through CellRect, which takes the column first and the row
 * second. Rows 0 and 1 are the header and the scale, so the first item is on row 2. The sampled
 * points avoid text and bar edges.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "framework/statusgrid_grid.h"
#include "framework/statusgrid_paint.h"
#include "framework/statusgrid_widget.h"

using namespace crv;

namespace {

QImage Paint(const SchedulingGrid& grid) {
  // QImage leaves its pixels uninitialised, so a colour read back means something only where
  // PaintSchedulingGrid has drawn.
  QImage image(grid.TotalSize(), QImage::Format_RGB32);
  QPainter p(&image);
  PaintSchedulingGrid(p, grid, image.rect());
  return image;
}

// A pixel near the cell's top-left corner, away from centred text.
QColor CornerOf(const QImage& image, const QRect& cell) {
  return image.pixelColor(cell.left() + 1, cell.top() + 1);
}

}  // namespace

TEST(StatusGridPaint, HeaderScaleAndMarkColours) {
  SchedulingGrid grid;
  grid.SetTitolo("dal 2024");
  Tsch_item* level0 = grid.Items().Add();
  Tsch_item* level3 = grid.Items().Add();
  level3->SetnrLiv(3);
  // Month 1 is column 2 and month 2 is column 3. The colour of kMarkDef follows the item's level,
  // hence the same mark on both items; kMarkRich and kMarkProv both come out as #FFF09F below.
  level0->SetMonthMark(1, 1, kMarkDef);
  level0->SetMonthMark(1, 2, kMarkRich);
  level3->SetMonthMark(1, 1, kMarkDef);
  level3->SetYearMark(1, kMarkProv);
  const QImage img = Paint(grid);

  EXPECT_EQ(CornerOf(img, grid.CellRect(1, 0)), QColor("#9EB8D1"));   // title header
  EXPECT_EQ(CornerOf(img, grid.CellRect(2, 0)), QColor("#EEEFF0"));   // month header
  EXPECT_EQ(CornerOf(img, grid.CellRect(5, 0)), QColor("#D0DEEE"));   // quarter header
  EXPECT_EQ(CornerOf(img, grid.CellRect(18, 0)), QColor("#789CBC"));  // year header
  const QRect scale = grid.CellRect(2, 1);
  EXPECT_EQ(img.pixelColor(scale.left() + 10, scale.top() + 2), QColor("#C0C0C0"));
  EXPECT_EQ(img.pixelColor(scale.left() + 5, scale.top() + 2), QColor("#E9E9E9"));

  EXPECT_EQ(CornerOf(img, grid.CellRect(0, 2)), QColor("#5F7D89"));
  EXPECT_EQ(CornerOf(img, grid.CellRect(2, 2)), QColor("#5F7D89"));  // mark 3, level 0
  EXPECT_EQ(CornerOf(img, grid.CellRect(3, 2)), QColor("#FFF09F"));  // mark 1
  EXPECT_EQ(CornerOf(img, grid.CellRect(4, 2)), QColor("#FFFFFF"));  // no mark
  EXPECT_EQ(CornerOf(img, grid.CellRect(5, 2)), QColor("#F2F3ED"));  // quarter
  EXPECT_EQ(CornerOf(img, grid.CellRect(18, 2)), QColor("#EBECE1")); // year without mark
  EXPECT_EQ(CornerOf(img, grid.CellRect(1, 3)), QColor("#A3B694"));  // level 3 title
  EXPECT_EQ(CornerOf(img, grid.CellRect(2, 3)), QColor("#88A074"));  // level 3 mark 3
  EXPECT_EQ(CornerOf(img, grid.CellRect(18, 3)), QColor("#FFF09F")); // year mark 2
}

TEST(StatusGridPaint, ProgressSlotsAndBars) {
  SchedulingGrid grid;
  Tsch_item* prog = grid.Items().Add();
  prog->SetTipo(sch_prog);
  prog->SetWeekMark(1, 1, 2, kMarkProv);
  prog->SetWeekMark(1, 1, 4, kMarkDef);
  Tsch_item* bars = grid.Items().Add();
  bars->SetTipo(sch_graphBar);
  // The week comes last here, after the value, whereas SetWeekMark takes the week before the mark.
  bars->SetWeekValue(1, 1, 100, 1);
  bars->SetWeekValue(1, 1, -100, 3);
  const QImage img = Paint(grid);

  const QRect p = grid.CellRect(2, 2);
  const int lower = p.bottom() - 2;
  EXPECT_EQ(img.pixelColor(p.left() + 5, lower), QColor("#FFFFFF"));
  // Weeks are 10 pixels wide, so x 5, 15, 25 and 35 are the middles of weeks 1 to 4. Week 1 has no
  // mark and stays white.
  EXPECT_EQ(img.pixelColor(p.left() + 15, lower), QColor("#ABBDC5"));
  EXPECT_EQ(img.pixelColor(p.left() + 35, lower), QColor("#FFE242"));
  EXPECT_EQ(img.pixelColor(p.left() + 15, p.top() + 2), QColor("#FFFFFF"));  // upper half empty

  const QRect b = grid.CellRect(2, 3);
  const int zero = b.top() + 12;
  EXPECT_EQ(img.pixelColor(b.left() + 5, zero - 3), QColor("#ABBDC5"));  // above zero
  EXPECT_EQ(img.pixelColor(b.left() + 25, zero + 3), QColor("#FFAC84")); // below zero
  EXPECT_EQ(img.pixelColor(b.left() + 15, zero - 2), QColor("#FBFBF9")); // empty week
}

TEST(StatusGridPaint, WidgetSizesToItsCells) {
  TScheduling widget;
  EXPECT_EQ(widget.sizeHint(), widget.TotalSize());
  const int twoRows = widget.sizeHint().height();
  widget.Items().Add();
  // The hint is read again after the row is added, so it must follow the item list without a
  // resize or a repaint in between.
  EXPECT_EQ(widget.sizeHint().height(), twoRows + 19);
  widget.SetNrAnni(2);
  EXPECT_EQ(widget.ColCount(), 37);
  EXPECT_EQ(widget.focusPolicy(), Qt::NoFocus);
}
