#pragma once
// The page store: the pages of one report run, recorded once and replayed
// on the preview, the printer and the PDF writer, and saved in our own file
// format so that a print can be loaded back and printed again.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "common/outcome.h"
#include "printing/engine/report_fonts.h"

namespace crv {

// Report units: 96 to the inch.
constexpr double kUnitsPerInch = 96.0;
constexpr double UnitsFromMm(double mm) { return mm * kUnitsPerInch / 25.4; }

struct TPageItem {
  enum Kind : quint8 { Text = 0, Box = 1, Picture = 2 };
  Kind kind = Text;
  QRectF rect;            // units, from the page's top left corner
  QString text;
  TReportFont font;
  QColor color = Qt::black;  // text colour, or the fill of a box
  QColor background;         // invalid: transparent
  int alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QColor bottomLine;         // invalid: none
  bool wrap = false;         // Text: broken into lines at blanks within the width
  QByteArray picture;        // Picture: the file's bytes (any format Qt reads)
  bool stretch = false;      // Picture: scaled to the rectangle, else at its own size
};

struct TReportPage {
  QSizeF size;            // units
  QList<TPageItem> items;
};

class TPageStore {
 public:
  QString Title;
  QList<TReportPage> Pages;

  int Count() const { return int(Pages.size()); }
  void Clear() { Pages.clear(); }
  // All text of a page, items in recorded order, one per line (tests and
  // searches read it).
  QString PageText(int index) const;

  // Written whole or not at all (a temporary name, then a rename).
  Outcome Save(const QString& path) const;
  // "Nome di file errato ..." for a file that is not a saved print.
  Outcome Load(const QString& path);
};

// The 0-based pages a range selects: from/to are 1-based, 0 meaning the
// first/last page; an empty list when the range holds no page.
QList<int> PagesInRange(int pageCount, int fromPage, int toPage);

}  // namespace crv
