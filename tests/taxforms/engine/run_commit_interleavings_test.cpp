#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

#include "taxforms/support/run_stations.h"

namespace crv {
namespace {

// Two stations run one form's routine each on QB's records (UNO 10, DUE
// 20, TRE 30): A sets record 1's amount to 111, B record 2's to 222, and
// each ends on its question. The commit of one of them is held at a point
// where it holds QB alone (its guards taken, its record written, its commit
// standing) while the other answers its question, or starts its run: the
// other's commit, or its reading, waits for the first to let go and leaves
// QB as it is meanwhile; then both runs are kept, each record holding its
// station's amount and the third untouched.
class CommitInterleavings : public test::StationsFixture {
 protected:
  CommitInterleavings() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
  void SetUp() override {
    StationsFixture::SetUp();
    qputenv("CRV_STATION_ASKS", "1");
    qputenv("CRV_STATION_WAITS", "1");
  }
  void TearDown() override {
    qunsetenv("CRV_STATION_ASKS");
    qunsetenv("CRV_STATION_WAITS");
    qunsetenv("CRV_COMMIT_HOLD");
    StationsFixture::TearDown();
  }

  // Station k (0: A, 1: B) on a runner of its own linked to QB, its commits
  // held at point.
  void Start(bool chained, const QString& point) {
    qputenv("CRV_COMMIT_HOLD", point.toUtf8());
    for (int k = 0; k < 2; ++k) {
      const int record = k + 1, amount = 111 * (k + 1);
      const QString change =
          chained ? QStringLiteral("CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / CHAINGET %1 / "
                                   "CHAINPUTFIELD \"IMPORTO\", %2 / CHAINSAVE / CHAINCLOSE")
                        .arg(record)
                        .arg(amount)
                  : QStringLiteral("TABLEGET \"QB\", %1 / CALC SB, %2 / TABLEPUT \"QB\", %1").arg(record).arg(amount);
      stations_[k] = std::make_unique<QProcess>();
      ASSERT_TRUE(StartRunning(*stations_[k], change + " / CONFMESS \"Procedo?\"", Tag(k), 8, 0,
                               test::RunnerText(QStringLiteral("QR%1").arg(k), QStringLiteral("table1=QB\n"))));
    }
  }
  void End() {
    for (auto& station : stations_) EXPECT_TRUE(test::EndStation(*station));
  }
  static QString Tag(int k) { return k == 0 ? QStringLiteral("A") : QStringLiteral("B"); }

  QProcess& Station(int k) { return *stations_[k]; }
  void Stage(int k) {
    test::GoStation(Station(k));
    ASSERT_EQ(test::StationAnswer(Station(k)), "domanda Procedo?") << Tag(k).toStdString();
  }
  void Answer(int k) {
    Station(k).write("si\n");
    Station(k).waitForBytesWritten(60000);
  }
  void HeldAt(int k, const QString& point) {
    ASSERT_EQ(test::StationAnswer(Station(k)), "fermo " + point.toUtf8()) << Tag(k).toStdString();
  }
  void LetGoAndKept(int k) {
    test::GoStation(Station(k));
    EXPECT_TRUE(test::StationAnswer(Station(k)).startsWith("terminato ")) << Tag(k).toStdString();
  }
  double Amount(int record) {
    auto qb = TableOf("QB");
    return qb->ReadRecord(record) ? qb->GetNum("IMPORTO") : -1;
  }

  std::unique_ptr<QProcess> stations_[2];
};

TEST_F(CommitInterleavings, TheOtherRunWaitsForTheCommitHeldAndBothAreKept) {
  for (const QString point : {"guardie", "file 1", "fatto"})
    for (bool chained : {false, true}) {
      SCOPED_TRACE(point.toStdString() + (chained ? ", chained quadro" : ", linked slot"));
      Start(chained, point);
      for (int first : {0, 1})
        for (bool otherStaged : {true, false}) {
          SCOPED_TRACE(Tag(first).toStdString() + " held, the other " + (otherStaged ? "answering" : "starting"));
          const int other = 1 - first;
          WriteSecond(QString());  // QB afresh: UNO 10, DUE 20, TRE 30
          const QByteArray fresh = test::FileBytes(Dati() + "/QB.DAT");
          Stage(first);
          if (otherStaged) Stage(other);
          Answer(first);
          HeldAt(first, point);
          // The other's commit (or its run's first read) waits for QB
          // meanwhile: nothing of it is there, and the first's record is
          // written once its commit has passed the write.
          if (otherStaged) Answer(other);
          else test::GoStation(Station(other));
          ASSERT_EQ(test::StationAnswer(Station(other)), "attesa QB.DAT");
          const QByteArray held = test::FileBytes(Dati() + "/QB.DAT");
          EXPECT_EQ(RecordOf("QB", other + 1), fresh.mid(other * 60, 60));
          EXPECT_EQ(held.mid(first * 60, 60) == fresh.mid(first * 60, 60), point == "guardie");
          EXPECT_EQ(held.mid(120), fresh.mid(120));
          LetGoAndKept(first);
          if (!otherStaged) {
            ASSERT_EQ(test::StationAnswer(Station(other)), "domanda Procedo?");
            Answer(other);
          }
          HeldAt(other, point);
          LetGoAndKept(other);
          EXPECT_EQ(Amount(1), 111);
          EXPECT_EQ(Amount(2), 222);
          EXPECT_EQ(Amount(3), 30);
        }
      End();
    }
}

}  // namespace
}  // namespace crv
