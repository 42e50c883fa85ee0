/*
 * Runs an external program and blocks until it ends, through an installed starter or, without one,
 * through QProcess. The busy cursor hook, when installed, is called on both sides of the wait.
 */
#include "data/program_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace crv {

namespace {

// The local static is built on first use, so a starter can be installed at any point of start-up.
ProgramStarter& Installed() {
  static ProgramStarter starter;
  return starter;
}

bool StartAndWait(const QString& folder, const QString& program) {
  const QString local = QDir(folder).filePath(program);
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  // A copy in the folder wins; otherwise the bare name is left to the system's search.
  process.start(QFileInfo(local).isFile() ? local : program, QStringList());
  if (!process.waitForStarted(30000)) return false;
  // The default limit of 30 seconds would let the QProcess destructor kill a program still
  // running. The exit code is not looked at: true means started.
  process.waitForFinished(-1);
  return true;
}

}  // namespace

void InstallProgramStarter(ProgramStarter starter) { Installed() = std::move(starter); }

namespace {
std::function<void(bool)>& BusyCursor() {
  static std::function<void(bool)> hook;
  return hook;
}
}  // namespace

void InstallBusyCursor(std::function<void(bool)> hook) { BusyCursor() = std::move(hook); }

bool RunProgramAndWait(const QString& folder, const QString& program) {
  if (BusyCursor()) BusyCursor()(true);
  const bool started = Installed() ? Installed()(folder, program) : StartAndWait(folder, program);
  if (BusyCursor()) BusyCursor()(false);
  return started;
}

}  // namespace crv
