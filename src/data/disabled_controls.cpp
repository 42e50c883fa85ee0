#include "data/disabled_controls.h"

namespace crv {

DisabledControls::DisabledControls(TDataSet& dataSet, Position position)
    : dataSet_(dataSet), restore_(position == RestorePosition) {
  if (restore_) mark_ = dataSet_.GetBookmark();
  dataSet_.DisableControls();
}

DisabledControls::~DisabledControls() {
  if (restore_) GoBack();
  dataSet_.EnableControls();
}

void DisabledControls::GoBack() noexcept {
  // Only from a quiet browse state: a pending edit is the caller's to post or
  // cancel, never something an unwinding scope decides.
  if (!mark_.isValid() || dataSet_.State() != dsBrowse) return;
  try {
    if (dataSet_.BookmarkValid(mark_) && dataSet_.CompareBookmarks(dataSet_.GetBookmark(), mark_) != 0)
      dataSet_.GotoBookmark(mark_);
  } catch (...) {
    // The record went meanwhile: the cursor stays where the work left it.
  }
}

}  // namespace crv
