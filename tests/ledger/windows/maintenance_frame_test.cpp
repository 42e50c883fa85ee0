// The Utility menu's repair runs as the operator meets them: lock, question,
// progress, final message, and the lock given back on every path.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "common/folders.h"
#include "data/company_lock.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/windows/maintenance_frame.h"
#include "data/busy_wait.h"
#include "locks_station_process.h"
#include "support/company_context_fixture.h"
#include "support/company_holder.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Records what the progress window was asked to show.
class RecordingProgressView : public ProgressView {
 public:
  // The view hands out a raw pointer to itself, so it must stay alive for the whole run it
  // records; the destructor installs null so that no later run paints into a dead object.
  RecordingProgressView() { InstallProgressView(this); }
  ~RecordingProgressView() override { InstallProgressView(nullptr); }
  void Open(const ProgressState& state) override { titles << state.title; }
  // A run repaints many times with the whole state. A main line text is kept only the first time
  // it appears, so lines reads as the list of phases, while tables takes an entry at each repaint
  // of the second bar and can hold repeats.
  void Repaint(const ProgressState& state) override {
    if (state.subStarted && !lines.contains(state.sub.lineText)) lines << state.sub.lineText;
    if (state.sub2Started) tables << state.sub2.lineText;
  }
  void Close() override { ++closes; }
  // The run is told that Esc was not pressed, so a recorded run is not interrupted from here.
  bool TakeEscPressed() override { return false; }
  QStringList titles, lines, tables;
  int closes = 0;
};

class MaintenanceFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('05-01-01', 'MERCI C/VENDITE', 0, '')");
    // Five balanced entries of 100, 200, 300, 400 and 500 debit cash and credit sales. Their sum,
    // 1500, is what Cash() must give after a successful recalculation.
    for (int day = 1; day <= 5; ++day) {
      TEntryLines lines(2);
      lines[0].KEYCONTO = "01-01-01";
      lines[0].DARE = Currency::FromDouble(100 * day);
      lines[1].KEYCONTO = "05-01-01";
      lines[1].AVERE = Currency::FromDouble(100 * day);
      // The heading and its two rows are written by separate edits, so one outer transaction holds
      // them together.
      NestedTransaction tx(Db());
      qint64 iddoc = 0;
      Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
        return WriteGiocon(edit, "VENDITA", QString(), QString(), QDate(2011, 3, day));
      });
      // Each step runs only if the one before succeeded, so r keeps the first failure for the
      // assertion below and a half-written entry is not committed.
      if (r)
        r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
          return WriteMovconRows(edit, lines, QString(), 0, QDate(2011, 3, day));
        });
      if (r) r = tx.Commit();
      ASSERT_TRUE(r) << r.Message().toStdString();
    }
  }
  // The flag is global and outlives the fixture; left on, it would make the tests that follow run
  // silently.
  void TearDown() override { MaintenanceSilent = false; }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  // ASSERT_TRUE inside a helper leaves only the helper: after a failed statement the test is
  // marked failed but goes on with its next line.
  void Exec(const QString& sql) { ASSERT_TRUE(Db().Execute(sql, {})) << Db().LastError().toStdString(); }
  double Cash() { return Db().SelectValue("SELECT DAREFISC FROM SALDI WHERE KEYCONTO = '01-01-01'", {}).toDouble(); }
  // Judged by the lock file on disk, which is what the other workstations can see, and not by what
  // the run returned.
  bool Unlocked() { return !QFileInfo::exists(CompanyLockFile(Company().CompanyCode())); }

  CompanyContextFixture company_;
};

TEST_F(MaintenanceFrameTest, AskedRunShowsProgressAndItsFinalMessage) {
  // A wrong balance of 1 is planted first, so that the 1500 checked at the end can only come from
  // the recalculation.
  Exec("UPDATE SALDI SET DAREFISC = 1");
  RecordingProgressView view;
  ScriptedBoxes boxes;
  boxes.answers = {true};
  ASSERT_TRUE(RecalculateBalances(Company())) << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(boxes.questions, QStringList{"Esegui ricalcolo saldi contabili?"});
  // The recorder keeps every final message in errors, the successful one included, so a filled
  // list does not by itself mean a failure.
  EXPECT_EQ(boxes.errors, QStringList{"Ricalcolo eseguito correttamente"});
  EXPECT_EQ(view.titles, QStringList{"Ricalcolo saldi contabili"});
  EXPECT_EQ(view.lines, QStringList{"Ricalcolo progressivi contabilità"});
  EXPECT_EQ(view.closes, 1);
  EXPECT_FALSE(ProgressIsOpen());
  EXPECT_DOUBLE_EQ(Cash(), 1500);
  EXPECT_TRUE(Unlocked());
}

