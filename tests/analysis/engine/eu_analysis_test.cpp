// The EU-scheme analysis of a year and the year before: the items each
// balance goes to, the totals, the balance test and the SALDIUE save.
#include <gtest/gtest.h>

#include "analysis/engine/eu_analysis.h"
#include "analysis/engine/year_end_forecast.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

class EuAnalysisTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    struct Account {
      const char *cod, *dare, *avere;
      double year, before;  // balances, debit positive
    } accounts[] = {
        {"06-01-01", "1.C.IV.1", "2.D.4", 5000, 2000},
        {"05-01-01", "1.C.II.1", "", 3000, 1000},
        {"02-04-01", "1.B.II.4", "", 10000, 10000},
        {"02-09-04", "", "1.B.II.4", -2000, -1000},  // the fund reduces its asset
        {"10-01-01", "", "2.A.I", -10000, -10000},
        {"13-02-01", "1.C.II.5", "2.D.7", -2500, -1500},
        {"20-01-01", "", "4.A.1", -20000, -9000},
        {"30-01-01", "4.B.6", "", 8000, 6000},
        {"30-02-01", "4.B.7", "", 4000, 2000},
        {"30-05-02", "4.B.10.b", "", 2000, 1000},
        {"40-02-01", "4.C.17.a", "", 1000, 0},
        {"40-01-01", "", "4.C.16", -200, -500},
        {"60-01-01", "4.E.22", "", 1700, 0},
    };
    for (const Account& a : accounts) {
      AddSubAccount(a.cod, QString("Conto ") + a.cod, "", a.dare, a.avere);
      SetBalance(a.cod, a.year > 0 ? a.year : 0, a.year < 0 ? -a.year : 0);
      Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES ('2010', ?, 0, ?, ?)",
           {a.cod, a.before > 0 ? a.before : 0, a.before < 0 ? -a.before : 0});
    }
  }
  EuAnalysis Load(int year, bool saved, bool nonZeroOnly = true) {
    EuAnalysisInputs in;
    in.year = year;
    in.saved = saved;
    in.nonZeroOnly = nonZeroOnly;
    EuAnalysis a;
    const Outcome r = LoadEuAnalysis(Company(), Tables(), in, {}, &a);
    EXPECT_TRUE(r.Ok()) << r.Message().toStdString();
    return a;
  }
  static const EuRow* TestRow(const EuAnalysis& a, const QString& codord) {
    for (const EuRow& r : a.test)
      if (r.CODORD == codord) return &r;
    return nullptr;
  }
};

TEST_F(EuAnalysisTest, ABalancedCompanyShowsNoMismatchInEitherYear) {
  const EuAnalysis a = Load(2011, false);
  EXPECT_EQ(a.year.assets, U(16000));
  EXPECT_EQ(a.year.liabilities, U(12500));
  EXPECT_EQ(a.year.result, U(3500));
  EXPECT_TRUE(a.year.mismatch.IsZero());
  EXPECT_EQ(a.before.assets, U(12000));
  EXPECT_EQ(a.before.result, U(500));
  EXPECT_TRUE(a.before.mismatch.IsZero());
  // Costs read positive, the interest charges too; "4.C" nets them.
  EXPECT_EQ(TestRow(a, "4.B")->SALDOFISC, U(14000));
  EXPECT_EQ(TestRow(a, "4.C")->SALDOFISC, U(-800));
  EXPECT_EQ(TestRow(a, "4.E.23")->SALDOFISC, U(3500)) << "the profit-or-loss item is added";
  // The IRAP schedule: value of production 20,000 less 14,000 of costs.
  EXPECT_EQ(a.irap.last().COD, ">");
  EXPECT_EQ(a.irap.last().IMPORTO, U(6000));

  // A forecast row that balances keeps the test at zero.
  Exec("UPDATE SALDI SET DARENOTE = 500 WHERE KEYCONTO = '30-05-02'");
  Exec("UPDATE SALDI SET AVERENOTE = 500 WHERE KEYCONTO = '02-09-04'");
  const EuAnalysis forecast = Load(2011, false);
  EXPECT_EQ(forecast.year.result, U(3000));
  EXPECT_TRUE(forecast.year.mismatch.IsZero());
}

