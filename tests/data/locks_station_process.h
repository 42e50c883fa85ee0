#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace crv::test {

// Another workstation: the helper program run as a separate process with its
// own station id, driven one command at a time.
class StationProcess {
 public:
  // more: the computer's name, then the start id of another computer.
  explicit StationProcess(const QString& stationId, const QStringList& more = {});
  ~StationProcess();

  // Sends one command line and returns the result word; the error boxes the
  // command showed are left in errors().
  QString Send(const QString& command);
  // Send split in two, so that several stations can be given a command at
  // the same moment and answered afterwards.
  void Post(const QString& command);
  QString Answer();
  const QString& errors() const { return errors_; }
  // Ends the process abruptly, as a crash or a power cut would.
  void Kill();
  // Stops the process where it is, as a frozen computer would, and lets it
  // go on.
  void Freeze();
  void Resume();

 private:
  QString ReadLine();
  QProcess process_;
  QString errors_;
};

}  // namespace crv::test
