#pragma once
// The layout of a grid printed as a report: one printed column per grid
// column up to the first hidden one, group columns ("GRP" in the field
// name), totals by the field's tag (100 sum, 101 average, 102 count, 103
// running total, 104 sum carried to the page foot), a page header with the
// company block and three title lines, and the directives a row may carry
// ("@NEWPAGE", "@TITLE text", "@SUBTITLE1 text", "@SUBTITLE2 text").
// The windows turn a grid into TGridReportColumn values; everything else is
// here, without widgets.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "printing/engine/band_report.h"

namespace crv {

struct TGridReportColumn {
  QString field;
  QString title;
  int displayWidth = 10;    // characters
  int width = 64;           // screen pixels (= report units)
  bool hidden = false;
  int alignment = Qt::AlignLeft | Qt::AlignVCenter;
  int titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  TReportFont titleFont;
  TReportFont dataFont;
  QColor color = Qt::white;  // the column's background
  int tag = 0;
  QString format;            // number format of the values
};

// The company block of the page header (the registry row of the company).
struct TCompanyBlock {
  QString name, address, postcode, town, province, vatNumber, taxCode;
  // "postcode town (PR)", each piece only when known: a company whose
  // registry is still empty prints no stray brackets.
  QString CityLine() const;
};

struct TGridReportSetup {
  QString title;  // up to three lines separated by "\r"
  std::vector<TGridReportColumn> columns;
  TCompanyBlock company;
  bool companyChoiceActive = false;  // the block stays empty
  int paperType = 0;
  bool colour = true;        // "a colori"
  bool easyReading = false;  // "lettura facilitata": zebra rows, transparent cells
  bool printDate = false;
  QDateTime now;
  int firstPageOffset = 0;
  int gridFontHeight = 11;   // pixels of the grid's font
  // A styled source grid: its row height and per-cell look.
  bool sourceGrid = false;
  int rowHeight = 0;         // fixed detail height; 0: gridRowHeight + 1
  int gridRowHeight = 0;
  // The grid's own cell look (text, font, colours) of the row at hand: its
  // text always applies; font and colours only for a styled source grid.
  std::function<void(const QString& field, TCellPrint& look)> cellLook;
  QColor zebraColour = QColor(0xEF, 0xFB, 0xFE);
};

class TGridReport {
 public:
  explicit TGridReport(const TGridReportSetup& setup);
  // The cells' hooks refer to this object: it stays where it was made.
  TGridReport(const TGridReport&) = delete;
  TGridReport& operator=(const TGridReport&) = delete;

  TBandReport report;
  // The width factor applied to widths and font sizes (0: none).
  double Factor() const { return factor_; }
  int Scale(double q) const;
  // The printed columns (the first hidden one and all after it left out).
  int ColumnCount() const { return columnCount_; }
  bool Grouped() const { return !report.groupField.isEmpty(); }
  const QStringList& CurrentTitles() const { return titles_; }

  Outcome Run(TReportSource& source, TPageStore& store) { return report.Run(source, store); }

  // A row's value that is a directive; true when it was one (print empty).
  bool ApplyDirective(const QString& value);

 private:
  void BuildHeader();
  void BuildColumns();
  void BuildSeparators();

  TGridReportSetup setup_;
  QStringList startTitles_, titles_;
  double factor_ = 0;
  bool continuous_ = false;
  int columnCount_ = 0;
  int groupColumns_ = 0;
  int dw_ = 0, gdw_ = 0;
  double gx_ = 3;
  double detailHeight_ = 0, dataHeight_ = 0;
  int zebraRow_ = 0;
  TReportFont baseFont_;
};

// "ddd dd mmm yyyy HH:mm" with Italian day and month names.
QString PrintDateText(const QDateTime& when);

// The format an amount column prints with: the column's own when it groups
// the thousands, else the printed books' ("#,##0.00"), with the column's
// decimals and its sections for zero and negatives kept.
QString GroupedAmountFormat(const QString& format);

// The text lines of a title split at carriage returns, trimmed, three lines.
QStringList TitleLines(const QString& title);

}  // namespace crv
