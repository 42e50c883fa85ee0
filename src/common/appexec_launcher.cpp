/*
 * Starts programs and opens files through QProcess, behind a launcher that can be swapped. Start
 * first resolves the program to a full path, so that a missing file gets a precise error number,
 * then either detaches it or waits for it. CurrentLauncher picks the installed launcher or the one
 * SystemLauncher, whose open action is set separately. The functions at the end quote arguments
 * and split command lines and share no state with the rest.
 */
#include "common/appexec_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace crv {

namespace {

struct Resolved {
  QString path;
  int errorNumber = 0;
};

// A missing file gives 2 when its folder exists and 3 when the folder is missing too; a folder, or
// a file without execute permission, gives 5.
Resolved Check(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return {QString(), QFileInfo(info.absolutePath()).isDir() ? 2 : 3};
  if (info.isDir() || !info.isExecutable()) return {QString(), 5};
  return {info.absoluteFilePath(), 0};
}

// A name with a folder is taken as it is (relative to the working folder);
// a bare name is looked for in the working folder, then along PATH.
Resolved ResolveProgram(const QString& program, const QString& workingFolder) {
  if (program.isEmpty()) return {QString(), 2};
  const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
  if (program.contains(QLatin1Char('/'))) return Check(base.absoluteFilePath(program));
  if (!workingFolder.isEmpty()) {
    const Resolved local = Check(base.absoluteFilePath(program));
    // Only a usable file ends the search here: one of that name that may not be executed does not
    // hide a program found along PATH.
    if (local.errorNumber == 0) return local;
  }
  const QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty()) return {QString(), 2};
  return {found, 0};
}

// Tells the cause from the words of the error text, since QProcess reports every failed start as
// the same FailedToStart. A text with neither phrase counts as 2, file not found.
int ErrorNumberOf(const QString& message) {
  if (message.contains(QLatin1String("Exec format"), Qt::CaseInsensitive)) return 11;
  if (message.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive)) return 5;
  return 2;
}

class SystemLauncher : public ProcessLauncher {
 public:
  ProcessOutcome Start(const ProcessRequest& request) override {
    ProcessOutcome outcome;
    const Resolved program = ResolveProgram(request.program, request.workingFolder);
    if (program.errorNumber != 0) {
      outcome.errorNumber = program.errorNumber;
      return outcome;
    }
    // A detached program does not depend on the QProcess object, so a local one will do. Neither
    // finished nor exitCode is filled in on this path.
    if (request.waitMsecs == 0) {
      QProcess process;
      process.setProgram(program.path);
      process.setArguments(request.arguments);
      if (!request.workingFolder.isEmpty()) process.setWorkingDirectory(request.workingFolder);
      outcome.started = process.startDetached(&outcome.processId);
      if (!outcome.started) outcome.errorNumber = ErrorNumberOf(process.errorString());
      return outcome;
    }
    // On the heap because it may have to outlive this call: destroying a QProcess kills the
    // program it is still running.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProgram(program.path);
    process->setArguments(request.arguments);
    if (!request.workingFolder.isEmpty()) process->setWorkingDirectory(request.workingFolder);
    process->start();
    // -1 sets no time limit, so false means that the start failed, not that it was slow.
    if (!process->waitForStarted(-1)) {
      outcome.errorNumber = ErrorNumberOf(process->errorString());
      delete process;
      return outcome;
    }
    outcome.started = true;
    outcome.processId = process->processId();
    if (process->waitForFinished(request.waitMsecs)) {
      outcome.finished = true;
      // A crashed program has no exit code of its own and is reported as -1.
      outcome.exitCode =
          process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
      delete process;
      return outcome;
    }
    // Still running after a bounded wait: it goes on by itself; the object
    // goes when the program ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return outcome;
  }

  bool OpenWithSystem(const QUrl& url) override {
    if (systemOpen) return systemOpen(url);
    // Without the desktop's action (a program without windows), the
    // desktop's opener is started directly.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    return QProcess::startDetached(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
  }

  std::function<bool(const QUrl&)> systemOpen;

  void OpenWithSystemThen(const QUrl& url, std::function<void()> onFailed) override {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a desktop, xdg-open runs the viewer itself and says by its
    // exit code, possibly seconds later, that nothing could open the file;
    // QDesktopServices only tells whether xdg-open started.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
      auto* process = new QProcess;
      process->setProgram(opener);
      process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
      process->setProcessChannelMode(QProcess::ForwardedChannels);
      QObject::connect(process, &QProcess::finished, process,
                       [process, onFailed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         // The viewer's failure shows only here, after OpenWithSystemThen has
                         // returned, so onFailed is held by value in the lambda.
                         if ((status != QProcess::NormalExit || exitCode != 0) && onFailed) onFailed();
                       });
      QObject::connect(process, &QProcess::errorOccurred, process, [process, onFailed](QProcess::ProcessError e) {
        // After FailedToStart no finished signal comes, so this handler must clean up and report.
        // A crash is followed by finished; handling it here as well would run onFailed twice.
        if (e != QProcess::FailedToStart) return;
        process->deleteLater();
        if (onFailed) onFailed();
      });
      process->start();
      return;
    }
#endif
    if (!OpenWithSystem(url) && onFailed) onFailed();
  }
};

ProcessLauncher* installed = nullptr;

// Built on first use and kept until the program ends, so the open action can be installed at any
// time, even while another launcher is in use.
SystemLauncher& System() {
  static SystemLauncher system;
  return system;
}

}  // namespace

ProcessLauncher& CurrentLauncher() { return installed ? *installed : System(); }

void InstallSystemOpenAction(std::function<bool(const QUrl&)> open) { System().systemOpen = std::move(open); }

void InstallLauncher(ProcessLauncher* launcher) { installed = launcher; }

QString QuoteArgument(const QString& argument) {
  // An empty argument is quoted too, as "", or it would vanish from the line.
  if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
      !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"')))
    return argument;
  QString quoted = argument;
  quoted.replace(QLatin1String("\""), QLatin1String("\\\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString BuildCommandLine(const QString& program, const QStringList& arguments) {
  QStringList parts{QuoteArgument(program)};
  for (const QString& a : arguments) parts << QuoteArgument(a);
  return parts.join(QLatin1Char(' '));
}

QStringList SplitCommandLine(const QString& line) {
  QStringList words;
  QString word;
  bool inWord = false, quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char('\\')) {
      int n = 0;
      while (i < line.size() && line[i] == QLatin1Char('\\')) ++n, ++i;
      // Three backslashes before a quote give one backslash and a literal quote; two give one
      // backslash, and the quote opens or closes. The loop's own ++i then steps over the quote.
      if (i < line.size() && line[i] == QLatin1Char('"')) {
        word += QString(n / 2, QLatin1Char('\\'));
        if (n % 2) word += QLatin1Char('"');
        else quoted = !quoted;
      } else {
        word += QString(n, QLatin1Char('\\'));
        // The run ended one character too far; stepping back lets the loop read that character
        // next. In C:\tax the t would otherwise be lost.
        --i;
      }
      inWord = true;
    } else if (c == QLatin1Char('"')) {
      quoted = !quoted;
      // Set by the quote itself, so that "" becomes an empty word instead of nothing.
      inWord = true;
    } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !quoted) {
      // Several blanks in a row add no empty words, as inWord is already false after the first.
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // Takes the last word, which has no blank after it, even when its quote was never closed.
  if (inWord) words << word;
  return words;
}

}  // namespace crv