// Every run declined at its question: nothing changes and the lock is
// given back, so the next run can take it.
TEST_F(MaintenanceFrameTest, DecliningAnyRunLeavesTheCompanyUntouchedAndUnlocked) {
  Exec("UPDATE SALDI SET DAREFISC = 1");
  // With the fiscal save marked as done, the year change gets as far as its question; otherwise it
  // is refused earlier and there would be nothing to decline.
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  struct Run {
    const char* question;
    std::function<bool()> start;
  };
  const Run runs[] = {
      {"Esegui ricalcolo saldi contabili?", [&] { return RecalculateBalances(Company()); }},
      {"Esegui ricostruzione tabella descrizione conti?", [&] { return RebuildAccountDescriptions(Company()); }},
      {"Esegui ricalcolo progressivo fondi amm.to cespiti?",
       [&] { return RecalculateDepreciationFunds(Company(), QString()); }},
      {"Esegui ricalcolo Info AutoFt UE?", [&] { return RecalculateSelfInvoiceInfo(Company()); }},
      {"Esegui cambio anno?", [&] { return ChangeFiscalYear(Company(), 2012); }},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.question);
    // Fresh boxes for each run: exactly one "no" is ready, and the questions recorded belong to
    // this run alone.
    ScriptedBoxes boxes;
    boxes.answers = {false};
    EXPECT_FALSE(run.start());
    EXPECT_EQ(boxes.questions, QStringList{run.question});
    EXPECT_TRUE(boxes.errors.isEmpty());
    EXPECT_TRUE(Unlocked());
  }
  EXPECT_DOUBLE_EQ(Cash(), 1);
  EXPECT_EQ(Company().FiscalYear(), 2011);
  ScriptedBoxes boxes;
  boxes.answers = {true};
  EXPECT_TRUE(RecalculateBalances(Company())) << boxes.errors.join(" | ").toStdString();
}

TEST_F(MaintenanceFrameTest, AFailedRunAsksToRepeatAndGivesTheLockBack) {
  Exec("UPDATE SALDI SET DAREFISC = 1");
  // A temporary trigger belongs to this connection and is not stored in the company file. It lets
  // the run start and then fails its first insert into SALDI, with a text that must come back at
  // the head of the operator's message.
  Exec("CREATE TEMP TRIGGER fault BEFORE INSERT ON main.SALDI BEGIN SELECT RAISE(ABORT, 'guasto simulato'); END");
  RecordingProgressView view;
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  EXPECT_FALSE(RecalculateBalances(Company()));
  EXPECT_EQ(boxes.errors,
            QStringList{"guasto simulato\rErrore durante la fase di ricalcolo\rOccorre ripetere l'operazione"});
  EXPECT_FALSE(ProgressIsOpen());
  EXPECT_TRUE(Unlocked());
  // The planted 1 is still there: whatever the run had done to SALDI before the failing insert was
  // undone with it.
  EXPECT_DOUBLE_EQ(Cash(), 1);
}

