/*
 * Drives the helper program through its standard input and output, one line per command and one
 * line per answer. Every Post needs its own Answer before the next Send, or that Send would read
 * the older reply. Each wait is bounded by kStuckMs.
 */
#include "locks_station_process.h"
#include "support/stuck_bound.h"

#include <gtest/gtest.h>
#include <csignal>

namespace crv::test {

StationProcess::StationProcess(const QString& stationId, const QStringList& more) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(CRV_LOCKS_STATION_PATH), QStringList{stationId} + more);
  EXPECT_TRUE(process_.waitForStarted(test::kStuckMs)) << "cannot start " << CRV_LOCKS_STATION_PATH;
  // Takes the greeting off the stream, so the first command does not read it as its answer.
  EXPECT_EQ(ReadLine(), "ready");
}

StationProcess::~StationProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.write("quit\n");
  // A frozen helper cannot read "quit", but SIGKILL ends even a stopped process.
  if (!process_.waitForFinished(test::kStuckMs)) Kill();
}

QString StationProcess::ReadLine() {
  // Output may arrive in pieces, so it waits until a whole line is there.
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(test::kStuckMs)) return QStringLiteral("<no answer>");
  }
  return QString::fromUtf8(process_.readLine()).chopped(1);
}

QString StationProcess::Send(const QString& command) {
  Post(command);
  return Answer();
}

void StationProcess::Post(const QString& command) {
  process_.write((command + '\n').toUtf8());
  process_.waitForBytesWritten(test::kStuckMs);
}

QString StationProcess::Answer() {
  const QString line = ReadLine();
  const qsizetype tab = line.indexOf('\t');
  // "false\ttext" returns "false" and keeps "text"; without a tab the previous errors are cleared.
  errors_ = tab < 0 ? QString() : line.mid(tab + 1);
  return tab < 0 ? line : line.left(tab);
}

void StationProcess::Kill() {
  process_.kill();
  process_.waitForFinished(test::kStuckMs);
}

void StationProcess::Freeze() { ::kill(pid_t(process_.processId()), SIGSTOP); }

void StationProcess::Resume() { ::kill(pid_t(process_.processId()), SIGCONT); }

}  // namespace crv::test
