// The closing keeps the year-end forecast up to date through the routine
// start-up registers: asked for the fiscal year after the run committed,
// only when accrual or depreciation lines were found, its failure told in
// the report without undoing the run.
#include "yearend/engine/closing_run.h"
#include "yearend/engine/forecast_update.h"

#include "year_end_fixture.h"

namespace crv::test {
namespace {

// The registration is the program's: every test leaves none behind.
class ForecastUpdateTest : public YearEndTest {
 protected:
  void TearDown() override {
    SetYearEndForecastUpdate(nullptr);
    YearEndTest::TearDown();
  }
  Outcome CloseDepreciation(YearEndReport* report) {
    ClosingChoice c;
    c.depreciation = true;
    c.date = QDate(2011, 12, 31);
    return RunClosing(Company(), c, {}, {}, report);
  }
};

TEST_F(ForecastUpdateTest, WithoutARegisteredRoutineNothingHappens) {
  EXPECT_TRUE(UpdateYearEndForecast(Company()));
}

TEST_F(ForecastUpdateTest, TheClosingAsksForTheYearAndReportsAFailure) {
  QStringList asked;
  bool inTransaction = true;
  SetYearEndForecastUpdate([&](CompanyContext& company, const QString& year) {
    asked << year;
    inTransaction = company.Connection().InTransaction();
    return Outcome::Failure("Memorizzazione dati non riuscita");
  });
  // No asset: no depreciation line, no forecast.
  YearEndReport report;
  ASSERT_TRUE(CloseDepreciation(&report));
  EXPECT_EQ(asked, QStringList());

  Card("0001", {{"DES", "TORNIO"}, {"DATACQ", "2010-03-01"}, {"TOTACQ", 1000}, {"TITUTI", 0}, {"PERCDED", 100},
                {"AMMNOR", accounts_.subAccounts[27]}, {"AMMFDONOR", accounts_.subAccounts[5]}});
  Row("0001", "2011", 0, "1", 100);
  ASSERT_TRUE(CloseDepreciation(&report));
  EXPECT_EQ(asked, QStringList{"2011"});
  EXPECT_FALSE(inTransaction) << "asked after the commit";
  EXPECT_EQ(report.forecastFailure, "Memorizzazione dati non riuscita");
  EXPECT_EQ(Count("GIOCON", "CODWIZAR = 21"), 1) << "the run stays done";
}

}  // namespace
}  // namespace crv::test
