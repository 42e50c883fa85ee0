/*
 * Creates the print setup, then registers a grid print handler that uses a new TAutoGroup for each
 * print.
 */
#include "printing/windows/printing_startup.h"

#include "framework/grid_print_hook.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/print_setup_window.h"

namespace crv {

void InstallPrinting() {
  CreatePrintSetup();
  SetGridPrintHandler([](TDBGrid& grid, const QString& title) {
    TAutoGroup report;
    return report.PrintGrid(grid, title);
  });
}

}  // namespace crv
