// The booklet generation on a company database: which prints run, in which
// order, and what status they leave.
#include "printing/engine/booklet_generation.h"

#include <gtest/gtest.h>

#include "common/run_values.h"
#include "printing/engine/print_archive.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

using Calls = std::vector<std::pair<int, int>>;  // (period, kind)

// GoogleTest builds a new fixture object for each test, so `result` starts fresh. Within one test
// the status rows stay in the company's database from one `Run` to the next, which is what lets a
// second run show that it skips or repeats prints.
class BookletGenerationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(company.Ok()) << company.Error().toStdString(); }
  CompanyContext& Ctx() { return company.Context(); }
  // Replaces the row when the month already has one, so a test can mark a whole range and then
  // correct a single month, as is done for March in the first test.
  void Status(int kind, int month, int value) {
    ASSERT_TRUE(company.Db().Execute("INSERT OR REPLACE INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES "
                                     "('2011', ?, '#', ?)",
                                     {IAutoStp::PrintStatusName(kind, month), value}));
  }
  int Read(int kind, int month) { return IAutoStp::ReadPrintStatus(Ctx(), "2011", kind, month); }
  // Ticks the period boxes from the first up to `lastBox`: 6 gives January to June, or with
  // `quarterly` the first two quarters; 13 also ticks the annual box, and 0 ticks nothing.
  static TBookletChoice Choice(bool quarterly, int lastBox, std::vector<int> kinds, bool regenerate = false) {
    TBookletChoice c;
    c.year = "2011";
    c.quarterly = quarterly;
    for (int i = 0; i < lastBox; ++i) c.periods[i] = true;
    c.kinds = std::move(kinds);
    c.regenerateAll = regenerate;
    return c;
  }
  // Runs the generation, recording the prints; failing ones answer false.
  Calls Run(const TBookletChoice& choice, const Calls& failing = {}, int stopAt = -1) {
    // The print runner records the call before it answers, so a print that fails is in the
    // returned list as well.
    Calls calls;
    TBookletRunners runners;
    runners.print = [&](int kind, const QString& year, int period) {
      EXPECT_TRUE(BookletRunning);
      EXPECT_EQ(year, "2011");
      calls.emplace_back(period, kind);
      return std::find(failing.begin(), failing.end(), std::make_pair(period, kind)) == failing.end();
    };
    int asked = 0;
    // Counts the polls from 0 and answers true at poll number `stopAt`; the default -1 matches no
    // poll, so the generation runs to its end.
    runners.stopRequested = [&] { return asked++ == stopAt; };
    const Outcome run = GenerateBooklet(Ctx(), choice, runners, &result);
    // Failed prints and a stop still leave a successful Outcome; they are reported through
    // `result`.
    EXPECT_TRUE(run) << run.Message().toStdString();
    EXPECT_FALSE(BookletRunning);
    return calls;
  }

  test::CompanyContextFixture company;
  TBookletResult result;
};

TEST_F(BookletGenerationTest, AutoReproducesFromTheFirstOutOfDateMonthToTheLastChosen) {
  for (int m = 1; m <= 6; ++m) Status(kPrintPurchases, m, kPrintProduced);
  Status(kPrintPurchases, 3, kPrintOutOfDate);  // a posting changed March
  EXPECT_EQ(Run(Choice(false, 6, {kPrintPurchases})), (Calls{{3, 1}, {4, 1}, {5, 1}, {6, 1}}));
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(Read(kPrintPurchases, m), kPrintProduced) << m;
  // July was not ticked and has no status row, which reads as not produced.
  EXPECT_EQ(Read(kPrintPurchases, 7), kPrintNotProduced);
}

