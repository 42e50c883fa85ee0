/*
 * Judges from the environment whether the display is remote, and waits without freezing the
 * program's windows.
 */
#include "common/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace crv {

bool IsRemoteSession() {
  if (qEnvironmentVariableIsSet("XRDP_SESSION") || qEnvironmentVariableIsSet("SSH_CONNECTION")) return true;
  const QString display = qEnvironmentVariable("DISPLAY");
  const qsizetype colon = display.indexOf(':');
  // ":0" has its colon at 0 and counts as local, while "host:10" is remote.
  return colon > 0 && display.left(colon) != "unix";
}

void WaitMs(int ms) {
  QElapsedTimer timer;
  timer.start();
  for (qint64 left; (left = ms - timer.elapsed()) > 0;) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, int(left));
    // Sleeps of 5 ms at most keep event handling prompt.
    QThread::msleep(qMin<qint64>(left, 5));
  }
}

}  // namespace crv
