#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "taxforms/engine/commit_guard.h"
#include "support/stuck_bound.h"
#include "taxforms/support/six_files_run.h"

namespace crv {
namespace {

class RunCommitCrash : public test::SixFilesRun {
 protected:
  RunCommitCrash() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
};

// A station killed at each point of the commit of a run that writes six
// files: once the next run (in this process, as another station) has read
// one of them, they are all as before the run (killed before the commit
// stood) or all as after it (killed after); no file is torn, the file the
// run made anew is whole, and nothing of the commit is left beside any of
// them (guards, journal, copies written beside, claims).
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
    LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"Q2\" / CHAINGET 1 / CHAINGETFIELD N, \"IMPORTO\" / CHAINCLOSE");
    EXPECT_TRUE(Run().Ok());
    quadro_.CloseQuadro();
    EXPECT_EQ(CommitsLeft(), QStringList());
    const QList<QByteArray> now = Files();
    const bool asBefore = now == before, asAfter = now == after;
    EXPECT_TRUE(point == "fatto" ? asAfter : asBefore);
    for (int k = 1; k <= test::kFiles && !asBefore && !asAfter; ++k)
      ADD_FAILURE() << "Q" << k << ": " << (now[k - 1] == before[k - 1] ? "before" : now[k - 1] == after[k - 1] ? "after" : "torn")
                    << ", " << now[k - 1].size() << " bytes";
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
    EXPECT_TRUE(left.isEmpty() || (left.size() == 1 && left.first().endsWith(".undo"))) << left.join(' ').toStdString();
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
  const QStringList leftByTheKill = CommitsLeft();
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
  EXPECT_EQ(CommitsLeft(), leftByTheKill);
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
