#include "printing/windows/printing_startup.h"

#include "framework/grid_print_hook.h"
#include "printing/windows/auto_group.h"

namespace crv {

void InstallPrinting() {
  SetGridPrintHandler([](TDBGrid& grid, const QString& title) {
    TAutoGroup report;
    return report.PrintGrid(grid, title);
  });
}

}  // namespace crv
