#pragma once
// The official-book page frame: the page of every book printed line by line
// (VAT registers, general journal). The owner describes its columns in a
// column list, hands over a row callback asked for every cell, and keeps
// some rows at the foot of each page for itself (carried totals,
// separators). The frame counts rows and pages, asks the callback row by
// row and cell by cell, and lays the pages out for the page printer, the
// PDF file or the dot-matrix printer.
//
// Column list: entries separated by ";", each "Title,Kind,Width,Align,Decimals":
// Kind "D" date, "#" number left blank when empty, "!" number always shown,
// anything else text; Align "L", "R", "C" (else the kind's default); Decimals
// as NrDecFromCode reads them. A trailing ";" adds one empty column.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "printing/engine/grid_report.h"
#include "printing/engine/page_store.h"
#include "printing/engine/text_report.h"

namespace crv {

class TMAdoConnection;
class TPagePainting;
class TPdfPageStream;

// Where a book printed on the frame goes, as the print options chose it:
// the dot-matrix port (lines per page) or the laser page (paper type); a
// laser book bound for a PDF keeps its 132 "-" lines as dashes. With a
// stream, the laser pages are painted into its file as they are laid out
// and none is kept.
struct TBookOutput {
  bool dotMatrix = false;
  int paperType = 0;
  int pageLength = 71;
  bool pdf = true;
  TPdfPageStream* stream = nullptr;
};

// What the frame tells the callback in State, and what the callback answers.
enum TRowState : int {
  rsFirstRow = 0,        // column 1 of the first data line of the report
  rsNextRow = 1,         // column 1 of any other data line
  rsNewPageRow = 2,      // column 1 of the first line of a page the frame started itself
  rsCell = 3,            // in: any other cell; out: the cell is supplied
  rsLineDone = 4,        // the line is complete
  rsFillPage = 5,        // footer rows now, then the rest of the page empty
  rsEndData = 6,         // footer rows now, then stop
  rsStop = 7,            // stop now; the line is not printed
  rsLastFooter = 8,      // footer rows now, for the last time
  rsLastFooterFill = 9,  // as 8, and fill the rest of the page
};

struct TRegisterColumn {
  QString Title;
  int Width = 0;      // characters
  int Decimals = 0;
  int Kind = 0;       // 0 text, 1 date, 2 number blank when empty, 3 number always shown
  Qt::Alignment Align = Qt::AlignLeft;
  int Left = 0;       // first character of the column
};

std::vector<TRegisterColumn> ParseColumnSpec(const QString& spec);

// The text of a cell: Blank prints nothing; a number column reads its text
// as an amount (the Italian rule: "1.234" is one thousand two hundred
// thirty-four) and prints it in fixed notation with the column's decimals
// and a decimal comma, never cut; any other column prints the text as it is.
QString FormatRegisterCell(const TRegisterColumn& column, const QString& value, bool blank);

// An amount as a number column prints it: "-1234,56", rounded half away
// from zero to `decimals` (0-4), no minus on what rounds to zero.
QString RegisterAmountText(Currency amount, int decimals);

// Page, Row (line on the page or footer row number), Column (from 1),
// Footer, Value (the cell's text: "0" in a number column, " " in any other
// when the owner leaves it), Text (a whole line), Blank, State.
using TRegisterRowEvent = std::function<void(int page, int row, int column, bool footer, QString& value,
                                             QString& text, bool& blank, int& state)>;

// One printed line: a whole-line text, or the texts of the columns.
struct TRegisterLine {
  QString text;
  QStringList cells;
  bool whole = false;
  bool IsEmpty() const { return !whole && cells.isEmpty(); }
};

struct TRegisterPage {
  int number = 0;  // the engine's page number, from 1
  std::vector<TRegisterLine> lines;
};

class TWinPRNREG {
 public:
  TWinPRNREG() = default;
  TWinPRNREG(const TWinPRNREG&) = delete;
  TWinPRNREG& operator=(const TWinPRNREG&) = delete;
  virtual ~TWinPRNREG() = default;

  // The header of every page.
  TCompanyBlock company;
  QString TITREG1, TITREG2, TITREG3;
  QString NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+0");
  QString PageSuffix;

  void PrepareLayout(const QString& title, int footerRows, const QString& columnSpec, TRegisterRowEvent callback,
                     bool laser);
  void RemoveColumns();
  // The last "+" field of NRPAGE as a number (0 when it is not one).
  int FirstPageOffset() const;
  QString PageNumberText(int enginePage) const;
  // "Partita iva:" with the VAT number, or "Cod.Fiscale:" with the tax code
  // when only that is known.
  QString TaxIdCaption() const;
  QString TaxIdValue() const;

  const std::vector<TRegisterColumn>& Columns() const { return columns_; }
  bool Laser() const { return laser_; }
  int RowsPerPage = 0;
  int FooterRows = 0;
  int RowsBeforeFooter = 0;
  int LastPageNumber = 0;
  // The pages the last run laid out.
  int PageCount = 0;
  // When set, the laser run hands each page over as soon as it is complete
  // and keeps none; false stops the run.
  std::function<bool(const TRegisterPage& page)> PageLaidOut;

  // The page engine's events. BeforePrint resets the counters; StartPage
  // opens a page; NeedData makes the next line (false: no more lines).
  void BeforePrint();
  virtual void StartPage();
  virtual bool NeedData(TRegisterLine& line);

