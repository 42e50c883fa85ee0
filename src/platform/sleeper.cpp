/*
 * Sends each positive wait to the installed sleeper, or puts the calling thread to sleep when none
 * is installed.
 */
#include "platform/sleeper.h"

#include <QThread>

namespace crv {

namespace {
Sleeper* installed = nullptr;
}

void InstallSleeper(Sleeper* sleeper) { installed = sleeper; }

void PauseMs(int milliseconds) {
  if (milliseconds <= 0) return;
  if (installed) {
    installed->Sleep(milliseconds);
    return;
  }
  QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace crv
