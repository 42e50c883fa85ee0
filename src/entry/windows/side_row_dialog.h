#pragma once
#include <functional>

#include "entry/windows/side_dialog.h"
#include "framework/row_grid_dialog.h"

namespace crv {

class TMemDataSet;

// A document's side dialog over rows (due dates, payments, reversals): the
// row-grid dialog with the side dialog's flags and the state its events
// look at.
class TSideRowDialog : public TRowGridDialog, public TSideDialog {
 public:
  using TRowGridDialog::TRowGridDialog;

 protected:
  // Shows the dialog modally. A cancel gives a change's rows and fields
  // back (then recount) and false; an OK confirms the dialog, to be saved,
  // with the journal to rebuild when a field changed.
  bool RunModal(bool editing, TMemDataSet& rows, TMemDataSet& kept, const std::function<void()>& recount);

  bool editing_ = false;    // opened for a change
  bool showing_ = false;    // on screen
  bool computing_ = false;  // fields set by the code, not by the operator
};

}  // namespace crv