  // Runs the frame with `rowsPerPage` lines per page and keeps the pages.
  // The page path asks a line before the page that holds it starts.
  virtual std::vector<TRegisterPage> Run(int rowsPerPage);
  // Run in short read transactions of the book's connection, one a page:
  // the rows of a page are read and laid out under one lock (taken and the
  // file checked once, not at every statement the callback runs), and the
  // lock is let go before the page is painted or the next one begins, so
  // another workstation's save never waits on a whole book.
  Outcome RunReading(TMAdoConnection& connection, int rowsPerPage, std::vector<TRegisterPage>* pages);

 protected:
  bool AskCells(TRegisterLine& line, int row, bool footer, int& state);
  // Between two pages, before the finished one is handed over: false stops
  // the run.
  bool PageFinished() { return !BetweenPages || BetweenPages(); }
  std::function<bool()> BetweenPages;

  std::vector<TRegisterColumn> columns_;
  TRegisterRowEvent callback_;
  bool laser_ = true;
  int PageNo = 0;
  bool PageCounted = false;
  int RowNo = 0;
  int FooterDone = 0;
  bool FillPage = false, EndAfterFooter = false, LastFooter = false, FooterClosed = false;
};

// The dot-matrix twin: the engine starts a page before it asks the page's
// first line (RowNo 0 at the page start) and feeds the form itself.
class TWinPRNREGaghi : public TWinPRNREG {
 public:
  void StartPage() override;
  bool NeedData(TRegisterLine& line) override;
  std::vector<TRegisterPage> Run(int rowsPerPage) override;

 private:
  bool FooterPending = false;
  bool newPage_ = false;  // the request asked the engine for a new page
};

// The laser layout of the frame's pages: A4 portrait (paper type 0) or
// landscape (1) or a continuous form (2-5), Courier 7 for the lines.
struct TRegisterPageLayout {
  TPaper paper = PaperOfType(0);
  double headerHeight = 160;
  double lineHeight = 16.032;  // 0.167 in
  TReportFont lineFont = TReportFont::Named(QStringLiteral("Courier New"), 7);
  TReportFont headFont = TReportFont::Named(QStringLiteral("Arial"), 7);
  double CharWidth() const;
  int RowsPerPage() const;
};
TRegisterPageLayout RegisterPageLayout(int paperType);

// The laser page of each of the frame's pages; `pdf` keeps the 132 "-"
// lines (on paper they print as 264 "_"). The frame's columns and titles
// are read when made: after the layout is prepared.
class TRegisterPageRenderer {
 public:
  TRegisterPageRenderer(const TWinPRNREG& frame, const TRegisterPageLayout& layout, bool pdf);
  TReportPage Render(const TRegisterPage& page) const;
  // Into a page used before: its items' room is kept.
  void RenderInto(const TRegisterPage& page, TReportPage* into) const;
  // Paints the page Render makes straight from the lines, with the same
  // painter calls, into a painting of PageSize().
  void Paint(const TRegisterPage& page, TPagePainting& painting) const;
  QSizeF PageSize() const { return layout_.paper.size; }

 private:
  // Hands the page's rules and texts to `sink` in the page's item order.
  template <typename Sink>
  void Lay(const TRegisterPage& page, Sink& sink) const;

  const TWinPRNREG& frame_;
  TRegisterPageLayout layout_;
  bool pdf_;
  double charWidth_;
  bool fixedPitch_;
  QString titles_;
};

// Pages of the frame into a page store.
void RenderRegisterPages(const TWinPRNREG& frame, const std::vector<TRegisterPage>& pages,
                         const TRegisterPageLayout& layout, bool pdf, TPageStore& store);

// The pages of a book printed on the frame, as its output takes them.
struct TRegisterBookPages {
  std::vector<TRegisterPage> pages;  // as laid out; none when streamed
  TPageStore store;                  // the laser pages; none when streamed
  std::vector<TTextPage> text;       // the dot-matrix pages
  int count = 0;                     // the pages laid out
  int Count() const { return count; }
};

// Lays a book out on the frame its output needs (the dot-matrix twin or the
// laser frame): `prepare` describes the layout, `layOut` runs it. Then the
// pages become dot-matrix text, laser pages in the store or, with the
// output's stream, pages painted into the PDF one by one as the run lays
// them out (a file that fails stops the run and is the failure).
using TRegisterBookPrepare = std::function<void(TWinPRNREG& frame, bool laser)>;
using TRegisterBookLayOut =
    std::function<Outcome(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages)>;
Outcome LayOutRegisterBook(const TBookOutput& output, const TRegisterBookPrepare& prepare,
                           const TRegisterBookLayOut& layOut, TRegisterBookPages* pages);

// A book printed on the frame straight into one PDF: `build` lays it out
// into the stream of `output` (*any: there was something to print), the
// file is put in place (on the disk first when `durable`: a definitive
// print marks its rows right after), then `store` records what the print
// marks, given the pages printed. *pages stays 0 unless all went well.
using TRegisterBookBuild = std::function<Outcome(const TBookOutput& output, TRegisterBookPages* pages, bool* any)>;
Outcome PrintRegisterBookPdf(const QString& pdfFile, bool durable, const TRegisterBookBuild& build,
                             const std::function<Outcome(int pagesPrinted)>& store, int* pages);

// Pages of the frame as dot-matrix text, 132 columns.
std::vector<TTextPage> RenderRegisterText(const TWinPRNREG& frame, const std::vector<TRegisterPage>& pages,
                                          int pageLength);

// The header lines of the dot-matrix page.
constexpr int kRegisterTextHeaderLines = 10;

}  // namespace crv
