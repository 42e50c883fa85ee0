// Two workstations saving documents in one section at the same time, and a
// workstation killed halfway through its saves: protocols are given once
// each, nothing is half written and the balances stay those of the journal.
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <random>

#include "posting_fixture.h"
#include "support/stuck_bound.h"

namespace crv::test {
namespace {

class TwoStationsTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    BookAccounts accounts;
    ASSERT_TRUE(SeedBookAccounts(Db(), 30, 30, &accounts));
  }
  void Start(QProcess& p, const QStringList& args) {
    p.start(CRV_POSTING_STATION_PATH, QStringList{company_.DatabasePath()} + args);
    ASSERT_TRUE(p.waitForStarted(test::kStuckMs));
  }
  // Whatever a killed station left: the documents are whole.
  void ExpectWholeDocuments() {
    EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(Count("MOVIVA", "IDDOC NOT IN (SELECT IDDOC FROM GIOCON)"), 0);
    EXPECT_EQ(Count("GIOCON", "IDDOC NOT IN (SELECT IDDOC FROM MOVIVA)"), 0);
    EXPECT_EQ(Count("MOVCON", "IDDOC NOT IN (SELECT IDDOC FROM GIOCON)"), 0);
    // Each VAT header notes how many lines its entry has.
    EXPECT_EQ(Count("MOVIVA m", "CAST(m.DESIVA AS INTEGER) <> (SELECT count(*) FROM MOVCON c WHERE c.IDDOC = m.IDDOC)"),
              0);
    // The section's progressive never falls behind the protocols in use; it
    // may run ahead of them when the latest documents were deleted again.
    EXPECT_GE(Value("SELECT coalesce(max(NRPROT), 0) FROM PROGSEZ WHERE CODATT = '00001' AND SEZ = 'A'").toInt(),
              Value("SELECT coalesce(max(NRPROT), 0) FROM MOVIVA").toInt());
    const QStringList differences = CompareBalancesWithJournal(Db(), Company().YearStart());
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 5).join("\n").toStdString();
  }
};

TEST_F(TwoStationsTest, ProtocolsAreGivenOnceEach) {
  QProcess first, second;
  Start(first, {"protocols", "200", "11"});
  Start(second, {"protocols", "200", "22"});
  for (QProcess* p : {&first, &second}) {
    ASSERT_TRUE(p->waitForFinished(240000));
    const QString errors = QString::fromUtf8(p->readAllStandardError());
    EXPECT_EQ(p->exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("locked")) << errors.toStdString();
    const QString output = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_TRUE(output.startsWith("done 200")) << errors.toStdString();
    RecordProperty(p == &first ? "first" : "second", output.trimmed().toStdString());
  }
  EXPECT_EQ(Count("MOVIVA"), 400);
  EXPECT_EQ(Value("SELECT count(DISTINCT NRPROT) FROM MOVIVA").toInt(), 400);
  EXPECT_EQ(Value("SELECT min(NRPROT) FROM MOVIVA").toInt(), 1);
  EXPECT_EQ(Value("SELECT max(NRPROT) FROM MOVIVA").toInt(), 400);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND SEZ = 'A'").toInt(), 400);
  ExpectWholeDocuments();
}

TEST_F(TwoStationsTest, AStationKilledHalfwayLeavesWholeDocuments) {
  std::mt19937 random(20110615);
  int interrupted = 0;  // kills that left a save's journal behind
  for (int round = 0; round < 20; ++round) {
    QProcess station;
    Start(station, {"forever", QString::number(1000 + round)});
    // Let it save a few documents, then kill it at some point of the next.
    const int lines = 1 + int(random() % 6);
    for (int read = 0; read < lines;) {
      ASSERT_TRUE(station.waitForReadyRead(test::kStuckMs)) << QString::fromUtf8(station.readAllStandardError()).toStdString();
      while (station.canReadLine() && read < lines) {
        station.readLine();
        ++read;
      }
    }
    QThread::usleep(random() % 20000);
    station.kill();
    ASSERT_TRUE(station.waitForFinished(test::kStuckMs));
    if (QFile::exists(company_.DatabasePath() + "-journal")) ++interrupted;
    ExpectWholeDocuments();
    if (HasFailure()) break;
  }
  EXPECT_GE(Count("MOVIVA"), 1);
  RecordProperty("interrupted", interrupted);
}

}  // namespace
}  // namespace crv::test
