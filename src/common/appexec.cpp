/*
 * Turns the stored command line, parameters, folder and window state into one ProcessRequest and
 * hands it to the current launcher. The properties are set first; Execute then checks the folder,
 * starts the program and keeps the result in errNo_ and processId_. A folder that cannot be used
 * throws before anything starts, while a failed start throws with the text ErrorTextOf has for
 * errNo_.
 */
#include "common/appexec.h"

#include <QFileInfo>
#include <cerrno>

#include "common/appexec_launcher.h"
#include "common/folders.h"
#include "platform/paths.h"

namespace crv {

void TAppExec::SetExePath(const QString& path) {
  if (path == exePath_) return;
  QString p = path;
  const bool root = p == QLatin1String("\\") || p == QLatin1String("/") ||
                    (p.size() == 3 && p[1] == QLatin1Char(':'));
  // "C:\tax\" is kept as "C:\tax", but "C:\" stays whole: "C:" alone would mean the drive's
  // current folder.
  if (!root && (p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/')))) p.chop(1);
  exePath_ = p;
}

void TAppExec::SetWindowState(TAppWindowState state) {
  if (state == windowState_) return;
  windowState_ = state;
  // Derived only when the state changes, which holds because the defaults wsNormal and 1 already
  // agree.
  showCommand_ = state == wsMinimized ? 2 : state == wsMaximized ? 3 : 1;
}

QString TAppExec::CommandLine() const {
  // exeName_ goes in as it is because it is already a command line with its own quotes; quoting it
  // again would make one word of the program and its options.
  QString line = exeName_;
  for (const QString& p : exeParams_) line += QLatin1Char(' ') + QuoteArgument(p);
  return line;
}

void TAppExec::Execute() {
  ProcessRequest request;
  // ExeName is a whole command line: the program, relative to the
  // executable folder, and the words that follow it. A program with a drive
  // letter is found through the installation's drive letters.
  QStringList words = SplitCommandLine(exeName_);
  // With ExeName "C:\tools\calc.exe /s" the program is C:\tools\calc.exe, and /s stays in words,
  // ahead of exeParams_ in the arguments.
  const QString program = words.isEmpty() ? QString() : words.takeFirst();
  const bool drive = program.size() >= 2 && program[1] == QLatin1Char(':') && program[0].isLetter();
  request.program = drive ? MapInstalledDrivePath(program) : NativePath(program);
  if (request.program.isEmpty()) request.program = NativePath(program);
  request.arguments = words + exeParams_;
  request.commandLine = CommandLine();
  request.waitMsecs = wait_ ? -1 : 0;
  request.showCommand = showCommand_;
  if (changeDir_ && !exePath_.isEmpty()) {
    const QString folder = NativePath(exePath_);
    const QFileInfo info(folder);
    // Tested before the launcher is called, so that a bad folder is told apart from a program that
    // did not start. errNo_ and processId_ keep their earlier values on this path.
    if (!info.isDir()) {
      const int code = info.exists() ? ENOTDIR : ENOENT;
      throw EAppExecChDir(QStringLiteral("%1: %2").arg(folder, qt_error_string(code)));
    }
    if (!info.isExecutable())
      throw EAppExecChDir(QStringLiteral("%1: %2").arg(folder, qt_error_string(EACCES)));
    // The started program gets the folder; ours stays where it was.
    request.workingFolder = folder;
  }
  const ProcessOutcome outcome = CurrentLauncher().Start(request);
  if (!outcome.started) {
    errNo_ = outcome.errorNumber;
    // A failed start never reads as "ended" (0) or "No error" (32 and above).
    if (errNo_ <= 0 || errNo_ >= 32) errNo_ = 2;
    throw EAppExecWinExec(ErrorText());
  }
  if (wait_) errNo_ = 0;
  processId_ = outcome.processId;
}

// The wait, folder change and window settings are kept for the next run, and so is the last
// process id.
void TAppExec::Clear() {
  errNo_ = -1;
  exeName_.clear();
  exePath_.clear();
  exeParams_.clear();
}

QString TAppExec::ErrorTextOf(int errNo) {
  switch (errNo) {
    case -1: return QStringLiteral("No execution");
    case 0: return QStringLiteral("System was out of memory, executable file was corrupt, or relocations were invalid");
    case 2: return QStringLiteral("File was not found");
    case 3: return QStringLiteral("Path was not found");
    case 5: return QStringLiteral("Attempt was made to dynamically link to a task, or there was a sharing or network-protection error");
    case 6: return QStringLiteral("Library required separate data segments for each task");
    case 8: return QStringLiteral("There was insufficient memory to start the application");
    case 10: return QStringLiteral("Windows version was incorrect");
    case 11: return QStringLiteral("Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image");
    case 12: return QStringLiteral("Application was designed for a different operating system");
    case 13: return QStringLiteral("Application was designed for MS-DOS 4.0");
    case 14: return QStringLiteral("Type of executable file was unknown");
    case 15: return QStringLiteral("Attempt was made to load a real-mode application (developed for an earlier version of Windows)");
    case 16: return QStringLiteral("Attempt to load second instance of an executable containing multiple data segments not marked read-only");
    case 19: return QStringLiteral("Attempt was made to load a compressed executable file. The file must be decompressed before it can be loaded");
    case 20: return QStringLiteral("Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this application was corrupt");
    case 21: return QStringLiteral("Application requires 32-bit extensions");
    // Numbers below 32 without a text of their own, such as 4 or 7, give an empty string.
    default: return errNo >= 32 ? QStringLiteral("No error") : QString();
  }
}

}  // namespace crv
