#pragma once
// The test's side of crv_settlement_station (tools/settlement_station.cpp):
// the other workstation is started and left ready, the test does what its
// own station does first, then Release lets the other act and waits for
// its outcome.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/stuck_bound.h"

namespace crv::test {

class SettlementStation {
 public:
  // Starts the station on the database with the action and its arguments;
  // false (with the reason in Failure) when it did not get ready.
  bool Start(const QString& database, const QStringList& action) {
    go_ = folder_.filePath(QStringLiteral("go"));
    process_.start(QStringLiteral(CRV_SETTLEMENT_STATION_PATH), QStringList{database, go_} + action);
    return ReadLine() == QLatin1String("ready");
  }
  // The go file appears: the station acts. Its answer: "done", or
  // "refused" and the message.
  QString Release() {
    QFile(go_).open(QIODevice::WriteOnly);
    const QString answer = ReadLine();
    process_.waitForFinished(test::kStuckMs);
    return answer;
  }
  QString Failure() { return QString::fromUtf8(process_.readAllStandardError()); }

  // A station of rounds (pay-withholding): started without waiting; the
  // test makes each of its files appear (go file + suffix) and reads each
  // answer.
  void Launch(const QString& database, const QStringList& action) {
    go_ = folder_.filePath(QStringLiteral("go"));
    process_.start(QStringLiteral(CRV_SETTLEMENT_STATION_PATH), QStringList{database, go_} + action);
  }
  void Signal(const QString& suffix) { QFile(go_ + suffix).open(QIODevice::WriteOnly); }
  QString Answer() { return ReadLine(); }

 private:
  QString ReadLine() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(test::kStuckMs)) return QString();
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  QTemporaryDir folder_;
  QString go_;
  QProcess process_;
};

}  // namespace crv::test
