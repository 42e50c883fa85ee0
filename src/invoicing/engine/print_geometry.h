#pragma once
// Where a model's page, bands and fields land when a document prints: on a
// page printer in design pixels (96 to the inch), on a dot-matrix printer
// in lines and character columns (cells of 9.9 x 18 design pixels).
#include <QString>

#include "invoicing/engine/model_records.h"
#include "invoicing/engine/model_settings.h"

namespace crv {

// The pitch factor of CPI 0..4: 1.0, 1.2, 1.5, 1.7, 2.0 (1.0 otherwise).
double HorizontalScaleOf(int cpi);

// ---- page printer

struct TLaserGeometry {
  bool a4 = true;               // A4 paper; otherwise a custom paper of the size below
  double paperWidthMm = 210;    // LARGHEZZA x scale
  double paperHeightMm = 297;   // ALTEZZA
  int marginLeft = 0, marginTop = 0;  // pixels
  int header = 0;               // band heights, pixels
  int detail = 0;
  int footer = 0;
  int corpo = 0;                // the body in millimetres (recomputed for AGHI 1)
  double scale = 1.0;           // HorizontalScale: only a dot-matrix layout (AGHI 1) is scaled
  bool dotMatrixLayout = false; // AGHI 1: Courier New 10, no pictures, rows of 16 pixels per line
};
TLaserGeometry LaserGeometry(const ModelPageRecord& page);

// The left of an element in its band: Left x scale, halves to even;
// pictures are not scaled.
int LaserElementLeft(const ModelFieldRecord& field, const TLaserGeometry& geometry);
// The top of an element inside the band of its section ("T", "R", "P");
// on a dot-matrix layout lowered to a whole detail row.
int LaserSectionTop(const QString& section, int top, const ModelPageRecord& page, const TLaserGeometry& geometry);
// Pages of a document of `rows` detail rows, RIGHIDOC to a page: at least
// one, so that a document without rows still reaches its last page.
int LaserPageCount(int rows, int rowsPerPage);

// ---- dot-matrix printer

// round(round(x) / 9.9) and y div 18.
int ToColumns(double x);
int ToLines(int y);

struct TDotMatrixGeometry {
  int pageLines = 71;     // ALTEZZA - 1
  int pageColumns = 136;
  int headerLines = 6;
  bool detailEnabled = true;
  int detailLines = 1;
  bool footerEnabled = true;
  int footerLines = 40;
  int pageLength = 71;    // what the text engine gets: one more when there is no header
  int rowsPerPage = 25;   // RIGHIDOC
  int rowLines = 1;       // NrRighe
  double scale = 1.0;
};
// The page record as the AGHIDIRETTA settings left it, and their geometry.
TDotMatrixGeometry DotMatrixGeometry(const ModelPageRecord& page, const TDotMatrixLayout& layout);

// A text element of a dot-matrix model inside its band.
struct TTextPlace {
  int line = 0;
  int column = 0;
  int width = 0;
  int height = 1;
};
// Due-date fields take their width from Lunghezza and their height from
// Righe; every other element from Width and max(Righe, 1).
TTextPlace DotMatrixPlace(const ModelFieldRecord& field, bool dueDate, const TDotMatrixGeometry& geometry);
// The line of a page position inside the band of a section.
int DotMatrixSectionLine(const QString& section, int top, const TDotMatrixGeometry& geometry);

}  // namespace crv
