// A workstation killed at random moments of the automatic opening leaves
// the company as it was, and an opening afterwards succeeds.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <random>

#include "assets/engine/closing_run.h"
#include "assets/engine/fiscal_save.h"
#include "assets/engine/opening_run.h"
#include "ledger/engine/fiscal_year_change.h"
#include "year_end_fixture.h"

namespace crv::test {
namespace {

using KilledOpening = YearEndTest;

// The fiscal save, the closing and the move to 2012 come first, because the opening starts from a
// closed year. The snapshot is taken after them, so each kill is compared with the state just
// before the opening.
TEST_F(KilledOpening, LeavesTheCompanyAsItWas) {
  PostBook(40);
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ClosingChoice closing;
  closing.epilogue = closing.customers = closing.suppliers = closing.assets = closing.liabilities = true;
  closing.date = QDate(2011, 12, 31);
  YearEndReport report;
  ASSERT_TRUE(RunClosing(Company(), closing, {}, {}, &report));
  ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
  const OpeningChoice everything{true, true, true, true, true};
  // The steps of a whole run, counted on a copy of the company.
  int total = 0;
  {
    // A complete opening changes the company, so the steps are counted on a throwaway copy and the
    // real database stays unopened for the kills.
    QTemporaryDir work;
    const QString copy = work.filePath("copia.db");
    ASSERT_TRUE(QFile::copy(DatabasePath(), copy));
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(copy));
    CompanyContext other(db, Company().CompanyCode(), Company().Paracon(), Company().Decimals(),
                         Company().CurrentSession());
    RunProgress counting;
    // The same object is passed for both progress arguments, so total covers the steps reported
    // through either.
    counting.step = [&] { ++total; };
    ASSERT_TRUE(RunOpening(other, everything, counting, counting, &report));
  }
  ASSERT_GT(total, 2);
  const QStringList before = Dump();
  std::mt19937 random(59);
  // Stopping between 1 and total - 1 leaves at least one step undone. The fixed seed makes a
  // failing series repeatable.
  std::uniform_int_distribution<int> stop(1, total - 1);
  for (int kill = 0; kill < 20; ++kill) {
    const int steps = stop(random);
    SCOPED_TRACE(steps);
    QProcess station;
    station.start(CRV_ASSET_STATION_PATH, {DatabasePath(), "opening", "2012", QString::number(steps)});
    ASSERT_TRUE(station.waitForStarted(10000));
    QString said;
    while (!said.contains("stopped") && station.waitForReadyRead(60000)) said += station.readAllStandardOutput();
    ASSERT_TRUE(said.contains("stopped")) << said.toStdString() << station.readAllStandardError().toStdString();
    // The process gets no chance to roll back by itself. Undoing the unfinished work is left to
    // SQLite when the database is next read, as Dump does below.
    station.kill();
    ASSERT_TRUE(station.waitForFinished(10000));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
  }
  // After twenty kills no lock or partial entry may stand in the way of a normal opening.
  const Outcome r = RunOpening(Company(), everything, {}, {}, &report);
  EXPECT_TRUE(r) << r.Message().toStdString();
  EXPECT_GT(Count("GIOCON", "CODWIZAR BETWEEN 4 AND 9"), 0);
}

}  // namespace
}  // namespace crv::test
