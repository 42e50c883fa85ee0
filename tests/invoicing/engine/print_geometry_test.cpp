/*
 * Checks the arithmetic that turns a page model into positions on paper, in pixels for laser
 * output and in columns and lines for dot-matrix output. Page and At build the records;
 * LaserGeometry or DotMatrixGeometry computes the bands of the page, and that result is then
 * passed to the functions that place single fields. The expected numbers stand in tables, so a
 * change in rounding or in the order of the steps shows up as a difference of one pixel or line.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "invoicing/engine/print_geometry.h"

using namespace crv;

namespace {

ModelPageRecord Page(int width, int height, int header, int body, int rows, int rowLines = 1, int aghi = 0,
                     int cpi = 0) {
  ModelPageRecord p;
  p.LARGHEZZA = width;
  p.ALTEZZA = height;
  p.TESTATA = header;
  p.CORPO = body;
  p.RIGHIDOC = rows;
  p.NrRighe = rowLines;
  p.AGHI = aghi;
  p.CPI = cpi;
  return p;
}

ModelFieldRecord At(const char* kind, const char* section, int left, int top) {
  ModelFieldRecord f;
  f.TipoRec = kind;
  f.Sez = section;
  f.Left = left;
  f.Top = top;
  return f;
}

}  // namespace

TEST(LaserGeometry, PaperAndBands) {
  // Bands are computed in millimetres and then converted at 96 pixels per inch. In the first case
  // the header is 70 mm, or 265 pixels; a row is 130 div 25 = 5 mm, or 19; the footer is 297 - 70
  // - 130 = 97 mm, or 367. With no rows per page the whole body counts as one row. In the scaled
  // cases the paper width grows too, 200 to 300, except on A4, which stays 210.
  struct Case {
    ModelPageRecord page;
    bool a4;
    double width, height;
    int header, detail, footer, corpo;
    double scale;
  } cases[] = {
      {Page(210, 297, 70, 130, 25), true, 210, 297, 265, 19, 367, 130, 1.0},
      {Page(210, 296, 70, 130, 25), false, 210, 296, 265, 19, 363, 130, 1.0},
      // 130 div 20 is 6 millimetres, rounded down before the conversion.
      {Page(210, 297, 70, 130, 20), true, 210, 297, 265, 23, 367, 130, 1.0},
      {Page(210, 297, 0, 120, 0), true, 210, 297, 0, 454, 669, 120, 1.0},
      // A dot-matrix layout: rows of 16 pixels a line, a body of 4,2 mm a row, the width scaled.
      {Page(200, 280, 60, 100, 25, 1, 1, 2), false, 300, 280, 227, 16, 435, 105, 1.5},
      {Page(200, 280, 60, 100, 24, 2, 1, 4), false, 400, 280, 227, 32, 450, 101, 2.0},
      {Page(210, 297, 70, 130, 25, 1, 1, 2), true, 210, 297, 265, 16, 461, 105, 1.5},
  };
  int i = 0;
  for (const Case& c : cases) {
    const TLaserGeometry g = LaserGeometry(c.page);
    EXPECT_EQ(g.a4, c.a4) << i;
    EXPECT_DOUBLE_EQ(g.paperWidthMm, c.width) << i;
    EXPECT_DOUBLE_EQ(g.paperHeightMm, c.height) << i;
    EXPECT_EQ(g.header, c.header) << i;
    EXPECT_EQ(g.detail, c.detail) << i;
    EXPECT_EQ(g.footer, c.footer) << i;
    EXPECT_EQ(g.corpo, c.corpo) << i;
    EXPECT_DOUBLE_EQ(g.scale, c.scale) << i;
    ++i;
  }
  ModelPageRecord margins = Page(210, 297, 70, 130, 25);
  margins.MARGINETOP = 10;
  margins.MARGINELEFT = 5;
  const TLaserGeometry g = LaserGeometry(margins);
  EXPECT_EQ(g.marginTop, 38);
  EXPECT_EQ(g.marginLeft, 19);
  // The top margin is taken out of the footer: 297 - 70 - 130 - 10 = 87 mm. The left margin does
  // not affect it.
  EXPECT_EQ(g.footer, MmToPixels(87));
}

TEST(LaserGeometry, ElementPositions) {
  const ModelPageRecord a4 = Page(210, 297, 70, 130, 25);
  ModelPageRecord twoLines = a4;
  twoLines.NrRighe = 2;
  const ModelPageRecord dot = Page(210, 297, 70, 130, 25, 1, 1, 2);
  // Tops in section R are counted from the end of the header, those in P from the end of the body.
  // On the dot-matrix page they are also lowered to a multiple of 16: 40 becomes 32, and 800 - 265
  // - 397 = 138 becomes 128.
  struct Case {
    const ModelPageRecord* page;
    ModelFieldRecord field;
    int left, top;
  } cases[] = {
      {&a4, At("L", "T", 100, 40), 100, 40},
      // One-line rows: every row field sits at the top of the band.
      {&a4, At("L", "R", 100, 300), 100, 0},
      {&twoLines, At("L", "R", 100, 300), 100, 35},
      {&a4, At("L", "P", 100, 800), 100, 800 - 265 - 491},
      // Scaled by 1,5 with halves to even; pictures are not scaled.
      {&dot, At("L", "T", 99, 40), 148, 32},
      {&dot, At("L", "T", 101, 40), 152, 32},
      {&dot, At("I", "T", 99, 40), 99, 32},
      {&dot, At("L", "P", 0, 800), 0, 800 - 265 - MmToPixels(105) - (800 - 265 - MmToPixels(105)) % 16},
  };
  int i = 0;
  for (const Case& c : cases) {
    const TLaserGeometry g = LaserGeometry(*c.page);
    EXPECT_EQ(LaserElementLeft(c.field, g), c.left) << i;
    EXPECT_EQ(LaserSectionTop(c.field.Sez, c.field.Top, *c.page, g), c.top) << i;
    ++i;
  }
}

TEST(LaserGeometry, LastPage) {
  struct Case {
    // Pages are rounded up, 51 rows at 25 making 3. A document without rows still has one page,
    // and zero rows per page counts as one row per page.
    int rows, perPage, pages;
  } cases[] = {{26, 25, 2}, {25, 25, 1}, {0, 25, 1}, {1, 25, 1}, {51, 25, 3}, {5, 0, 5}};
  for (const Case& c : cases) EXPECT_EQ(LaserPageCount(c.rows, c.perPage), c.pages) << c.rows << "/" << c.perPage;
}

TEST(DotMatrixGeometry, LinesAndColumns) {
  struct Case {
    // A column is 9.9 pixels wide and the result is rounded: 104 / 9.9 is about 10.5 and gives 11.
    // Lines are 18 pixels high and drop the remainder, so 1000 gives 55 and 17 gives 0.
    double x;
    int columns;
  } columns[] = {{99, 10}, {148.5, 15}, {0, 0}, {9.9, 1}, {49.5, 5}, {104, 11}};
  for (const Case& c : columns) EXPECT_EQ(ToColumns(c.x), c.columns) << c.x;
  EXPECT_EQ(ToLines(1000), 55);
  EXPECT_EQ(ToLines(17), 0);
  EXPECT_EQ(ToLines(18), 1);
}

TEST(DotMatrixGeometry, Bands) {
  // One line of the form is held back, so 72 leaves 71 to share out. The footer gets what header
  // and rows leave: 71 - 6 - 25 = 40, or 71 - 6 - 2 * 25 = 15 with two lines a row. Without row
  // lines, or with a header of 90, the header takes all 71 and the footer is off.
  struct Case {
    int nrRighe, formLines, header, rows;
    bool detail;
    int headerLines, footerLines;
    bool footer;
    int pageLength;
  } cases[] = {
      {1, 72, 6, 25, true, 6, 40, true, 71},
      {0, 72, 6, 25, false, 71, 0, false, 71},
      {1, 72, 90, 25, true, 71, 0, false, 71},
      {1, 72, 0, 25, true, 0, 46, true, 72},
      {2, 72, 6, 25, true, 6, 15, true, 71},
      {1, 66, 20, 25, true, 20, 20, true, 65},
  };
  int i = 0;
  for (const Case& c : cases) {
    ModelPageRecord page;
    page.NrRighe = c.nrRighe;
    page.RIGHIDOC = c.rows;
    page.CPI = 0;
    const TDotMatrixGeometry g = DotMatrixGeometry(page, {136, c.formLines, c.header});
    EXPECT_EQ(g.detailEnabled, c.detail) << i;
    EXPECT_EQ(g.headerLines, c.headerLines) << i;
    EXPECT_EQ(g.footerEnabled, c.footer) << i;
    EXPECT_EQ(g.footerLines, c.footerLines) << i;
    EXPECT_EQ(g.pageLength, c.pageLength) << i;
    EXPECT_EQ(g.pageLines, c.formLines - 1) << i;
    ++i;
  }
}

TEST(DotMatrixGeometry, TextPlaces) {
  ModelPageRecord page;
  page.NrRighe = 1;
  page.RIGHIDOC = 25;
  page.CPI = 0;
  const TDotMatrixGeometry ten = DotMatrixGeometry(page, {136, 72, 6});
  page.CPI = 2;
  const TDotMatrixGeometry fifteen = DotMatrixGeometry(page, {136, 72, 6});

  ModelFieldRecord field = At("L", "P", 99, 1000);
  field.Width = 297;
  field.Righe = 0;
  field.Lunghezza = 10;
  TTextPlace p = DotMatrixPlace(field, false, ten);
  EXPECT_EQ(p.column, 10);
  EXPECT_EQ(p.line, 24);
  EXPECT_EQ(p.width, 30);
  EXPECT_EQ(p.height, 1);
  // At this pitch the left edge is scaled by 1.5 first: 148.5 / 9.9 = 15. With the flag set, width
  // and height are the field's own Lunghezza and Righe, 10 and 0, instead of the 30 columns and
  // one line found above.
  p = DotMatrixPlace(field, true, fifteen);
  EXPECT_EQ(p.column, 15);
  EXPECT_EQ(p.width, 10);
  EXPECT_EQ(p.height, 0);

  EXPECT_EQ(DotMatrixSectionLine("T", 40, ten), 2);
  EXPECT_EQ(DotMatrixSectionLine("R", 126, ten), 1);
}
