#pragma once
// The text report: the same bands as the page report in character cells,
// for dot-matrix printers. A page is a number of lines; bands are whole
// lines; cells sit at a column with a width in characters. The pages are
// kept as text (the text preview shows them) and sent to a port with a form
// feed after each page. Text attributes go out as the printer's control
// sequences: bold ESC E ESC G / ESC F ESC H, oblique ESC 4 / ESC 5,
// underline ESC - 1 / ESC - 0.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/outcome.h"
#include "printing/engine/band_report.h"
#include "printing/engine/report_source.h"

namespace crv {

struct TTextCell {
  TCellKind kind = TCellKind::Label;
  QString name;
  int row = 0;        // line inside the band
  int column = 0;
  int width = 0;      // characters; the text is cut to it unless autoSize
  bool alignRight = false;
  bool alignCenter = false;
  bool autoSize = false;
  bool bold = false, italic = false, underline = false;
  QString text;       // Label; the prefix of a Count total
  QString field;      // Data, Total
  QString format;
  TTotalKind total = TTotalKind::Sum;
  bool resetAfterPrint = false;
  bool visible = true;
  std::function<QString()> compute;
  // Before the cell prints: may change the text; `print` false leaves the
  // cell out.
  std::function<void(const TTextCell& cell, QString& text, bool& print)> beforePrint;
  // A whole cell's text prints whole or not at all, as on the page report
  // (TReportCell::whole): at its alignment in its width, growing into the
  // room's columns on the side away from its anchor; a wrapping cell breaks
  // it into lines of the room's width, down the room's lines. Blanks around
  // it give way first; a text the room cannot hold, or that would stand
  // over another whole cell's text on the page, prints nothing and is
  // listed in the run's overflows.
  bool whole = false;
  int roomColumn = 0, roomWidth = 0, roomLines = 0;
  // A whole cell whose text, this time, may rather be cut visibly (ending
  // in "...") to what its room holds than be left out (a description).
  std::function<bool()> cutsVisibly;
  bool wrap = false;

  double sum = 0;
  qint64 count = 0;
};

struct TTextBand {
  explicit TTextBand(QString bandName = {}) : name(std::move(bandName)) {}
  QString name;
  bool enabled = true;
  int lines = 0;
  std::vector<TTextCell> cells;
  TTextCell& Add(const TTextCell& cell) {
    cells.push_back(cell);
    return cells.back();
  }
  TTextCell* Find(const QString& cellName);
  bool Prints() const { return enabled && lines > 0; }
};

struct TTextPage {
  QStringList lines;  // as shown
  QStringList raw;    // with the attribute codes, as sent
  // What the bands placed, composed into the lines when the page ends.
  struct Segment {
    int line, column;
    QString text;
    QString on, off;  // the attribute codes around it
  };
  std::vector<Segment> segments;
};

class TTextReport {
 public:
  int pageLength = 27;   // lines
  int pageWidth = 80;    // characters, 80-255
  int marginLeft = 0;    // blank columns before every cell
  int marginTop = 0;     // blank lines above the page header
  bool footerOnLastPage = false;
  bool newPagePerGroup = false;
  QString groupField;
  QString title;

  TTextBand header{QStringLiteral("Header")};
  TTextBand groupHeader{QStringLiteral("TitGroup")};
  TTextBand detail{QStringLiteral("Detail")};
  TTextBand groupFooter{QStringLiteral("GroupFooter")};
  TTextBand summary{QStringLiteral("Summary")};
  TTextBand footer{QStringLiteral("Footer")};

  std::function<void(TTextReport&)> onBeforeRun;

  int PageNumber() const { return int(pages_.size()); }
  // The row being printed starts on a new page (a directive in a field).
  void NewPageNow() { newPageNow_ = true; }

  Outcome Run(TReportSource& source);
  const std::vector<TTextPage>& Pages() const { return pages_; }
  // The texts of whole cells the last run left out, the first of each cell.
  const std::vector<TCellOverflow>& Overflows() const { return overflows_; }
  QString PageText(int index) const;

  // The bytes for the port: the selected pages (from/to 1-based; the range
  // applies only when both are at least 1), `copies` times, each page's
  // lines ended by CR LF and the page by a form feed; code page 850.
  QByteArray PortBytes(int fromPage, int toPage, int copies) const;

  std::vector<TTextBand*> Bands();

 private:
  void StartPage();
  void EndPage(bool last);
  bool PrintBand(TTextBand& band);
  void PlaceWhole(const TTextCell& cell, const QString& text, const QString& on, const QString& off);
  void Compose(TTextPage& page) const;
  int BodyEnd() const;

  TReportSource* source_ = nullptr;
  std::vector<TTextPage> pages_;
  int line_ = 0;
  int bodyStart_ = 0;  // the first line below the page's heading bands
  bool pageOpen_ = false;
  bool newPageNow_ = false;
  std::vector<TCellOverflow> overflows_;
  TRectIndex inked_{8};  // the whole cells' texts on the current page, in columns and lines, by their place in inkedCells_
  QStringList inkedCells_;
};

// The bytes of text pages for a port (see TTextReport::PortBytes).
QByteArray TextPortBytes(const std::vector<TTextPage>& pages, int fromPage, int toPage, int copies);

// Pages as text joined the way the preview saves them.
QString TextPagesAsFile(const std::vector<TTextPage>& pages);

}  // namespace crv
