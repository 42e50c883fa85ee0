#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "taxforms/engine/commit_guard.h"
#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/station_process.h"
#include "support/stuck_bound.h"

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
  // The six files as the run leaves them, the files put back as before.
  QList<QByteArray> FilesAfterTheRun() {
    const QList<QByteArray> before = Files();
    QProcess station;
    StartRun(station, {});
    EXPECT_EQ(test::StationAnswer(station), "terminato 1");
    EXPECT_TRUE(test::EndStation(station));
    const QList<QByteArray> after = Files();
    PutFiles(before);
    return after;
  }
  // Every file of the data folder, hidden ones too, with its bytes.
  QMap<QString, QByteArray> Folder() {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(Dati()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      files.insert(name, test::FileBytes(Dati() + '/' + name));
    return files;
  }
  void PutFolder(const QMap<QString, QByteArray>& files) {
    for (const QString& name : QDir(Dati()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (!files.contains(name)) QFile::remove(Dati() + '/' + name);
    for (auto it = files.cbegin(); it != files.cend(); ++it) test::PutFileBytes(Dati() + '/' + it.key(), it.value());
  }
  // The folder as a station killed in the middle of its commit (its journal
  // written, the third file written) leaves it.
  QMap<QString, QByteArray> Interrupted() {
    QProcess station;
    StartRun(station, "file 3");
    EXPECT_EQ(test::StationAnswer(station), "fermo file 3");
    station.kill();
    EXPECT_TRUE(station.waitForFinished(test::kStuckMs));
    return Folder();
  }
  QString JournalIn(const QMap<QString, QByteArray>& folder) {
    for (const QString& name : folder.keys())
      if (name.endsWith(".journal")) return name;
    return {};
  }
  // Every file read again by this process, as another station.
  void ReadAll() {
    for (int k = 1; k <= kFiles; ++k) TableOf(QStringLiteral("Q%1").arg(k))->ReadRecord(1);
  }
};

// A station killed at each point of the commit of a run that writes six
// files: once the files are read again (by this process, as another
// station), they are all as before the run (killed before the commit
// stood) or all as after it (killed after); no file is torn, the file the
// run made anew is whole, and nothing of the commit is left beside them.
TEST_F(RunCommitCrash, AKilledCommitLeavesAllSixFilesAsBeforeOrAsAfter) {
  const QList<QByteArray> before = Files();
  const QList<QByteArray> after = FilesAfterTheRun();
  ASSERT_NE(after, before);
  const QStringList points = {"guardie", "giornale", "dentro il file 1", "file 1", "file 3",
                              "file 6",  "file 5",   "fine",             "fatto"};
  for (const QString& point : points) {
    SCOPED_TRACE(point.toStdString());
    PutFiles(before);
    QProcess station;
    StartRun(station, point);
    ASSERT_EQ(test::StationAnswer(station), "fermo " + point.toUtf8());
    station.kill();
    ASSERT_TRUE(station.waitForFinished(test::kStuckMs));
    ReadAll();
    const QList<QByteArray> now = Files();
    const bool asBefore = now == before, asAfter = now == after;
    EXPECT_TRUE(point == "fatto" ? asAfter : asBefore);
    for (int k = 1; k <= kFiles && !asBefore && !asAfter; ++k)
      ADD_FAILURE() << "Q" << k << ": " << (now[k - 1] == before[k - 1] ? "before" : now[k - 1] == after[k - 1] ? "after" : "torn")
                    << ", " << now[k - 1].size() << " bytes";
    EXPECT_EQ(CommitsLeft(), QStringList());
  }
}

// The commit a killed station left is put back by whoever reads next, who
// is killed too at spread moments of the putting back: the journal stays
// until every file is back, and the next reader puts back the rest: all
// six files as before the run, nothing left beside them.
TEST_F(RunCommitCrash, APutBackKilledIsCompletedByTheNextReader) {
  const QList<QByteArray> before = Files();
  const QMap<QString, QByteArray> interrupted = Interrupted();
  ASSERT_FALSE(JournalIn(interrupted).isEmpty());
  for (int attempt = 0; attempt < 12; ++attempt) {
    SCOPED_TRACE("kill " + std::to_string(attempt));
    PutFolder(interrupted);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(ready[0]);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      (void)FinishInterruptedCommit(DataFile(1));
      for (;;) pause();
    }
    close(ready[1]);
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    close(ready[0]);
    usleep(useconds_t(attempt * 300));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ReadAll();
    EXPECT_TRUE(Files() == before);
    // Killed once the last guard let go of the journal, before it went: no
    // guard names it, and it goes with the next commit of its file.
    const QStringList left = CommitsLeft();
    EXPECT_TRUE(left.isEmpty() || (left.size() == 1 && left.first().endsWith(".journal"))) << left.join(' ').toStdString();
    if (!left.isEmpty()) {
      auto q1 = TableOf("Q1");
      ASSERT_TRUE(q1->ReadRecord(2));
      q1->PutText("NOME", "ALTRO");
      ASSERT_TRUE(q1->WriteRecord(2));
      EXPECT_EQ(CommitsLeft(), QStringList());
    }
  }
}

// The files of the commit a killed station left cannot be written back
// (a file-size limit past the records the commit had written in Q3): the
// one putting them back says which file it could not write, and the
// journal and its guards stay; the next reader puts everything back.
TEST_F(RunCommitCrash, APutBackThatCannotWriteKeepsTheJournal) {
  const QList<QByteArray> before = Files();
  const QMap<QString, QByteArray> interrupted = Interrupted();
  const QString journal = JournalIn(interrupted);
  ASSERT_FALSE(journal.isEmpty());
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write answers EFBIG instead
    const rlimit limit{100, 100};  // record 3 of Q3 lies past it
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const Outcome finished = FinishInterruptedCommit(DataFile(1));
    _exit(finished.kind() == FailureKind::InputOutput && finished.Message().endsWith("Q3.DAT") ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the putting back failed and said which file";
  EXPECT_TRUE(QFileInfo::exists(Dati() + '/' + journal));
  EXPECT_EQ(CommitsLeft().size(), interrupted.keys().filter(QRegularExpression("\\.(commit|journal)$")).size());
  ReadAll();
  EXPECT_TRUE(Files() == before);
  EXPECT_EQ(CommitsLeft(), QStringList());
}

// A journal the storage damaged (a byte changed, or cut short), or that was
// removed while the guards still name it, is no commit to put back nor to
// forget: whoever meets it is told, naming it, and every file stays as it
// is, the journal too; a run reading the files stops with that.
TEST_F(RunCommitCrash, ADamagedOrRemovedJournalIsToldAndTheFilesLeftAsTheyAre) {
  const QMap<QString, QByteArray> interrupted = Interrupted();
  const QString journal = JournalIn(interrupted);
  ASSERT_FALSE(journal.isEmpty());
  for (const char* damage : {"a byte changed", "cut short", "removed"}) {
    SCOPED_TRACE(damage);
    QMap<QString, QByteArray> damaged = interrupted;
    QByteArray& bytes = damaged[journal];
    if (damage == std::string("cut short")) bytes.truncate(bytes.size() / 2);
    else if (damage == std::string("a byte changed")) bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x20);
    else damaged.remove(journal);
    PutFolder(damaged);
    const Outcome finished = FinishInterruptedCommit(DataFile(2));
    EXPECT_EQ(finished.kind(), FailureKind::Damaged);
    EXPECT_TRUE(finished.Message().contains(Dati() + '/' + journal)) << finished.Message().toStdString();
    EXPECT_TRUE(finished.Message().contains(damaged.contains(journal) ? "è danneggiato" : "non si trova"))
        << finished.Message().toStdString();
    LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"Q3\" / CHAINGET 1 / CHAINGETFIELD N, \"IMPORTO\" / CHAINCLOSE");
    const Outcome run = Run();
    EXPECT_EQ(run.kind(), FailureKind::Damaged);
    EXPECT_TRUE(run.Message().contains(journal)) << run.Message().toStdString();
    quadro_.CloseQuadro();
    EXPECT_TRUE(Folder() == damaged);
  }
  PutFolder(interrupted);
}

}  // namespace
}  // namespace crv