TEST_F(MaintenanceFrameTest, AnotherWorkstationInTheCompanyRefusesEveryRun) {
  // The other station is a real second process, so the refusal is tried across processes. It is
  // first pointed at this test's folders, then connected, then put into the company; each answer
  // is checked before the next command.
  StationProcess other("0000FFFF");
  ASSERT_EQ(other.Send("folders " + ProgramFolder + " " + DataRoot), "ok");
  ASSERT_EQ(other.Send("connect 002 0009"), "true");
  ASSERT_EQ(other.Send("lockco 002 " + Company().CompanyCode()), "true");
  // Removes the other reason for refusing the year change, so that its message below can only be
  // about the open terminals.
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  EXPECT_FALSE(RecalculateBalances(Company()));
  EXPECT_FALSE(ChangeFiscalYear(Company(), 2012));
  EXPECT_EQ(boxes.errors, (QStringList{"Tutti i terminali devono essere chiusi per eseguire l'aggiornamento.",
                                       "Tutti i terminali devono essere chiusi per eseguire il cambio anno."}));
  // The refusal comes before the question: the operator is not asked to confirm a run that cannot
  // start.
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_EQ(Company().FiscalYear(), 2011);
}

TEST_F(MaintenanceFrameTest, YearChangeRefusedWithoutTheFiscalSaveAndDoneAfterIt) {
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  EXPECT_FALSE(ChangeFiscalYear(Company(), 2012));
  EXPECT_EQ(boxes.errors, QStringList{"Non e' stato eseguito il salvataggio dati fiscali"});
  EXPECT_TRUE(boxes.questions.isEmpty());
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  // Messages pile up in the same boxes, so the refusal is cleared before the successful attempt is
  // compared.
  boxes.errors.clear();
  ASSERT_TRUE(ChangeFiscalYear(Company(), 2012)) << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(boxes.errors, QStringList{"Cambio anno eseguito correttamente"});
  EXPECT_EQ(Company().FiscalYear(), 2012);
  EXPECT_TRUE(Unlocked());
}

#ifdef CRV_COMPANY_HOLDER_PATH
// A parameters read that another workstation stops is a busy company, not
// a fiscal save that was never made.
TEST_F(MaintenanceFrameTest, YearChangeWithTheCompanyHeldSaysOnlyThatItIsBusy) {
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  // A short wait, so that the read blocked by the holder gives up quickly.
  Db().SetBusyTimeout(200);
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = true;
  {
    CompanyHolder holder;
    ASSERT_TRUE(holder.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "write"));
    EXPECT_FALSE(ChangeFiscalYear(Company(), 2012));
    EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyRead}) << boxes.errors.join(" | ").toStdString();
    EXPECT_TRUE(boxes.questions.isEmpty());
    // The hold must be really gone before the second attempt below, which is expected to succeed
    // on the same connection.
    ASSERT_TRUE(holder.Release());
  }
  EXPECT_EQ(Company().FiscalYear(), 2011);
  boxes.errors.clear();
  ASSERT_TRUE(ChangeFiscalYear(Company(), 2012)) << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(Company().FiscalYear(), 2012);
}
#endif

TEST_F(MaintenanceFrameTest, SilentRunTakesNoLockAndSaysNothing) {
  Exec("UPDATE SALDI SET DAREFISC = 1");
  // The test plays the caller that already holds the company. The silent run must work under this
  // lock and must not release it when it ends.
  ASSERT_TRUE(LockCompany(Company().OperatorCode(), Company().CompanyCode()));
  MaintenanceSilent = true;
  ScriptedBoxes boxes;
  EXPECT_TRUE(RecalculateBalances(Company()));
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_DOUBLE_EQ(Cash(), 1500);
  // The caller's lock is still held.
  EXPECT_FALSE(Unlocked());
  UnlockCompany(Company().OperatorCode(), Company().CompanyCode());
}

TEST_F(MaintenanceFrameTest, TablesOpenedDuringARunShowOnTheSecondBar) {
  RecordingProgressView view;
  ControlOpenTable("MOVCON");  // no run: nothing
  EXPECT_TRUE(view.tables.isEmpty());
  ProgressOpen("Ricalcolo saldi contabili", 1);
  ControlOpenTable("MOVCON");
  ControlOpenTable("SALDI");
  ASSERT_NE(CurrentProgress(), nullptr);
  EXPECT_TRUE(CurrentProgress()->sub2Started);
  // The second bar names the table opened last: SALDI has replaced MOVCON.
  EXPECT_EQ(CurrentProgress()->sub2.lineText, "SALDI");
  // The progress state is not owned by the fixture, so the run opened here is closed by hand
  // before the view goes away.
  ProgressClose();
}

}  // namespace
}  // namespace crv::test
