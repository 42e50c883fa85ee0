#pragma once
#include <QString>
#include <vector>

namespace crv {

// How a procedure of the dispatch table runs.
enum class DispatchKind {
  Window,           // a window hosted in the main window (registered factory)
  Dialog,           // a modal dialog (registered action)
  CompanyRegistry,  // the registry data of the current company (209)
  HistoryYear,      // the choice of a history year (668)
};

struct ProcedureDispatch {
  int number;
  DispatchKind kind;
  // The operator right checked first; empty for none.
  const char* right;
  // Handed to the window created; 0 for none.
  int openingParameter;
  // The main window's lists and panels are refreshed after the dialog.
  bool refreshAfter = false;
};

// Every procedure the main window's menus, buttons and keys run (toolbar
// commands excluded).
const std::vector<ProcedureDispatch>& DispatchTable();
// The entry of procedure n; nullptr when the table has none.
const ProcedureDispatch* FindDispatch(int n);

// Toolbar commands: 1-16 and 51-60 go to the window in front.
bool IsToolbarCommand(int n);

}  // namespace crv
