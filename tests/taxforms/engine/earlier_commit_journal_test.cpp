#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "taxforms/engine/commit_guard.h"
#include "taxforms/support/six_files_run.h"

namespace crv {
namespace {

// What the earlier release wrote of a commit into one data file: in place
// at offsets, or the file made anew.
struct EarlierPlan {
  QString path;
  bool replace = false;
  QList<QPair<qint64, QByteArray>> writes;
};

// That release's journal: "CRVJ1", the plans, a SHA-1 of the rest.
QByteArray EarlierJournal(const std::vector<EarlierPlan>& plans) {
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out.writeRawData("CRVJ1", 6);
  out << quint64(plans.size());
  for (const EarlierPlan& plan : plans) {
    out << plan.path << plan.replace << true << quint64(plan.writes.size());
    for (const auto& [at, bytes] : plan.writes) out << at << bytes << qint64(0) << qint32(0);
  }
  return body + QCryptographicHash::hash(body, QCryptographicHash::Sha1);
}

// A commit of the earlier release of the six files (the run's commit),
// killed at each step of its order: guards named, journal written, the
// file made anew written beside its name, the files written in place one
// write at a time, the file made anew given its name, the journal removed.
class EarlierCommitJournal : public test::SixFilesRun {
 protected:
  EarlierCommitJournal() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
  void SetUp() override {
    SixFilesRun::SetUp();
    before_ = Files();
    after_ = FilesAfterTheRun();
    for (int k = 1; k <= test::kFiles; ++k) {
      EarlierPlan plan;
      plan.path = DataFile(k);
      plan.replace = k == 5;  // erased and written anew
      if (plan.replace) plan.writes << qMakePair(qint64(0), after_[4]);
      else plan.writes = Writes(before_[k - 1], after_[k - 1]);
      plans_.push_back(plan);
    }
    journal_ = Dati() + "/.Q1.DAT.4242.17.journal";
  }
  // The records that differ, neighbours in one write.
  static QList<QPair<qint64, QByteArray>> Writes(const QByteArray& from, const QByteArray& to) {
    QList<QPair<qint64, QByteArray>> writes;
    for (qint64 at = 0; at < to.size(); at += 60) {
      const QByteArray record = to.mid(at, 60);
      if (from.mid(at, 60) == record) continue;
      if (!writes.isEmpty() && writes.last().first + writes.last().second.size() == at) writes.last().second += record;
      else writes << qMakePair(at, record);
    }
    return writes;
  }
  void NameInGuards(const QString& content) {
    for (const EarlierPlan& plan : plans_) test::PutFileBytes(CommitGuard::PathFor(plan.path), content.toUtf8());
  }
  void Apply(const EarlierPlan& plan, int writes) {
    QFile file(plan.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (int w = 0; w < writes; ++w) {
      file.seek(plan.writes[w].first);
      file.write(plan.writes[w].second);
    }
  }
  // The steps of the earlier release's commit in their order, each a change
  // of the folder.
  std::vector<std::pair<QString, std::function<void()>>> Steps() {
    std::vector<std::pair<QString, std::function<void()>>> steps;
    steps.emplace_back("guards taken", [this] { NameInGuards({}); });
    steps.emplace_back("guards named", [this] { NameInGuards(journal_); });
    const QByteArray journal = EarlierJournal(plans_);
    steps.emplace_back("journal half written", [=, this] { test::PutFileBytes(journal_, journal.left(journal.size() / 2)); });
    steps.emplace_back("journal written", [=, this] { test::PutFileBytes(journal_, journal); });
    const QString beside = Dati() + "/.Q5.DAT.4242.99.tmp";
    steps.emplace_back("new file half written beside", [=, this] { test::PutFileBytes(beside, after_[4].left(300)); });
    steps.emplace_back("new file written beside", [=, this] { test::PutFileBytes(beside, after_[4]); });
    for (const EarlierPlan& plan : plans_) {
      if (plan.replace) continue;
      for (int w = 1; w <= plan.writes.size(); ++w)
        steps.emplace_back(QStringLiteral("%1 write %2").arg(QFileInfo(plan.path).fileName()).arg(w),
                           [=, this] { Apply(plan, w); });
    }
    steps.emplace_back("new file given its name", [=, this] { ASSERT_TRUE(QFile::remove(DataFile(5)) && QFile::rename(beside, DataFile(5))); });
    steps.emplace_back("journal removed", [this] { QFile::remove(journal_); });
    return steps;
  }
  // The folder killed after the first `done` steps.
  void KilledAfter(int done) {
    PutFiles(before_);
    const auto steps = Steps();
    for (int s = 0; s < done; ++s) steps[size_t(s)].second();
  }

  QList<QByteArray> before_, after_;
  std::vector<EarlierPlan> plans_;
  QString journal_;
};

// Killed at each step, the earlier release's commit is settled as that
// release settled it by the next run reading one of its files: before its
// journal was whole, every file as before; after, every file as after.
// Nothing is left beside the files, and work goes on: a run changes Q3.
TEST_F(EarlierCommitJournal, ACommitKilledAtEachStepIsSettledWholeAndWorkGoesOn) {
  const int steps = int(Steps().size());
  for (int done = 1; done <= steps; ++done) {
    SCOPED_TRACE(Steps()[size_t(done - 1)].first.toStdString());
    KilledAfter(done);
    LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"Q2\" / CHAINGET 1 / CHAINGETFIELD N, \"IMPORTO\" / CHAINCLOSE");
    const Outcome read = Run();
    EXPECT_TRUE(read.Ok()) << read.Message().toStdString();
    const bool whole = done >= 4;  // the journal written
    EXPECT_TRUE(Files() == (whole ? after_ : before_));
    EXPECT_EQ(CommitsLeft(), QStringList());
    LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"Q3\" / CHAINGET 2 / CHAINPUTFIELD \"IMPORTO\", 222 / CHAINSAVE / "
             "CHAINCLOSE");
    const Outcome changed = Run();
    EXPECT_TRUE(changed.Ok()) << changed.Message().toStdString();
    quadro_.CloseQuadro();
    auto q3 = TableOf("Q3");
    ASSERT_TRUE(q3->ReadRecord(2));
    EXPECT_EQ(q3->GetNum("IMPORTO"), 222);
  }
}

// Killed with Q1-Q2 written and Q3 half written, and Q3 then lost: the
// files that can be made whole are, and whoever meets the commit is told
// the declaration, the file and what to do; a run on the others goes on.
// Once Q3 is back from a copy, the next reader of it finishes it.
TEST_F(EarlierCommitJournal, AFileThatCannotBeMadeWholeIsToldAndTheOthersAreWhole) {
  const auto steps = Steps();
  int done = 0;
  while (steps[size_t(done)].first != "Q3.DAT write 2") ++done;
  KilledAfter(done);
  ASSERT_TRUE(QFile::remove(DataFile(3)));
  const Outcome settled = FinishInterruptedCommit(DataFile(1));
  ASSERT_FALSE(settled.Ok());
  const QString told = settled.Message();
  EXPECT_TRUE(told.contains("nella dichiarazione F24 2011 della ditta 0001")) << told.toStdString();
  EXPECT_TRUE(told.contains(DataFile(3) + " non si trova")) << told.toStdString();
  EXPECT_TRUE(told.contains("copia di sicurezza")) << told.toStdString();
  const QList<QByteArray> now = Files();
  for (int k : {1, 2, 4, 5, 6}) EXPECT_EQ(now[k - 1], after_[k - 1]) << "Q" << k;
  EXPECT_EQ(JournalNamedBy(DataFile(3)), journal_);

  LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"Q1\" / CHAINGET 2 / CHAINPUTFIELD \"IMPORTO\", 222 / CHAINSAVE / "
           "CHAINCLOSE");
  const Outcome onQ1 = Run();
  EXPECT_TRUE(onQ1.Ok()) << onQ1.Message().toStdString();
  quadro_.CloseQuadro();

  test::PutFileBytes(DataFile(3), before_[2]);  // back from a copy
  ReadAll();
  EXPECT_EQ(test::FileBytes(DataFile(3)), after_[2]);
  EXPECT_EQ(CommitsLeft(), QStringList());
}

}  // namespace
}  // namespace crv
