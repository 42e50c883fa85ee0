/*
 * Turns a model page's stored measures into the numbers two kinds of printing work with.
 * LaserGeometry or DotMatrixGeometry first builds a geometry struct from the page record, and the
 * element functions then read that struct to place a field inside its band. Nothing is kept
 * between calls; rounding and whole divisions decide which pixel, line or column a field lands on.
 */
#include "invoicing/engine/print_geometry.h"

#include "common/rounding.h"

namespace crv {

double HorizontalScaleOf(int cpi) {
  static const double kScales[] = {1.0, 1.2, 1.5, 1.7, 2.0};
  return cpi >= 0 && cpi <= 4 ? kScales[cpi] : 1.0;
}

TLaserGeometry LaserGeometry(const ModelPageRecord& page) {
  TLaserGeometry g;
  g.dotMatrixLayout = page.AGHI == 1;
  g.scale = g.dotMatrixLayout ? HorizontalScaleOf(page.CPI) : 1.0;
  // Only upright 210 x 297 counts as A4, and then the pitch scale does not touch the paper width.
  g.a4 = page.ALTEZZA == 297 && page.LARGHEZZA == 210;
  g.paperWidthMm = g.a4 ? 210 : page.LARGHEZZA * g.scale;
  g.paperHeightMm = g.a4 ? 297 : page.ALTEZZA;
  g.marginLeft = MmToPixels(page.MARGINELEFT);
  g.marginTop = MmToPixels(page.MARGINETOP);
  g.header = MmToPixels(page.TESTATA);
  g.corpo = page.CORPO;
  if (g.dotMatrixLayout) {
    g.detail = qMax(page.NrRighe, 1) * 16;
    // Millimetres, for example 25 rows give 105; this must precede the footer, which subtracts the
    // body.
    g.corpo = RoundHalfEven(page.RIGHIDOC * 4.2);
  } else {
    g.detail = MmToPixels(page.CORPO / qMax(page.RIGHIDOC, 1));
  }
  g.footer = qMax(0, MmToPixels(page.ALTEZZA - page.TESTATA - g.corpo - page.MARGINETOP));
  return g;
}

int LaserElementLeft(const ModelFieldRecord& field, const TLaserGeometry& geometry) {
  if (field.TipoRec == QLatin1String("I")) return field.Left;
  return RoundHalfEven(field.Left * geometry.scale);
}

int LaserSectionTop(const QString& section, int top, const ModelPageRecord& page, const TLaserGeometry& geometry) {
  int result = top;
  // Rows of a single line start at the top of their band, whatever their stored top.
  if (section == QLatin1String("R"))
    result = page.NrRighe == 1 ? 0 : top - geometry.header;
  else if (section == QLatin1String("P"))
    result = top - geometry.header - MmToPixels(geometry.corpo);
  // With rows of 16 pixels, 37 becomes 32; a negative -5 becomes 0, since the remainder keeps its
  // sign.
  if (geometry.dotMatrixLayout && geometry.detail > 0) result -= result % geometry.detail;
  return result;
}

int LaserPageCount(int rows, int rowsPerPage) {
  const int perPage = qMax(rowsPerPage, 1);
  // 51 rows at 25 to a page make 2 full pages and 1 more.
  return qMax(1, rows / perPage + (rows % perPage ? 1 : 0));
}

// Rounding twice matters: 14.6 becomes 15, then 1.52 and so column 2, where a single rounding
// would give 1.
int ToColumns(double x) { return RoundHalfEven(RoundHalfEven(x) / 9.9); }

int ToLines(int y) { return y / 18; }

TDotMatrixGeometry DotMatrixGeometry(const ModelPageRecord& page, const TDotMatrixLayout& layout) {
  TDotMatrixGeometry g;
  g.pageLines = layout.formLines - 1;
  g.pageColumns = layout.pageColumns;
  g.headerLines = layout.headerLines;
  g.rowsPerPage = page.RIGHIDOC;
  g.rowLines = page.NrRighe;
  g.scale = HorizontalScaleOf(page.CPI);
  g.detailEnabled = page.NrRighe != 0;
  g.detailLines = qMax(page.NrRighe, 1);
  // Without detail rows the header takes the whole page, so the footer below comes out at 0 lines
  // and is disabled.
  if (!g.detailEnabled) g.headerLines = g.pageLines;
  g.headerLines = qMin(g.headerLines, g.pageLines);
  // For instance 71 page lines less 6 of header and 25 rows of one line leave 40.
  g.footerLines = g.pageLines - g.headerLines - page.NrRighe * page.RIGHIDOC;
  g.footerEnabled = g.footerLines > 0;
  if (!g.footerEnabled) g.footerLines = 0;
  g.pageLength = g.headerLines == 0 ? g.pageLines + 1 : g.pageLines;
  return g;
}

int DotMatrixSectionLine(const QString& section, int top, const TDotMatrixGeometry& geometry) {
  const int line = ToLines(top);
  if (section == QLatin1String("R")) return line - geometry.headerLines;
  if (section == QLatin1String("P")) {
    // The body holds RIGHIDOC rows of NrRighe lines: footer fields of rows
    // taller than one line start below all of them.
    const int body = geometry.rowLines > 1 ? geometry.rowLines * geometry.rowsPerPage : geometry.rowsPerPage;
    return line - geometry.headerLines - body;
  }
  return line;
}

TTextPlace DotMatrixPlace(const ModelFieldRecord& field, bool dueDate, const TDotMatrixGeometry& geometry) {
  TTextPlace place;
  place.column = ToColumns(RoundHalfEven(field.Left * geometry.scale));
  place.line = DotMatrixSectionLine(field.Sez, field.Top, geometry);
  place.width = dueDate ? field.Lunghezza : ToColumns(field.Width);
  place.height = dueDate ? field.Righe : qMax(field.Righe, 1);
  return place;
}

}  // namespace crv
