// The year-end forecast: what the store keeps in NOTEFISC and adds to the
// forecast columns of SALDI, by switch, allowance and year.
#include <gtest/gtest.h>

#include "analysis/engine/year_end_forecast.h"
#include "analysis_fixture.h"
#include "ledger/engine/company_flags.h"

namespace crv::test {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

// The store works on two tables at once: NOTEFISC keeps the rows of the year, SALDI receives their
// sums in DARENOTE and AVERENOTE. The tests set the switches and the allowances against each other
// and check both tables.
class YearEndForecastTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The customer C-000001 has a description and a kind here but is given no balance, so the
    // store has to create its SALDI row.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('30-05-02', 'Ammortamenti', 0), "
         "('02-09-01', 'Fondo ammortamento', 0), ('30-02-01', 'Consulenze', 0), ('13-02-02', 'Fatture da ricevere', 0), "
         "('C-000001', 'ROSSI', 4)");
    SetBalance("30-02-01", 500, 0);
    // Nonzero leftovers reveal a store that adds without first clearing: 30-02-01 would end at 377
    // instead of 300.
    Exec("UPDATE SALDI SET DARENOTE = 77, AVERENOTE = 11");  // left by an earlier store
    // An asset with its depreciation of 2011: the projection to come.
    Exec("INSERT INTO CESPITINEW (COD, DES, TITUTI, TOTACQ, VALBENE, DATACQ, AMMNOR, AMMFDONOR) VALUES "
         "('0001', 'Computer', 0, 1000, 1000, '2010-01-10', '30-05-02', '02-09-01')");
    // The 200 of depreciation is projected as a debit on 30-05-02 and a credit on 02-09-01, the
    // two accounts named by the asset.
    Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, AMM, NOAMM) VALUES ('0001', '2011', 1, '1', 200, 0)");
  }
  Forecast Load(const QString& year) {
    Forecast f;
    const Outcome r = LoadForecast(Company(), year, &f);
    EXPECT_TRUE(r.Ok()) << r.Message().toStdString();
    return f;
  }
  ForecastRow Manual(const QString& key, double debit, double credit) {
    ForecastRow r;
    r.KEYCONTO = key;
    r.DARE = U(debit);
    r.AVERE = U(credit);
    r.DES = "nota";
    return r;
  }
  // Gives debit and credit as one text, so that a reset of both columns is a single comparison
  // with 0.0/0.0.
  QVariant NoteSums() {
    return Value("SELECT SUM(DARENOTE) || '/' || SUM(AVERENOTE) FROM SALDI");
  }
};

TEST_F(YearEndForecastTest, ManualRowsOnlyCountTheirDifferenceInTheBalances) {
  Forecast f = Load("2011");
  // With everything allowed for 2011, what is stored below depends on the switches alone.
  ASSERT_TRUE(f.allowed.currentYear && f.allowed.depreciation && f.allowed.accruals);
  ASSERT_FALSE(f.projected.isEmpty());
  EXPECT_EQ(f.projected.first().DES, "* AMMORTAMENTI *");
  // The accounts give 300 - 300 + 40 = 40. The row without an account is dropped, or the sum would
  // be 139, and it uses up no number: the customer's row becomes IDRIG 3.
  f.manual = {Manual("30-02-01", 300, 0), Manual("13-02-02", 0, 300), Manual("", 99, 0), Manual("C-000001", 40, 0)};
  // The first switch counts the manual rows in the balances, the second takes in the depreciation
  // projection.
  ASSERT_TRUE(StoreForecast(Company(), f, {true, false, false}).Ok());
  // Σ(DARENOTE - AVERENOTE) over SALDI equals Σ(DARE - AVERE) of the manual rows.
  EXPECT_EQ(Value("SELECT SUM(DARENOTE - AVERENOTE) FROM SALDI").toDouble(), 40);
  EXPECT_EQ(Value("SELECT DARENOTE FROM SALDI WHERE KEYCONTO = '30-02-01'").toDouble(), 300);
  EXPECT_EQ(Value("SELECT TIPOCONTO FROM SALDI WHERE KEYCONTO = 'C-000001'").toInt(), 4) << "appended with its kind";
  EXPECT_EQ(Value("SELECT group_concat(IDRIG || ':' || KEYCONTO, ',') FROM NOTEFISC WHERE ANNO = '2011'").toString(),
            "1:30-02-01,2:13-02-02,3:C-000001")
      << "no account, no row; the projections are off";

  // With the depreciation switch on, its rows are stored and counted too.
  ASSERT_TRUE(StoreForecast(Company(), f, {true, true, false}).Ok());
  // OKAMM marks the projected rows, here the debit and the credit of the one asset.
  EXPECT_EQ(Value("SELECT count(*) FROM NOTEFISC WHERE ANNO = '2011' AND OKAMM = 'X'").toInt(), 2);
  EXPECT_EQ(Value("SELECT DARENOTE FROM SALDI WHERE KEYCONTO = '30-05-02'").toDouble(), 200);
  // 40 + 200 - 200 = 40. The manual rows, stored for the second time, are not counted twice.
  EXPECT_EQ(Value("SELECT SUM(DARENOTE - AVERENOTE) FROM SALDI").toDouble(), 40) << "the projection balances";
}

