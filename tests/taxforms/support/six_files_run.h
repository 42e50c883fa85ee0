#pragma once
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/stuck_bound.h"
#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/station_process.h"

namespace crv::test {

inline constexpr int kFiles = 6;

// A station's run that writes six quadri's data files: Q1-Q4 a record
// changed, another further on and one added (two places in each file), Q5
// erased and written anew, Q6 two thousand records added.
inline const char kSixFiles[] =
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

inline QString CrashRunnerText() {
  return QStringLiteral(
      "[QUADRO]\nname=QR\ntitle=STAZIONE\nfolder=DATI\ndocumentation=QR\nrecord_size=40\nrecord_mode=0\n"
      "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ STAZIONE ~|\n1| T|\n1| N|\n1| I|\n\n[FIELDS]\n"
      "1 T type=A col=1 row=2 width=10 pos=1 len=10 store=1\n"
      "2 N type=# col=1 row=3 width=8 dec=0 pos=11 store=1\n"
      "3 I type=# col=1 row=4 width=8 dec=0 pos=19 store=1\n");
}

// Six quadri of the second quadro's layout, Q1-Q6, and a station's runner
// quadro QR whose routine writes all six (kSixFiles), for the tests of
// what a commit of several files leaves when its process is killed. The
// station tool is at station_ (the suites name it by their
// CRV_QUADRO_STATION_PATH), set by the test's fixture.
class SixFilesRun : public ReachQuadri {
 protected:
  void SetUp() override {
    ReachQuadri::SetUp();
    ASSERT_FALSE(station_.isEmpty());
    for (int k = 1; k <= kFiles; ++k) WriteSecondWithLoad(QStringLiteral("Q%1").arg(k), {});
    QuadroSource runner = ParsedSource(CrashRunnerText());
    ASSERT_TRUE(AssembleInto(runner, QStringLiteral("ENDPROGRAM / N: ") + kSixFiles + " / RETURN").Ok());
    ASSERT_TRUE(WriteQuadroFiles(runner, Bin(), Dati()).Ok());
  }
  QString DataFile(int k) { return Dati() + QStringLiteral("/Q%1.DAT").arg(k); }
  // The six data files' bytes.
  QList<QByteArray> Files() {
    QList<QByteArray> files;
    for (int k = 1; k <= kFiles; ++k) files << FileBytes(DataFile(k));
    return files;
  }
  void PutFiles(const QList<QByteArray>& files) {
    for (int k = 1; k <= kFiles; ++k) PutFileBytes(DataFile(k), files.at(k - 1));
  }
  // The hidden files of commits left in the data folder.
  QStringList CommitsLeft() { return CommitFilesIn(Dati()); }
  // Starts a station to run the six files' routine once; with a pause, it
  // stops at that point of its commit.
  void StartRun(QProcess& station, const QString& pause) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!pause.isEmpty()) environment.insert("CRV_COMMIT_PAUSE", pause);
    station.setProcessEnvironment(environment);
    ASSERT_TRUE(StartStation(station, station_, {"run", DataRoot, "2011", "F24", "0001", "QR", "N", "T", "1"}));
    GoStation(station);
  }
  // The six files as the run leaves them, the files put back as before.
  QList<QByteArray> FilesAfterTheRun() {
    const QList<QByteArray> before = Files();
    QProcess station;
    StartRun(station, {});
    EXPECT_EQ(StationAnswer(station), "terminato 1");
    EXPECT_TRUE(EndStation(station));
    const QList<QByteArray> after = Files();
    PutFiles(before);
    return after;
  }
  // Every file of the data folder, hidden ones too, with its bytes.
  QMap<QString, QByteArray> Folder() {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(Dati()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      files.insert(name, FileBytes(Dati() + '/' + name));
    return files;
  }
  void PutFolder(const QMap<QString, QByteArray>& files) {
    for (const QString& name : QDir(Dati()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (!files.contains(name)) QFile::remove(Dati() + '/' + name);
    for (auto it = files.cbegin(); it != files.cend(); ++it) PutFileBytes(Dati() + '/' + it.key(), it.value());
  }
  // The folder as a station killed in the middle of its commit (its journal
  // written, the third file written) leaves it.
  QMap<QString, QByteArray> Interrupted() {
    QProcess station;
    StartRun(station, "file 3");
    EXPECT_EQ(StationAnswer(station), "fermo file 3");
    station.kill();
    EXPECT_TRUE(station.waitForFinished(test::kStuckMs));
    return Folder();
  }
  QString JournalIn(const QMap<QString, QByteArray>& folder) {
    for (const QString& name : folder.keys())
      if (name.endsWith(".undo")) return name;
    return {};
  }
  // Every file read again by this process, as another station.
  void ReadAll() {
    for (int k = 1; k <= kFiles; ++k) TableOf(QStringLiteral("Q%1").arg(k))->ReadRecord(1);
  }

  QString station_;
};

}  // namespace crv::test
