#include "data/program_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

namespace crv {

namespace {

ProgramStarter& Installed() {
  static ProgramStarter starter;
  return starter;
}

bool StartAndWait(const QString& folder, const QString& program) {
  const QString local = QDir(folder).filePath(program);
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(QFileInfo(local).isFile() ? local : program, QStringList());
  if (!process.waitForStarted(30000)) return false;
  process.waitForFinished(-1);
  return true;
}

}  // namespace

void InstallProgramStarter(ProgramStarter starter) { Installed() = std::move(starter); }

bool RunProgramAndWait(const QString& folder, const QString& program) {
  const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (cursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool started = Installed() ? Installed()(folder, program) : StartAndWait(folder, program);
  if (cursor) QGuiApplication::restoreOverrideCursor();
  return started;
}

}  // namespace crv
