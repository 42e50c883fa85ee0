/*
 * Shows the row dialog modally and turns the operator's answer into the flags the owning window
 * reads.
 */
#include "entry/windows/side_row_dialog.h"

#include "framework/ruzev_conf.h"

namespace crv {

bool TSideRowDialog::RunModal(bool editing, TMemDataSet& rows, TMemDataSet& kept,
                              const std::function<void()>& recount) {
  showing_ = true;
  const bool ok = ShowModal() == mrOk;
  showing_ = false;
  editing_ = false;
  SetStatus(sfNORMAL);
  if (!ok) {
    if (editing) {
      computing_ = true;
      PutBack(rows, kept);
      computing_ = false;
      recount();
    }
    // A cancel leaves confirmed_ and toSave_ as an earlier OK set them.
    journalAffected_ = false;
    return false;
  }
  confirmed_ = true;
  toSave_ = true;
  journalAffected_ = Config->NrChangeNormal() > 0;
  return true;
}

}  // namespace crv
