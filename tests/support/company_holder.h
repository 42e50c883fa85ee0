#pragma once
// Another workstation holding the company file (tests/data/tools/
// company_holder.cpp): its read lock, which stops every other commit, or
// the exclusive lock of a commit in progress, which stops every read.
#include <QProcess>
#include <QString>
#include "support/stuck_bound.h"

namespace crv::test {

class CompanyHolder {
 public:
  // Starts the holder program on the database and waits until it holds it.
  bool Hold(const QString& program, const QString& database, const QString& mode) {
    process_.start(program, {database, mode});
    if (!process_.waitForStarted(test::kStuckMs)) return false;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(test::kStuckMs)) return false;
    return process_.readLine().trimmed() == "holding";
  }
  // Lets go and waits for the holder's end.
  bool Release() {
    if (process_.state() == QProcess::NotRunning) return false;
    process_.write("\n");
    process_.closeWriteChannel();
    return process_.waitForFinished(test::kStuckMs) && process_.exitCode() == 0;
  }
  ~CompanyHolder() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(test::kStuckMs);
    }
  }

 private:
  QProcess process_;
};

}  // namespace crv::test
