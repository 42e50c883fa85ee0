#pragma once
#include <functional>

#include <QString>

namespace crv {

class TDBGrid;

// Printing a grid as a report. The report engine sits above the framework
// (src/printing/windows) and installs its grid print here at start-up, so
// list windows and dialogs of any area print their grids without linking it.
using GridPrintHandler = std::function<bool(TDBGrid& grid, const QString& title)>;

void SetGridPrintHandler(GridPrintHandler handler);
bool GridPrintAvailable();

// Prints the grid under the title (lines separated by "\r"). False when no
// report engine is installed or the print did not complete (the engine has
// already told the operator why).
bool PrintGridReport(TDBGrid& grid, const QString& title);

}  // namespace crv
