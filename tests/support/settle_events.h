#pragma once

#include <QCoreApplication>

namespace crv::testing {

// Lets the calls a window queued (a deferred exit, a focus move) run.
inline void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace crv::testing
