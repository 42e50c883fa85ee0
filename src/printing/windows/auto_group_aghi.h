#pragma once
// TAutoGroupAghi: a grid printed as a text report on the dot-matrix
// printer, with the print options as they stand (port, print type, lines,
// range, copies); with Preview set the pages show in the text preview.
#include <QString>
#include <functional>
#include <vector>

#include "printing/engine/text_report.h"

namespace crv {

class TDBGrid;

class TAutoGroupAghi {
 public:
  bool PrintGrid(TDBGrid& grid, const QString& title);
  int PagesPrinted = 0;
  // The text preview (replaceable by tests).
  std::function<void(const std::vector<TTextPage>& pages, const QString& title)> ShowPreview;
};

}  // namespace crv
