// A workstation killed at random moments of the automatic opening, or of
// the reopening of the previous year, leaves the company as it was, and
// the same run afterwards succeeds.
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <random>

#include "ledger/engine/fiscal_year_change.h"
#include "year_end_fixture.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/year_reopening.h"

namespace crv::test {
namespace {

class KilledYearEnd : public YearEndTest {
 protected:
  // Saved, closed and moved to 2012.
  void CloseTheYear() {
    PostBook(40);
    ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
    ClosingChoice closing;
    closing.epilogue = closing.customers = closing.suppliers = closing.assets = closing.liabilities = true;
    closing.date = QDate(2011, 12, 31);
    YearEndReport report;
    ASSERT_TRUE(RunClosing(Company(), closing, {}, {}, &report));
    ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
  }
  // The steps of a whole run of the station's mode, counted on a copy of
  // the company.
  int Steps(const std::function<Outcome(CompanyContext&, const RunProgress&)>& run) {
    int total = 0;
    QTemporaryDir work;
    const QString copy = work.filePath("copia.db");
    EXPECT_TRUE(QFile::copy(DatabasePath(), copy));
    TMAdoConnection db;
    EXPECT_TRUE(db.Open(copy));
    CompanyContext other(db, Company().CompanyCode(), Company().Paracon(), Company().Decimals(),
                         Company().CurrentSession());
    RunProgress counting;
    counting.step = [&] { ++total; };
    EXPECT_TRUE(run(other, counting));
    return total;
  }
  // The station killed 20 times before the end of its run: nothing changes.
  void KillStation(const char* mode, int total) {
    ASSERT_GT(total, 2);
    const QStringList before = Dump();
    std::mt19937 random(59);
    std::uniform_int_distribution<int> stop(1, total - 1);
    for (int kill = 0; kill < 20; ++kill) {
      const int steps = stop(random);
      SCOPED_TRACE(steps);
      ASSERT_NO_FATAL_FAILURE(KillStationAtItsStop({DatabasePath(), mode, "2012", QString::number(steps)}));
      EXPECT_EQ(Dump(), before);
      EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
    }
  }
  static Outcome Open(CompanyContext& company, const RunProgress& progress) {
    YearEndReport report;
    return RunOpening(company, {true, true, true, true, true}, progress, progress, &report);
  }
};

TEST_F(KilledYearEnd, AKilledOpeningLeavesTheCompanyAsItWas) {
  CloseTheYear();
  KillStation("opening", Steps(Open));
  const Outcome r = Open(Company(), {});
  EXPECT_TRUE(r) << r.Message().toStdString();
  EXPECT_GT(Count("GIOCON", "CODWIZAR BETWEEN 4 AND 9"), 0);
}

TEST_F(KilledYearEnd, AKilledReopeningLeavesTheCompanyAsItWas) {
  CloseTheYear();
  ASSERT_TRUE(Open(Company(), {}));
  KillStation("reopening", Steps(ReopenPreviousYear));
  const Outcome r = ReopenPreviousYear(Company(), {});
  EXPECT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Value("SELECT ANNOFISCALE FROM PARACON WHERE COD = '01'").toInt(), 2011);
}

}  // namespace
}  // namespace crv::test
