// A workstation killed at random moments of the automatic closing leaves
// the company as it was, and a closing run afterwards succeeds.
#include <QFile>

#include <random>

#include "year_end_fixture.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"

namespace crv::test {
namespace {

using KilledClosing = YearEndTest;

TEST_F(KilledClosing, LeavesTheCompanyAsItWas) {
  PostBook(40);
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  const QStringList before = Dump();
  std::mt19937 random(58);
  // Three passes of six steps and the three results: every stop below is
  // reached before the run ends.
  std::uniform_int_distribution<int> stop(1, 21);
  for (int kill = 0; kill < 20; ++kill) {
    const int steps = stop(random);
    SCOPED_TRACE(steps);
    ASSERT_NO_FATAL_FAILURE(KillStationAtItsStop({DatabasePath(), "closing", "2011", QString::number(steps)}));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
  }
  ClosingChoice choice;
  choice.epilogue = choice.customers = choice.suppliers = choice.assets = choice.liabilities = true;
  choice.date = QDate(2011, 12, 31);
  YearEndReport report;
  const Outcome r = RunClosing(Company(), choice, {}, {}, &report);
  EXPECT_TRUE(r) << r.Message().toStdString();
  EXPECT_GT(Count("GIOCON", "CODWIZAR BETWEEN 14 AND 20"), 0);
}

}  // namespace
}  // namespace crv::test