TEST_F(EuAnalysisTest, BalancesThatChangeSideOrHaveNoItemForTheirSide) {
  // Debit this year, credit last year, two codes: two rows, one amount each.
  Exec("UPDATE SALDIFISC SET DAREFISC = 0, AVEREFISC = 800 WHERE KEYCONTO = '06-01-01'");
  // Only RICADARE: credit this year and debit last year give one row with both.
  Exec("UPDATE SALDI SET DAREFISC = 0, AVEREFISC = 300 WHERE KEYCONTO = '05-01-01'");
  const EuAnalysis a = Load(2011, false);
  QStringList bank, customers;
  for (const EuRow& r : a.details) {
    if (r.KEYCONTO == "06-01-01") bank << r.RICAUEE + ":" + r.SALDOINI.ToPlainText(0) + "/" + r.SALDOFISC.ToPlainText(0);
    if (r.KEYCONTO == "05-01-01")
      customers << r.RICAUEE + ":" + r.SALDOINI.ToPlainText(0) + "/" + r.SALDOFISC.ToPlainText(0);
  }
  EXPECT_EQ(bank, QStringList({"1.C.IV.1:0/5000", "2.D.4:800/0"}));
  EXPECT_EQ(customers, QStringList({"1.C.II.1:1000/-300"}));

  // Only RICADARE and credit balances in both years: left out while "Saldo «» 0" is on.
  Exec("UPDATE SALDIFISC SET DAREFISC = 0, AVEREFISC = 100 WHERE KEYCONTO = '05-01-01'");
  auto rowsOf = [](const EuAnalysis& x, const char* key) {
    int n = 0;
    for (const EuRow& r : x.details) n += r.KEYCONTO == key;
    return n;
  };
  EXPECT_EQ(rowsOf(Load(2011, false), "05-01-01"), 0);
  EXPECT_FALSE(Load(2011, false).year.mismatch.IsZero()) << "the test shows what is left out";
  EXPECT_EQ(rowsOf(Load(2011, false, false), "05-01-01"), 1);
}

TEST_F(EuAnalysisTest, SavedModeReadsTheYearsSavedBalances) {
  const EuAnalysis a = Load(2010, true);
  EXPECT_EQ(a.year.assets, U(12000));
  EXPECT_TRUE(a.before.assets.IsZero()) << "nothing saved for 2009";
  EXPECT_TRUE(a.year.mismatch.IsZero());
}

