#pragma once
// TAutoGroup: any data grid printed as a report. It asks the print options
// (unless the caller chose them already or gave a PDF file name), turns the
// grid into the report's column model and sends the pages to the dot-matrix
// report, the preview, a PDF file or the printer, in that order of
// precedence.
#include <QString>
#include <functional>

#include "printing/engine/grid_report.h"

namespace crv {

class TDBGrid;

class TAutoGroup {
 public:
  TAutoGroup() = default;
  TAutoGroup(const TAutoGroup&) = delete;
  TAutoGroup& operator=(const TAutoGroup&) = delete;

  // Set by callers before PrintGrid.
  int FirstPageOffset = 0;     // added to every printed page number
  QString PdfFileName;         // a silent PDF: no options asked, not opened; emptied after
  TDBGrid* SourceGrid = nullptr;  // the styled grid whose row height and cell look the report takes
  TDBGrid*& RowHeightGrid = SourceGrid;  // the name some prints use for it
  int RowHeight = 0;           // with SourceGrid: fixed detail height (0: the grid's + 1)
  // Lets a caller switch bands off (e.g. the summary) before the run.
  std::function<void(TBandReport& report)> Customize;
  // Read after PrintGrid: pages the page-printer run produced.
  int PagesPrinted = 0;
  // Read after PrintGrid: pages that reached the printer, the port or the
  // file; a preview counts only the pages printed from it (a definitive
  // print stores only what went out).
  int PagesOut = 0;

  // Prints the grid under the title (up to three lines separated by "\r").
  // False when the options were cancelled or the output failed (the
  // operator has been told why); then PagesPrinted is 0.
  bool PrintGrid(TDBGrid& grid, const QString& title);

  // The width factor of the last layout applied to a width or a font size.
  int Scale(double value) const;

 private:
  double factor_ = 0;
  bool continuous_ = false;
};

// The column model of a grid: its columns in view order, fonts, colours,
// widths and the fields' tags and formats.
std::vector<TGridReportColumn> GridReportColumns(TDBGrid& grid);
// The company block of the current company (empty while a company is
// being chosen).
TCompanyBlock CurrentCompanyBlock();

}  // namespace crv
