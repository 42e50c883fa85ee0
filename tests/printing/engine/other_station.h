#pragma once
// Another workstation (the entry station, a process of its own, started
// from `program`: the suite's CRV_ENTRY_STATION_PATH) open on a company and
// waiting for the go file: it posts, changes or deletes one
// document when told, either once a print beside it has painted its first
// page or when the test says Go, and writes its done file once committed.
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "printing/engine/page_painter.h"
#include "support/stuck_bound.h"

namespace crv::test {

class OtherStation {
 public:
  enum When { OnFirstPage, WhenTold };
  OtherStation(const QString& program, const QString& database, const QString& mode, const QDate& date,
               const QTemporaryDir& folder, When when = OnFirstPage)
      : go_(folder.filePath("via")), done_(folder.filePath("fatto")) {
    QFile::remove(go_);
    QFile::remove(done_);
    process_.start(program, {database, mode, date.toString(Qt::ISODate), go_, done_});
    ready_ = process_.waitForReadyRead(test::kStuckMs) && process_.readLine().trimmed() == "ready";
    if (when == OnFirstPage) InstallPageStreamObserver([this](int) { Go(); });
  }
  ~OtherStation() {
    InstallPageStreamObserver({});
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(test::kStuckMs);
    }
  }
  OtherStation(const OtherStation&) = delete;
  OtherStation& operator=(const OtherStation&) = delete;

  bool Ready() const { return ready_; }
  // Tells it to make its change and waits until it has (once).
  void Go() {
    if (told_) return;
    told_ = true;
    QFile go(go_);
    go.open(QIODevice::WriteOnly);
    go.close();
    process_.waitForFinished(test::kStuckMs);
  }
  // Told, done and gone.
  bool Done() {
    return told_ && process_.state() == QProcess::NotRunning && process_.exitCode() == 0 && QFile::exists(done_);
  }
  QString Errors() { return QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QString go_, done_;
  QProcess process_;
  bool ready_ = false, told_ = false;
};

}  // namespace crv::test