TEST_F(EuAnalysisTest, TheSaveSumsThePackageListByCode) {
  Exec("UPDATE SOTTOC SET RICAAVERE = '2.A.IX.P', RICADARE = '2.A.IX.P' WHERE COD = '10-01-01'");
  Exec("INSERT INTO SALDIUE (ANNO, CAMPOPCODE, SALDOFISC) VALUES ('2011', 'OLD', 1), ('2010', 'AT.A', 7)");
  const EuAnalysis a = Load(2011, false);
  ASSERT_TRUE(SaveEuBalances(Company(), "2011", a.link).Ok());
  QHash<QString, QPair<Currency, Currency>> expected;
  for (const EuRow& r : a.link) {
    if (r.CAMPOPCODE.isEmpty()) continue;
    const int sign = r.CAMPOPCODE == "A.IX.A.P" ? -1 : 1;
    expected[r.CAMPOPCODE].first += r.SALDOINI * sign;
    expected[r.CAMPOPCODE].second += r.SALDOFISC * sign;
  }
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT CAMPOPCODE, SALDOINI, SALDOFISC FROM SALDIUE WHERE ANNO = '2011'", {}, &rows));
  EXPECT_EQ(rows.size(), expected.size());
  for (const QVariantList& r : rows) {
    const QString code = r[0].toString();
    EXPECT_EQ(Currency::FromDouble(r[1].toDouble()), expected.value(code).first) << code.toStdString();
    EXPECT_EQ(Currency::FromDouble(r[2].toDouble()), expected.value(code).second) << code.toStdString();
  }
  // The loss item is saved with its signs reversed: the capital's credit shows positive there.
  EXPECT_EQ(Value("SELECT SALDOFISC FROM SALDIUE WHERE ANNO = '2011' AND CAMPOPCODE = 'A.IX.A.P'").toDouble(), -10000);
  EXPECT_EQ(Value("SELECT count(*) FROM SALDIUE WHERE ANNO = '2010'").toInt(), 1);
  // A second save gives the same rows; a failed one changes nothing.
  ASSERT_TRUE(SaveEuBalances(Company(), "2011", a.link).Ok());
  EXPECT_EQ(Value("SELECT count(*) FROM SALDIUE WHERE ANNO = '2011'").toInt(), expected.size());
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON SALDIUE WHEN NEW.CAMPOPCODE = 'PA.D.7' BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_FALSE(SaveEuBalances(Company(), "2011", a.link).Ok());
  EXPECT_EQ(Value("SELECT count(*) FROM SALDIUE WHERE ANNO = '2011'").toInt(), expected.size());
}

// A balanced forecast stored through the forecast window's store reaches
// the analysis as a posting would: a customer's or supplier's amount
// through its summary account, so the test keeps no mismatch and the
// result moves by what the forecast moves in the income statement.
TEST_F(EuAnalysisTest, ABalancedForecastOnAnyAccountKeepsTheTestAtZero) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('05-01-01', 'Clienti', 1, ''), "
       "('13-02-01', 'Fornitori', 2, ''), ('C-000001', 'ROSSI SRL', 4, '05-01-01'), "
       "('F-000001', 'BIANCHI SPA', 5, '13-02-01'), ('30-01-01', 'Acquisti', 0, ''), ('20-01-01', 'Ricavi', 0, ''), "
       "('06-01-01', 'Banca', 0, ''), ('30-02-01', 'Servizi', 0, '')");
  struct Case {
    const char* what;
    QList<std::tuple<const char*, double, double>> rows;  // account, debit, credit
    double resultChange;
  } cases[] = {
      {"a cost on a supplier", {{"30-01-01", 1000, 0}, {"F-000001", 0, 1000}}, -1000},
      {"a revenue on a customer", {{"C-000001", 1500, 0}, {"20-01-01", 0, 1500}}, 1500},
      {"a customer paying into the bank", {{"06-01-01", 700, 0}, {"C-000001", 0, 700}}, 0},
      {"a supplier paid from the bank", {{"F-000001", 400, 0}, {"06-01-01", 0, 400}}, 0},
      {"ordinary accounts", {{"30-02-01", 250, 0}, {"06-01-01", 0, 250}}, -250},
      {"a customer against a supplier", {{"C-000001", 90, 0}, {"F-000001", 0, 90}}, 0},
  };
  const Currency before = Load(2011, false).year.result;
  for (const Case& c : cases) {
    Forecast f;
    ASSERT_TRUE(LoadForecast(Company(), "2011", &f).Ok());
    f.manual.clear();
    for (const auto& [account, debit, credit] : c.rows) {
      ForecastRow r;
      r.KEYCONTO = QString::fromLatin1(account);
      r.DARE = U(debit);
      r.AVERE = U(credit);
      f.manual.append(r);
    }
    ASSERT_TRUE(StoreForecast(Company(), f, {true, false, false}).Ok()) << c.what;
    const EuAnalysis a = Load(2011, false);
    EXPECT_TRUE(a.year.mismatch.IsZero()) << c.what << ": Squadratura " << a.year.mismatch.ToPlainText(2).toStdString();
    EXPECT_EQ(a.year.result, before + U(c.resultChange)) << c.what;
  }
}

}  // namespace
}  // namespace crv::test