TEST_F(BookletGenerationTest, PeriodsAndKindsRunInTheirOrder) {
  // Periods are the outer loop and kinds the inner one. The numbers run 1 to 12 for months, 13 to
  // 16 for quarters and 18 for the year. Kinds follow a fixed order whatever order they were
  // chosen in: 9, 1, 7 comes out as 7, 1, 9.
  struct Case {
    const char* what;
    TBookletChoice choice;
    Calls expected;
  } cases[] = {
      {"quarters, kinds in booklet order", Choice(true, 6, {kPrintVatSummaries, kPrintPurchases, kPrintArt39}),
       {{13, 7}, {13, 1}, {13, 9}, {14, 7}, {14, 1}, {14, 9}}},
      {"the registers have no annual print", Choice(true, 13, {kPrintPurchases}),
       {{13, 1}, {14, 1}, {15, 1}, {16, 1}}},
      {"the annual summaries come after December", Choice(false, 13, {kPrintVatSummaries}),
       {{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}, {10, 9}, {11, 9}, {12, 9}, {18, 9}}},
      {"drafts last, summary register before them", Choice(false, 1, {kPrintDraftSales, kPrintDraftPurchases,
                                                                      kPrintVatSummaryRegister, kPrintTakings}),
       {{1, 3}, {1, 8}, {1, 4}, {1, 5}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.choice.regenerateAll = true;  // the cases share the status rows
    EXPECT_EQ(Run(c.choice), c.expected);
  }
}

TEST_F(BookletGenerationTest, AQuarterAndTheYearMarkTheirOwnStatusRows) {
  // The four quarters mark all twelve months, three each, while the annual print is read back
  // under its own month value, `kAnnualStatusMonth`.
  Run(Choice(true, 13, {kPrintVatSummaries}));
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(Read(kPrintVatSummaries, m), kPrintProduced) << m;
  EXPECT_EQ(Read(kPrintVatSummaries, kAnnualStatusMonth), kPrintProduced);
  // Everything produced: Auto runs nothing, Rigen. runs everything again.
  EXPECT_TRUE(Run(Choice(true, 13, {kPrintVatSummaries})).empty());
  // Six boxes in quarterly mode are two quarters, hence two prints of the one kind.
  EXPECT_EQ(Run(Choice(true, 6, {kPrintVatSummaries}, true)).size(), 2u);
}

TEST_F(BookletGenerationTest, AFailedPrintKeepsItsStatusSoTheNextRunTriesAgain) {
  // January and March have no row yet and February is out of date. The February failure does not
  // end the run: March is still printed and marked.
  Status(kPrintSales, 2, kPrintOutOfDate);
  Run(Choice(false, 3, {kPrintSales}), {{2, kPrintSales}});
  EXPECT_EQ(result.failed, (Calls{{2, kPrintSales}}));
  EXPECT_EQ(Read(kPrintSales, 1), kPrintProduced);
  EXPECT_EQ(Read(kPrintSales, 2), kPrintOutOfDate);
  EXPECT_EQ(Read(kPrintSales, 3), kPrintProduced);
  // March reads no further than February, so it is produced again too.
  EXPECT_EQ(Run(Choice(false, 3, {kPrintSales})), (Calls{{2, 2}, {3, 2}}));
}

TEST_F(BookletGenerationTest, AStopEndsTheGenerationBeforeTheNextPrint) {
  // The first poll answers false and January prints; the second answers true, so February is not
  // started and keeps its status.
  EXPECT_EQ(Run(Choice(false, 3, {kPrintPurchases}), {}, 1), (Calls{{1, 1}}));
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(Read(kPrintPurchases, 1), kPrintProduced);
  EXPECT_EQ(Read(kPrintPurchases, 2), kPrintNotProduced);
}

TEST_F(BookletGenerationTest, NothingChosenIsRefused) {
  TBookletRunners runners;
  runners.print = [](int, const QString&, int) { return true; };
  // One choice has a kind but no period, the other has periods but no kind; either gap alone is
  // enough for the refusal.
  for (const TBookletChoice& c : {Choice(false, 0, {kPrintPurchases}), Choice(false, 3, {})}) {
    const Outcome run = GenerateBooklet(Ctx(), c, runners, &result);
    EXPECT_FALSE(run);
    EXPECT_EQ(run.Message(), "Selezionare i registri e/o i periodi da includere nel fascicolo");
  }
}

}  // namespace
}  // namespace crv
