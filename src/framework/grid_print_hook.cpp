/*
 * Holds the single print handler of the process and forwards grid prints to it. Setting a handler
 * replaces the previous one, and an empty one makes printing unavailable.
 */
#include "framework/grid_print_hook.h"

namespace crv {

namespace {
// A local static is built on first use, so installing a handler does not depend on the
// initialisation order of other globals.
GridPrintHandler& Handler() {
  static GridPrintHandler handler;
  return handler;
}
}  // namespace

void SetGridPrintHandler(GridPrintHandler handler) { Handler() = std::move(handler); }

bool GridPrintAvailable() { return static_cast<bool>(Handler()); }

bool PrintGridReport(TDBGrid& grid, const QString& title) {
  if (!Handler()) return false;
  return Handler()(grid, title);
}

}  // namespace crv
