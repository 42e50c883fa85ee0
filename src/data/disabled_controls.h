#pragma once
// DisabledControls: a dataset's controls stay quiet while the scope lives
// (grids and edits do not follow each step of a walk or a bulk load) and
// hear once at the end; they are enabled again on every way out, exceptions
// included.
//
// With RestorePosition the cursor goes back, at the end, to the record it
// was on when the scope began, unless Keep() says that the new position
// stands (a search that found its record). A walk that fails halfway leaves
// the cursor where it was, too.
//
//   DisabledControls quiet(table, DisabledControls::RestorePosition);
//   if (table.Locate("COD", code)) quiet.Keep();
#include "data/dataset.h"

namespace crv {

class DisabledControls {
 public:
  enum Position { KeepPosition, RestorePosition };

  explicit DisabledControls(TDataSet& dataSet, Position position = KeepPosition);
  ~DisabledControls();
  DisabledControls(const DisabledControls&) = delete;
  DisabledControls& operator=(const DisabledControls&) = delete;

  // The position reached stands: no restore at the end.
  void Keep() { restore_ = false; }
  // The record the scope began on (no bookmark on an empty or closed dataset).
  const TBookmark& Mark() const { return mark_; }

 private:
  void GoBack() noexcept;

  TDataSet& dataSet_;
  TBookmark mark_;
  bool restore_;
};

}  // namespace crv
