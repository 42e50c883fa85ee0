#pragma once
#include <QString>

#include "platform/held_file.h"

namespace crv {

// Takes a named lock that another station holds only briefly: tries at
// once, then every pauseMs up to attempts times, showing the progress
// window titled waitTitle while it waits; Esc ends the wait. False when the
// lock was not taken.
bool WaitForNamedLockCancellable(const QString& name, HeldFile& handle, bool inDataRoot,
                                 const QString& waitTitle, int attempts, int pauseMs);

}  // namespace crv