TEST_F(YearEndForecastTest, AllSwitchesOffOrAnotherYearResetTheColumns) {
  Forecast f = Load("2011");
  f.manual = {Manual("30-02-01", 300, 0)};
  // The first switch governs only the balances: the manual row is still kept in NOTEFISC, while
  // the leftover 77 and 11 are cleared.
  ASSERT_TRUE(StoreForecast(Company(), f, {false, false, false}).Ok());
  EXPECT_EQ(NoteSums().toString(), "0.0/0.0");
  EXPECT_EQ(Value("SELECT count(*) FROM NOTEFISC WHERE ANNO = '2011'").toInt(), 1) << "the manual row only";

  Forecast past = Load("2010");
  EXPECT_FALSE(past.allowed.currentYear);
  past.manual = {Manual("30-02-01", 300, 0)};
  // Every switch is on, but 2010 is not the current year, so the balances receive nothing. The
  // manual row is saved under its own year all the same.
  ASSERT_TRUE(StoreForecast(Company(), past, {true, true, true}).Ok());
  EXPECT_EQ(NoteSums().toString(), "0.0/0.0");
  EXPECT_EQ(Value("SELECT count(*) FROM NOTEFISC WHERE ANNO = '2010'").toInt(), 1);
}

TEST_F(YearEndForecastTest, AfterTheDepreciationEntriesTheProjectionIsNotAllowed) {
  // A nonzero IDCLOSEAMM tells that the depreciation entries of the year exist; projecting them as
  // well would count the cost twice.
  Exec("UPDATE IDAUTO SET IDCLOSEAMM = 12 WHERE ANNO = '2011'");
  Forecast f = Load("2011");
  EXPECT_FALSE(f.allowed.depreciation);
  EXPECT_TRUE(f.allowed.accruals);
  EXPECT_FALSE(f.projected.isEmpty()) << "always computed and shown";
  // The switch asks for the depreciation and the allowance overrules it, so with no manual rows
  // nothing is stored.
  ASSERT_TRUE(StoreForecast(Company(), f, {false, true, false}).Ok());
  EXPECT_EQ(Value("SELECT count(*) FROM NOTEFISC").toInt(), 0);
  EXPECT_EQ(NoteSums().toString(), "0.0/0.0");
}

TEST_F(YearEndForecastTest, AFailedStoreLeavesEverythingAsItWas) {
  Forecast f = Load("2011");
  f.manual = {Manual("30-02-01", 300, 0), Manual("13-02-02", 0, 300)};
  // A first successful store gives the failed one something to preserve.
  ASSERT_TRUE(StoreForecast(Company(), f, {true, false, false}).Ok());
  // Refusing the second row lets the first new one through, so the failure comes with the year's
  // rows half replaced.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON NOTEFISC WHEN NEW.IDRIG = 2 BEGIN SELECT RAISE(ABORT, 'no'); END");
  f.manual = {Manual("30-02-01", 10, 0), Manual("13-02-02", 0, 10)};
  EXPECT_FALSE(StoreForecast(Company(), f, {true, false, false}).Ok());
  EXPECT_EQ(Value("SELECT DARENOTE FROM SALDI WHERE KEYCONTO = '30-02-01'").toDouble(), 300);
  // The old debit of 300 is back; the new rows would have given 10.
  EXPECT_EQ(Value("SELECT SUM(DARE) FROM NOTEFISC").toDouble(), 300);
  EXPECT_FALSE(Db().InTransaction());
}

// The year-end runs refresh the forecast with the year's stored switches,
// nothing shown; a failed store comes back as its message.
TEST_F(YearEndForecastTest, TheRefreshOfTheYearEndRunsTakesTheStoredSwitches) {
  // No manual rows exist, so the stored depreciation switch alone has to bring the 200 into the
  // balances.
  ASSERT_TRUE(SetCompanyFlagBool(Company(), "2011", "OKSIM_AMM", true).Ok());
  ASSERT_TRUE(RefreshForecast(Company(), "2011").Ok());
  EXPECT_EQ(Value("SELECT DARENOTE FROM SALDI WHERE KEYCONTO = '30-05-02'").toDouble(), 200);
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON NOTEFISC BEGIN SELECT RAISE(ABORT, 'no'); END");
  const Outcome failed = RefreshForecast(Company(), "2011");
  // The message is the fixed text followed by the one raised in the trigger.
  EXPECT_EQ(failed.Message(), QString::fromUtf8(kForecastNotStored) + ": no");
  // The 200 is that of the first refresh, kept because the failed one also undid its reset of the
  // columns.
  EXPECT_EQ(Value("SELECT DARENOTE FROM SALDI WHERE KEYCONTO = '30-05-02'").toDouble(), 200);
}

}  // namespace
}  // namespace crv::test
