#pragma once
// Another workstation holding the company file (tests/data/tools/
// company_holder.cpp): its read lock, which stops every other commit, or
// the exclusive lock of a commit in progress, which stops every read.
#include <QProcess>
#include <QString>

namespace crv::test {

class CompanyHolder {
 public:
  // Starts the holder program on the database and waits until it holds it.
  bool Hold(const QString& program, const QString& database, const QString& mode) {
    process_.start(program, {database, mode});
    if (!process_.waitForStarted(10000)) return false;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(30000)) return false;
    return process_.readLine().trimmed() == "holding";
  }
  // Lets go and waits for the holder's end.
  bool Release() {
    if (process_.state() == QProcess::NotRunning) return false;
    process_.write("\n");
    process_.closeWriteChannel();
    return process_.waitForFinished(30000) && process_.exitCode() == 0;
  }
  ~CompanyHolder() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }

 private:
  QProcess process_;
};

}  // namespace crv::test
