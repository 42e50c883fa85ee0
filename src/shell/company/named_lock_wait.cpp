#include "shell/company/named_lock_wait.h"

#include <QCoreApplication>

#include "framework/progress.h"
#include "data/named_lock.h"
#include "platform/sleeper.h"

namespace crv {

bool WaitForNamedLockCancellable(const QString& name, HeldFile& handle, bool inDataRoot,
                                 const QString& waitTitle, int attempts, int pauseMs) {
  if (AcquireNamedLock(name, handle, inDataRoot)) return true;
  // A job that already shows the progress window keeps it; its Esc still
  // reaches us through the steps below.
  const bool ownWindow = !ProgressIsOpen();
  if (ownWindow) {
    ProgressOpen(waitTitle, attempts);
    ProgressSetEscEnabled(true);
  }
  bool taken = false;
  for (int i = 1; i < attempts && !taken; ++i) {
    PauseMs(pauseMs);
    QCoreApplication::processEvents();
    ProgressStep();
    if (ProgressInterrupted()) break;
    taken = AcquireNamedLock(name, handle, inDataRoot);
  }
  if (ownWindow) ProgressClose();
  return taken;
}

}  // namespace crv
