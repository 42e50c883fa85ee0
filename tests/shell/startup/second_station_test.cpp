/*
 * Checks that an operator logged in at one station is refused at a second one until the first
 * log-in is released. The second station is a real separate process, started with the same
 * installation folder and answering with one line of text.
 */
#include <QProcess>

#include "login_fixture.h"
#include "support/stuck_bound.h"

namespace crv::testing {
namespace {

// The log-in dialog in another process, as a second workstation.
QString LogInElsewhere(const QString& root, const QString& op, const QString& password,
                       const QString& company) {
  QProcess station;
  station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  station.start(QStringLiteral(CRV_LOGIN_STATION_PATH), {root, op, password, company});
  if (!station.waitForStarted(test::kStuckMs)) return "<not started>";
  while (!station.canReadLine())
    if (!station.waitForReadyRead(test::kStuckMs)) return "<no answer>";
  const QString line = QString::fromUtf8(station.readLine()).trimmed();
  // The helper holds its log-in until it reads a line. This newline lets it finish, and waiting
  // for its end keeps it from overlapping the next attempt.
  station.write("\n");
  station.waitForFinished(test::kStuckMs);
  return line;
}

using SecondStationTest = LoginFixture;

TEST_F(SecondStationTest, AnOperatorLogsInAtOneStationOnly) {
  TWinSelUser2009& d = Shown();
  Fill(d.COD, "SYS");
  Fill(d.PASSWORD, "TULPE");
  Fill(d.CODDITTA, "0001");
  d.BOKClick();
  ASSERT_EQ(d.ModalResult(), mrOk) << boxes.errors.join("|").toStdString();

  EXPECT_EQ(LogInElsewhere(inst.Root(), "SYS", "TULPE", "0001"), "refused\tUtente già connesso");
  DisconnectUser("SYS");
  EXPECT_EQ(LogInElsewhere(inst.Root(), "SYS", "TULPE", "0001"), "ok");
}

}  // namespace
}  // namespace crv::testing
