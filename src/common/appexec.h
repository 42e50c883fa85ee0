#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

// Starts an external program (tax engines, converters, data routines),
// optionally waiting for its end.

namespace crv {

class EAppExec : public std::runtime_error {
 public:
  explicit EAppExec(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};
// The working folder could not be entered; nothing was started.
class EAppExecChDir : public EAppExec {
 public:
  using EAppExec::EAppExec;
};
// The program could not be started; the message is TAppExec::ErrorText.
class EAppExecWinExec : public EAppExec {
 public:
  using EAppExec::EAppExec;
};

enum TAppWindowState { wsNormal, wsMinimized, wsMaximized };

class TAppExec {
 public:
  TAppExec() = default;

  // The program and the words before the parameters, as one command line
  // (quote a program path that holds blanks).
  QString ExeName() const { return exeName_; }
  void SetExeName(const QString& name) { exeName_ = name; }
  QStringList ExeParams() const { return exeParams_; }
  void SetExeParams(const QStringList& params) { exeParams_ = params; }
  QString ExePath() const { return exePath_; }
  // Drops one trailing separator, except from a root ("\", "/", "C:\").
  void SetExePath(const QString& path);
  bool ChangeDir() const { return changeDir_; }
  void SetChangeDir(bool on) { changeDir_ = on; }
  bool Wait() const { return wait_; }
  void SetWait(bool on) { wait_ = on; }
  TAppWindowState WindowState() const { return windowState_; }
  void SetWindowState(TAppWindowState state);
  // 1 normal, 2 minimised, 3 maximised.
  int ShowCommand() const { return showCommand_; }
  // -1 nothing started yet, 0 ended after waiting, else the error number of
  // a failed start.
  int ErrNo() const { return errNo_; }
  qint64 ProcessId() const { return processId_; }

  // ExeName and the parameters, each after one blank; parameters holding
  // blanks are quoted so that each stays one argument.
  QString CommandLine() const;

  // Starts the program in ExePath (when ChangeDir) without moving the
  // program's own current folder. Throws EAppExecChDir or EAppExecWinExec.
  void Execute();
  void Clear();
  QString ErrorText() const { return ErrorTextOf(errNo_); }
  static QString ErrorTextOf(int errNo);

 private:
  QString exeName_, exePath_;
  QStringList exeParams_;
  bool changeDir_ = true;
  bool wait_ = false;
  TAppWindowState windowState_ = wsNormal;
  int showCommand_ = 1;
  int errNo_ = -1;
  qint64 processId_ = 0;
};

}  // namespace crv
