#pragma once
// The banded page report. A report is a set of bands, each a list of cells
// placed in report units (96 to the inch); a run walks its source row by row
// and records the pages in a page store, which the preview, the printer and
// the PDF writer replay.
//
// Print order on a page: page header, its column-title child, the group
// header (repeated at the top of each page while a group runs) with its
// detail child and spacer, the detail rows, the group footer, the summary
// at the end, and the page footer at the foot of every page.
//
// Data order: a row is fetched before the page that holds it starts, and a
// row that does not fit is fetched before the next page starts (prints that
// number or mark rows as they come rely on it).
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/outcome.h"
#include "printing/engine/page_store.h"
#include "printing/engine/rect_index.h"
#include "printing/engine/report_fonts.h"
#include "printing/engine/report_source.h"

namespace crv {

class TBandReport;

enum class TCellKind { Label, Data, Total, Rule, Computed, Picture };
enum class TTotalKind { Sum, Average, Count };
enum TFrameSide { kFrameTop = 1, kFrameLeft = 2, kFrameRight = 4, kFrameBottom = 8 };

// A whole cell's text that did not fit its room and was left out; `over`
// names the cell whose text it would have stood over, when its room held
// it (empty when the room itself was too small).
struct TCellOverflow {
  QString cell;
  QString text;
  QString over;
};

// What a cell prints this time; its print hook may change any of it.
struct TCellPrint {
  QString text;
  TReportFont font;
  QColor color;
  QColor background;   // invalid: transparent
  QColor bottomLine;   // invalid: none
};

struct TReportCell {
  TCellKind kind = TCellKind::Label;
  QString name;
  QRectF rect;             // inside the band, units
  QString text;            // Label: the caption; Total of kind Count: the prefix
  QString field;           // Data, Total
  QString format;          // number format of Data and Total
  int alignment = Qt::AlignLeft | Qt::AlignVCenter;
  TReportFont font;
  QColor color = Qt::black;  // text colour; the fill of a Rule
  QColor background;         // invalid: transparent
  bool autoSize = false;     // grows to its text instead of cutting it
  bool wordWrap = false;     // grows downwards, broken into lines at blanks
  bool visible = true;
  // Frame lines on the sides of the printed rectangle (TFrameSide bits).
  int frame = 0;
  double frameWidth = 1;
  QColor frameColor = Qt::black;
  // Picture: the file's bytes, scaled to the rectangle when stretch is set.
  QByteArray picture;
  bool stretch = false;
  // Total
  TTotalKind total = TTotalKind::Sum;
  bool resetAfterPrint = false;  // a group total: back to zero once printed
  // Computed: the text asked at print time (page numbers, titles, dates).
  std::function<QString()> compute;
  // Runs as the cell prints.
  std::function<void(const TReportCell& cell, TCellPrint& print)> onPrint;
  // A whole cell's text prints whole or not at all. It stands at its
  // alignment in rect and grows out of it only into `room` (band units,
  // around rect): sideways on the side away from its anchor, downwards line
  // by line when it wraps. Blanks around it give way first; a text the room
  // cannot hold, or that would stand over another whole cell's text on the
  // page, prints nothing and is listed in the run's overflows.
  bool whole = false;
  QRectF room;
  // A whole cell whose text, this time, may rather be cut visibly (ending
  // in "...") to what its room holds than be left out (a description).
  std::function<bool()> cutsVisibly;

  // Accumulator of a Total cell.
  double sum = 0;
  qint64 count = 0;
  QString TotalText() const;
};

struct TReportBand {
  explicit TReportBand(QString bandName = {}) : name(std::move(bandName)) {}
  QString name;
  bool enabled = true;
  double height = 0;
  QColor color;  // background across the band; invalid: transparent
  std::vector<TReportCell> cells;
  // Runs before the band prints; print = false skips it this time.
  std::function<void(TReportBand& band, bool& print)> beforePrint;

  TReportCell& Add(const TReportCell& cell) {
    cells.push_back(cell);
    return cells.back();
  }
  TReportCell* Find(const QString& name);
  bool Prints() const { return enabled && height > 0; }
};

struct TPaper {
  QSizeF size;            // units
  double left = 0, right = 0, top = 0, bottom = 0;  // margins, units
  bool continuous = false;
  double BandWidth() const { return size.width() - left - right; }
};

// 0 A4, 1 A4 landscape, 2-5 continuous forms 9x11, 15x11, 9x12, 15x12 in.
TPaper PaperOfType(int paperType);

class TBandReport {
 public:
  TPaper paper = PaperOfType(0);
  // Cells placed on the page itself, from the paper's top left corner,
  // printed first on every page (behind the bands).
  TReportBand page{QStringLiteral("Page")};
  TReportBand header{QStringLiteral("Header")};
  TReportBand columnHeader{QStringLiteral("TitDetail")};
  TReportBand groupHeader{QStringLiteral("TitGroup")};
  TReportBand groupDetail{QStringLiteral("DetailGroup")};
  TReportBand spacer{QStringLiteral("Spazio")};
  TReportBand detail{QStringLiteral("Detail")};
  TReportBand groupFooter{QStringLiteral("GroupFooter")};
  TReportBand summary{QStringLiteral("Summary")};
  TReportBand footer{QStringLiteral("Footer")};
  QString groupField;              // empty: no groups
  bool footerOnLastPage = true;
  // Detail rows a page holds (0: as many as fit): a new page starts after
  // that many, and the layout promises they fit.
  int rowsPerPage = 0;
  QString title;                   // the page store's title

  // Page numbers: a counter from 1 per run; the printed number adds the
  // offset, and "/suffix" when a suffix is given.
  int pageOffset = 0;
  QString pageSuffix;
  int PageNumber() const { return page_; }
  QString PrintedPageNumber() const;

  // Events. onBeforeRun runs first in every run, so a report that runs
  // again (preview, then print) starts from its first state.
  std::function<void(TBandReport&)> onBeforeRun, onStartPage, onEndPage, onAfterRun;

  // The next detail row starts a new page.
  void RequestNewPage() { newPageRequested_ = true; }

  // Runs the report over the source into the store; the pages produced.
  // Failures come from the events (an exception of a hook) only.
  Outcome Run(TReportSource& source, TPageStore& store);
  int PagesProduced() const { return page_; }

  // The texts of whole cells (TReportCell::room) the last run left out,
  // the first of each cell, in the order met.
  const std::vector<TCellOverflow>& Overflows() const { return overflows_; }

  std::vector<TReportBand*> Bands();

 private:
  void StartPage();
  void EndPage(bool last);
  void EnsureRoom(double height);
  void PrintBand(TReportBand& band);
  void PrintCells(TReportBand& band, double left, double top);
  void PlaceWhole(const TReportCell& cell, const TCellPrint& print, const QRectF& box, const QRectF& room);
  void AddFrame(const TReportCell& cell, const QRectF& rect);
  void PrintGroupHead();
  void Accumulate();
  void ResetGroupTotals();
  double BodyBottom() const;

  TReportSource* source_ = nullptr;
  TPageStore* store_ = nullptr;
  TReportPage* current_ = nullptr;
  double y_ = 0;
  int page_ = 0;
  bool pageOpen_ = false;
  bool pageFresh_ = false;  // nothing printed yet below the page head
  bool inGroup_ = false;
  bool newPageRequested_ = false;
  int rowsOnPage_ = 0;
  std::vector<TCellOverflow> overflows_;
  TRectIndex inked_;  // the whole cells' texts on the current page, by their place in inkedCells_
  QStringList inkedCells_;
};

}  // namespace crv
