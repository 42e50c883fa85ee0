#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/station_process.h"

namespace crv {
namespace {

constexpr int kFiles = 6;

// A station's run that writes six quadri's data files: Q1-Q4 a record
// changed, another further on and one added (two places in each file), Q5
// erased and written anew, Q6 two thousand records added.
const char kSixFiles[] =
    "CHAINOPEN \"Q1\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 111 / CHAINSAVE / CHAINGET 3 / "
    "CHAINPUTFIELD \"IMPORTO\", 333 / CHAINSAVE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"NUOVO\" / CHAINSAVE / "
    "CHAINOPEN \"Q2\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 111 / CHAINSAVE / CHAINGET 3 / "
    "CHAINPUTFIELD \"IMPORTO\", 333 / CHAINSAVE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"NUOVO\" / CHAINSAVE / "
    "CHAINOPEN \"Q3\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 111 / CHAINSAVE / CHAINGET 3 / "
    "CHAINPUTFIELD \"IMPORTO\", 333 / CHAINSAVE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"NUOVO\" / CHAINSAVE / "
    "CHAINOPEN \"Q4\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", 111 / CHAINSAVE / CHAINGET 3 / "
    "CHAINPUTFIELD \"IMPORTO\", 333 / CHAINSAVE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"NUOVO\" / CHAINSAVE / "
    "CHAINOPEN \"Q5\" / CHAINERASE / FOR I, 1, 10 / CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"E\" & I) / "
    "CHAINSAVE / NEXT / "
    "CHAINOPEN \"Q6\" / FOR I, 1, 2000 / CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"X\" & I) / "
    "CHAINPUTFIELD \"IMPORTO\", I / CHAINSAVE / NEXT / CHAINCLOSE";

QString CrashRunnerText() {
  return QStringLiteral(
      "[QUADRO]\nname=QR\ntitle=STAZIONE\nfolder=DATI\ndocumentation=QR\nrecord_size=40\nrecord_mode=0\n"
      "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ STAZIONE ~|\n1| T|\n1| N|\n1| I|\n\n[FIELDS]\n"
      "1 T type=A col=1 row=2 width=10 pos=1 len=10 store=1\n"
      "2 N type=# col=1 row=3 width=8 dec=0 pos=11 store=1\n"
      "3 I type=# col=1 row=4 width=8 dec=0 pos=19 store=1\n");
}

class RunCommitCrash : public test::ReachQuadri {
 protected:
  void SetUp() override {
    ReachQuadri::SetUp();
    for (int k = 1; k <= kFiles; ++k) WriteSecondWithLoad(QStringLiteral("Q%1").arg(k), {});
    QuadroSource runner = test::ParsedSource(CrashRunnerText());
    ASSERT_TRUE(test::AssembleInto(runner, QStringLiteral("ENDPROGRAM / N: ") + kSixFiles + " / RETURN").Ok());
    ASSERT_TRUE(WriteQuadroFiles(runner, Bin(), Dati()).Ok());
  }
  QString DataFile(int k) { return Dati() + QStringLiteral("/Q%1.DAT").arg(k); }
  // The six data files' bytes.
  QList<QByteArray> Files() {
    QList<QByteArray> files;
    for (int k = 1; k <= kFiles; ++k) files << test::FileBytes(DataFile(k));
    return files;
  }
  void PutFiles(const QList<QByteArray>& files) {
    for (int k = 1; k <= kFiles; ++k) test::PutFileBytes(DataFile(k), files.at(k - 1));
  }
  // The hidden files of commits left in the data folder.
  QStringList CommitsLeft() {
    return QDir(Dati()).entryList({"*.commit", "*.journal"}, QDir::Files | QDir::Hidden | QDir::System);
  }
  // Starts a station to run the six files' routine once; with a pause, it
  // stops at that point of its commit.
  void StartRun(QProcess& station, const QString& pause) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!pause.isEmpty()) environment.insert("CRV_COMMIT_PAUSE", pause);
    station.setProcessEnvironment(environment);
    ASSERT_TRUE(test::StartStation(station, QStringLiteral(CRV_QUADRO_STATION_PATH), {"run", DataRoot, "2011", "F24", "0001", "QR", "N", "T", "1"}));
    test::GoStation(station);
  }
};

// A station killed at each point of the commit of a run that writes six
// files: once the files are read again (by this process, as another
// station), they are all as before the run or all as after it; no file is
// torn, the file the run made anew is whole, and nothing of the commit is
// left beside them.
TEST_F(RunCommitCrash, AKilledCommitLeavesAllSixFilesAsBeforeOrAsAfter) {
  const QList<QByteArray> before = Files();
  QList<QByteArray> after;
  {
    QProcess station;
    StartRun(station, {});
    ASSERT_EQ(test::StationAnswer(station), "terminato 1");
    ASSERT_TRUE(test::EndStation(station));
    after = Files();
    ASSERT_NE(after, before);
    PutFiles(before);
  }
  const QStringList points = {"guardie", "giornale", "dentro il file 1", "file 1", "file 3",
                              "file 6",  "file 5",   "fine"};
  for (const QString& point : points) {
    SCOPED_TRACE(point.toStdString());
    PutFiles(before);
    QProcess station;
    StartRun(station, point);
    ASSERT_EQ(test::StationAnswer(station), "fermo " + point.toUtf8());
    station.kill();
    ASSERT_TRUE(station.waitForFinished(60000));
    for (int k = 1; k <= kFiles; ++k) TableOf(QStringLiteral("Q%1").arg(k))->ReadRecord(1);
    const QList<QByteArray> now = Files();
    const bool asBefore = now == before, asAfter = now == after;
    EXPECT_TRUE(asBefore || asAfter);
    for (int k = 1; k <= kFiles && !asBefore && !asAfter; ++k)
      ADD_FAILURE() << "Q" << k << ": " << (now[k - 1] == before[k - 1] ? "before" : now[k - 1] == after[k - 1] ? "after" : "torn")
                    << ", " << now[k - 1].size() << " bytes";
    EXPECT_EQ(CommitsLeft(), QStringList());
  }
}

}  // namespace
}  // namespace crv
