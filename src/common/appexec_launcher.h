#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The two ways the program hands work to the system: starting a program
// and the "open" action on a file or address. Code calls the installed
// launcher; tests install a recorder.

namespace crv {

struct ProcessRequest {
  QString program;        // name (looked up in the working folder, then PATH) or path
  QStringList arguments;  // each passed as one argument
  QString workingFolder;  // empty: the program's own current folder
  // -1 waits for the end, 0 returns once started, n > 0 waits up to n ms
  // and then leaves the program running.
  int waitMsecs = 0;
  int showCommand = 1;  // 1 normal, 2 minimised, 3 maximised
  // The command line as an operator would type it (arguments with blanks
  // quoted): what is shown and recorded.
  QString commandLine;
};

struct ProcessOutcome {
  bool started = false;
  // Windows-style error number of a failed start: 2 file not found, 3 path
  // not found, 5 access denied, 11 not an executable.
  int errorNumber = 0;
  bool finished = false;  // ended within the wait
  int exitCode = 0;
  qint64 processId = 0;
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  virtual ProcessOutcome Start(const ProcessRequest& request) = 0;
  // The system's "open" action; false when nothing could take it.
  virtual bool OpenWithSystem(const QUrl& url) = 0;
  // The same action for a file the operator waits to see: onFailed runs on
  // the GUI thread when nothing could open it, at once or once the system's
  // opener has given up (which may take seconds).
  virtual void OpenWithSystemThen(const QUrl& url, std::function<void()> onFailed) {
    if (!OpenWithSystem(url) && onFailed) onFailed();
  }
};

// The launcher in use: the QProcess/QDesktopServices one unless a test
// installed another (not owned; nullptr restores the real one).
ProcessLauncher& CurrentLauncher();
void InstallLauncher(ProcessLauncher* launcher);
// The desktop's "open" action behind the real launcher's OpenWithSystem
// (the window framework installs it at start-up; Qt Core has none).
void InstallSystemOpenAction(std::function<bool(const QUrl&)> open);

// Quotes one argument for a command line when it holds blanks or quotes.
QString QuoteArgument(const QString& argument);
QString BuildCommandLine(const QString& program, const QStringList& arguments);
// A command line split into its words by the Windows rules: blanks separate
// words outside double quotes; 2n backslashes before a quote give n and the
// quote opens or closes; 2n+1 give n and a literal quote; other backslashes
// are kept.
QStringList SplitCommandLine(const QString& line);

// Records every request; answers with the preset outcome.
class RecordingLauncher : public ProcessLauncher {
 public:
  RecordingLauncher() { InstallLauncher(this); }
  ~RecordingLauncher() override { InstallLauncher(nullptr); }
  ProcessOutcome Start(const ProcessRequest& request) override {
    requests << request;
    return outcome;
  }
  bool OpenWithSystem(const QUrl& url) override {
    opened << url;
    return openResult;
  }
  QList<ProcessRequest> requests;
  QList<QUrl> opened;
  ProcessOutcome outcome{true, 0, true, 0, 4242};
  bool openResult = true;
};

}  // namespace crv
