#pragma once
#include "common/outcome.h"

namespace crv {

// The window's side of an engine's or the storage's outcome: a failure with
// a text is shown in the error box, a failure without one stays silent.
// True on success.
bool ShowOnFailure(const Outcome& outcome);

}  // namespace crv
