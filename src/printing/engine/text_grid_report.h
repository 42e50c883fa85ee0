#pragma once
// A grid as a text report for the dot-matrix printer: the page report's
// rules in character columns. All the grid's columns are candidates, hidden
// ones included; the width limit of the print type (135, 180, 255) leaves
// out the first column that does not fit and every one after it; group
// columns ("GRP") start a new page per group.
#include <QStringList>

#include "printing/engine/grid_report.h"
#include "printing/engine/text_report.h"

namespace crv {

struct TTextGridSetup {
  QString title;
  std::vector<TGridReportColumn> columns;
  TCompanyBlock company;
  bool companyChoiceActive = false;
  int printType = 0;    // 0 Normale, 1 Media, 2 Compressa
  int pageLength = 71;  // lines
};

int TextWidthLimit(int printType);

class TTextGridReport {
 public:
  explicit TTextGridReport(const TTextGridSetup& setup);
  TTextGridReport(const TTextGridReport&) = delete;
  TTextGridReport& operator=(const TTextGridReport&) = delete;

  TTextReport report;
  int ColumnCount() const { return columnCount_; }
  Outcome Run(TReportSource& source) { return report.Run(source); }

  // A field's value before it prints; true when it was a directive (the
  // field does not print and the row starts a new page).
  bool ApplyDirective(const QString& value);

 private:
  TTextGridSetup setup_;
  QStringList startTitles_, titles_;
  int columnCount_ = 0;
};

}  // namespace crv
