/*
 * These tests run whole settlements against a test database and check the rows written to
 * IVA_LIQUIDAZIONE, one for each activity and one for the company under CODATT '*'. A test posts
 * documents or inserts rows, sets the periodicity, loads the activities and starts the run, which
 * may compute several earlier periods before the one asked. Period codes tie the steps together: 1
 * to 12 for months and 21 to 24 for quarters, 13 and 25 for the year, 14 and 26 for the December
 * advance. Later tests cover the F24 line, the lists shown beside the settlement, the credit use
 * test, orphan VAT rows and the archive row.
 */
#include "vat/engine/settlement_run.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "vat/engine/settlement_store.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

// Has two activities, 00001 and 00002, so a company run stores three rows for each period it
// computes.
class SettlementRunTest : public VatTotalsTest {
 protected:
  void SetUp() override {
    VatTotalsTest::SetUp();
    Exec("INSERT INTO CODATT (COD, DES, TIPOLIQIVA) VALUES ('00002', 'SECONDA ATTIVITA', 0)");
  }
  // Sets the FISC and SUCC fields alike, so a result does not depend on which of them the run
  // reads. 0 gives months, 1 and 2 give quarters; interest is switched on with -1.
  void SetPeriodicity(int tipoiva, int interest = 0) {
    TRecParacon& p = Company().MutableParacon();
    p.TIPOIVAFISC = p.TIPOIVASUCC = tipoiva;
    p.OKINTFISC = p.OKINTSUCC = interest;
  }
  // A purchase and a sale of the activity on the day.
  void Trade(const QDate& date, const QString& activity, double sold, double bought) {
    Doc sale;
    sale.reg = "2";
    sale.causal = "FV";
    sale.date = date;
    sale.activity = activity;
    sale.lines = {DocLine("20", sold, sold / 5)};
    Post(sale);
    Doc purchase;
    purchase.date = date;
    purchase.activity = activity;
    // A bought amount of 0 still posts the document, with zero taxable and VAT.
    purchase.lines = {DocLine("20", bought, bought / 5)};
    Post(purchase);
  }
  // The value counts periods inside the periodicity: 3 is March for months and the third quarter,
  // code 23, for quarters. An empty activity means the whole company. EXPECT is used because
  // ASSERT cannot appear in a function that returns a value.
  Outcome Run(SettlementRun& run, int value, const QString& activity = QString(), bool definitive = false) {
    EXPECT_TRUE(run.LoadActivities());
    return run.RunSettlement("2011", activity, definitive, value);
  }
  // Lists the periods that have a company row. Being a set, it hides the order of the rows and
  // duplicates.
  std::set<int> CompanyCodes() {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT PERIODO FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND CODATT='*'", {}, &rows));
    std::set<int> codes;
    for (const QVariantList& r : rows) codes.insert(r.value(0).toInt());
    return codes;
  }
  double Stored(const QString& column, int code, const QString& activity = "*") {
    // The column name is joined into the SQL because it cannot be a bound parameter. A NULL column
    // reads as 0, so an expected 0 does not prove that a value was written.
    return Value("SELECT " + column + " FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND CODATT=? AND PERIODO=?",
                 {activity, code})
        .toDouble();
  }
};

TEST_F(SettlementRunTest, AYearThatIsNotFourDigitsIsRefusedBeforeAnyComputation) {
  // One case each for empty, too short, a letter among the digits, and four digits followed by a
  // space.
  for (const char* year : {"", "201", "20a1", "2011 "}) {
    SettlementRun run(Company());
    ASSERT_TRUE(run.LoadActivities());
    const Outcome r = run.RunSettlement(QString::fromLatin1(year), QString(), false, 3);
    EXPECT_FALSE(r) << year;
    EXPECT_EQ(r.Message(), kSettlementYearMissing) << year;
  }
  // Counted after all four refusals, so none of them may have left a row behind.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE").toInt(), 0);
}

TEST_F(SettlementRunTest, TheRunStartsAtTheLatestConsolidatedPeriodBeforeTheOneAsked) {
  struct Case {
    const char* name;
    // 0 asks for monthly codes, 1 for quarterly ones.
    int tipoiva;
    // A quarter uses the column of its last month, so DEF06 stands for the second quarter.
    const char* consolidated;  // DEF columns set to -1, "" for no row
    bool booklet;
    int value;
    // The consolidated period itself is computed again as the starting point: with January and
    // February consolidated, a run for March gives 2 and 3. Without any consolidation the run
    // begins at the first period.
    std::set<int> codes;
  } cases[] = {
      {"January consolidated", 0, "DEF01", false, 3, {1, 2, 3}},
      {"January and February consolidated", 0, "DEF01, DEF02", false, 3, {2, 3}},
      {"no consolidation row", 1, "", false, 3, {21, 22, 23}},
      {"second quarter consolidated", 1, "DEF06", false, 4, {22, 23, 24}},
      {"December consolidated, annual", 0, "DEF12", false, 13, {12, 13}},
      {"booklet: only the period asked", 0, "", true, 5, {5}},
      {"first period", 0, "DEF01", false, 1, {1}},
  };
  for (const Case& c : cases) {
    // Both tables are emptied, since a row or a flag from the case before would change where the
    // run starts or which codes are found.
    Exec("DELETE FROM IVA_LIQUIDAZIONE");
    Exec("DELETE FROM IVA_CONSOLIDATA");
    if (*c.consolidated) {
      Exec("INSERT INTO IVA_CONSOLIDATA (ANNO) VALUES ('2011')");
      for (const QString& def : QString::fromLatin1(c.consolidated).split(", "))
        Exec("UPDATE IVA_CONSOLIDATA SET " + def + " = -1");
    }
    SetPeriodicity(c.tipoiva);
    SettlementRun run(Company());
    run.BookletRun = c.booklet;
    ASSERT_TRUE(Run(run, c.value)) << c.name;
    EXPECT_EQ(CompanyCodes(), c.codes) << c.name;
    // Every activity has its row of every computed period.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE CODATT<>'*'").toInt(), int(c.codes.size()) * 2)
        << c.name;
  }
}

TEST_F(SettlementRunTest, TheDecemberAdvanceIsStoredUnderItsOwnCodeWithTheRowsUpToThe20th) {
  // The VAT of the three sales is 200, 100 and 400.
  Trade(QDate(2011, 11, 5), "00001", 1000, 0);
  Trade(QDate(2011, 12, 10), "00001", 500, 0);
  Trade(QDate(2011, 12, 22), "00001", 2000, 0);  // after the 20th: not in the advance
  struct Case {
    int tipoiva, value;
    // The advance takes the place of the last ordinary period: 12 is absent before 14, and 24
    // before 26.
    std::set<int> codes;
    int advance;
    // The month counts only the sale of 10 December, 100. The quarter adds November's, 200 + 100 =
    // 300.
    double advanceVat;
  } cases[] = {{0, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14}, 14, 100},
               {1, 6, {21, 22, 23, 26}, 26, 300}};  // the quarter: November too
  for (const Case& c : cases) {
    Exec("DELETE FROM IVA_LIQUIDAZIONE");
    SetPeriodicity(c.tipoiva);
    SettlementRun run(Company());
    ASSERT_TRUE(Run(run, c.value));
    // The test never sets this flag; the run does so from the period asked.
    EXPECT_TRUE(run.DecemberAdvanceRun);
    EXPECT_EQ(CompanyCodes(), c.codes);
    EXPECT_EQ(Stored("ATT_IVADEB", c.advance, "00001"), c.advanceVat);
    // Joining both columns checks them in one query; in SQL a NULL in either would make the whole
    // text NULL and the comparison fail.
    EXPECT_EQ(Value("SELECT OKPER || '/' || DESPER FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=?", {c.advance})
                  .toString(),
              "X/Liq. 20 Dic");
    // The advance has no F24 line and no interest of its own.
    EXPECT_EQ(Stored("LIQ_UTIF24", c.advance), 0);
    EXPECT_EQ(Stored("LIQ_INTTRIM", c.advance), 0);
  }
}

TEST_F(SettlementRunTest, CompanyRowsNetTheActivitiesAndCarryFromRowToRow) {
  std::mt19937 random(7);
  for (int n = 0; n < 60; ++n) {
    const QDate date(2011, 1 + int(random() % 12), 1 + int(random() % 28));
    // Small sales now and then, so that some debits stay below the minimum.
    const double sold = random() % 3 == 0 ? double(random() % 12000) / 100 : double(random() % 400000) / 100;
    Trade(date, random() % 2 ? "00001" : "00002", sold, double(random() % 300000) / 100);
  }
  for (int tipoiva : {0, 2}) {
    Exec("DELETE FROM IVA_LIQUIDAZIONE");
    SetPeriodicity(tipoiva, -1);
    SettlementRun run(Company());
    // Both values ask for the annual settlement, so each period of the year is computed on the
    // way.
    ASSERT_TRUE(Run(run, tipoiva ? 5 : 13));
    const int first = tipoiva ? 21 : 1, last = tipoiva ? 25 : 13;
    for (int code = first; code <= last; ++code) {
      // The expected net comes from the activity rows, apart from the company's own figures.
      const double net = Value(
                             "SELECT Sum(ATT_IVADEB) - Sum(ATT_IVACRE) FROM IVA_LIQUIDAZIONE WHERE "
                             "CODATT<>'*' AND PERIODO=?",
                             {code})
                             .toDouble();
      // Both sides pass through double, so they may differ by less than half of the fourth
      // decimal.
      EXPECT_NEAR(Stored("LIQ_TOTDEB", code) - Stored("LIQ_TOTCRE", code), net, 0.00005) << code;
      // The first period has no row before it in this year, and the annual row is left out because
      // it does not simply continue the last period.
      if (code > first && code < last) {
        EXPECT_EQ(Stored("LIQ_CREPREC", code), Stored("LIQ_CRESUCC", code - 1)) << code;
        // A debit that is not paid in its period moves to the next one in the same way as a
        // credit.
        EXPECT_EQ(Stored("LIQ_DEBPREC", code), Stored("LIQ_DEBSUCC", code - 1)) << code;
      }
    }
    // After the run the sheet holds the last period computed, here the annual one.
    EXPECT_EQ(run.Sheet.Value("LIQ_CRESUCC").ToDouble(), Stored("LIQ_CRESUCC", last));
    EXPECT_TRUE(run.AnnualPeriodShown);
  }
}

TEST_F(SettlementRunTest, RecomputingAConsolidatedPeriodKeepsItDefinitiveUntilReopened) {
  Trade(QDate(2011, 1, 5), "00001", 1000, 0);
  SettlementRun run(Company());
  ASSERT_TRUE(Run(run, 1, QString(), true));
  // Three marks: the two activities and the company.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE OKDEF='X'").toInt(), 3);
  // Asking for a run that is not definitive does not remove the mark.
  ASSERT_TRUE(Run(run, 1));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE OKDEF='X'").toInt(), 3);
  // The reopen mode is what clears the mark, on the activities' rows as well as the company's.
  run.ReopenMode = true;
  ASSERT_TRUE(Run(run, 1));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE OKDEF='X'").toInt(), 0);
}

TEST_F(SettlementRunTest, AnAnnualRunWithDecemberConsolidatedIsStoredDefinitive) {
  // Only the consolidation flag is set; the run itself is started as not definitive.
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF12) VALUES ('2011', -1)");
  SettlementRun run(Company());
  ASSERT_TRUE(Run(run, 13));
  EXPECT_EQ(Value("SELECT OKDEF FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=13").toString(), "X");
  // December is computed again on the way to the annual period, but it does not get the mark.
  // COALESCE turns a NULL mark into an empty text for the comparison.
  EXPECT_EQ(Value("SELECT COALESCE(OKDEF, '') FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=12").toString(), "");
}

TEST_F(SettlementRunTest, TheAnnualSettlementOfTheTaxFormsYearMayBeSavedAndTakesNoCreditUse) {
  // Saving needs both the annual period and the year of the tax forms, so 13 with 2010 is refused.
  // The credit use depends on the period alone and is closed for 13 in either year.
  struct Case {
    int value;
    const char* taxFormsYear;
    bool save, creditUse;
  } cases[] = {{13, "2011", true, false}, {13, "2010", false, false}, {12, "2011", false, true}};
  for (const Case& c : cases) {
    SettlementRun run(Company());
    run.TaxFormsYear = c.taxFormsYear;
    ASSERT_TRUE(Run(run, c.value));
    EXPECT_EQ(run.SaveAnnualEnabled, c.save) << c.value << " " << c.taxFormsYear;
    EXPECT_EQ(run.CreditUseEditable, c.creditUse) << c.value;
  }
}

TEST_F(SettlementRunTest, AnEditedCarriedCreditIsStoredWithTheActivitysRow) {
  Trade(QDate(2011, 2, 5), "00001", 1000, 100);
  SettlementRun run(Company());
  ASSERT_TRUE(Run(run, 2, "00001"));
  // Works on the sheet left by the run just made, so that run must come first and be for the same
  // activity and period.
  ASSERT_TRUE(run.RecomputeCarriedCredit("2011", "00001", 2, "P2_CREPREC", C(50)));
  EXPECT_EQ(Stored("P2_CREPREC", 2, "00001"), 50);
  // 200 of sales VAT less 20 on purchases.
  EXPECT_EQ(Stored("ATT_IVADEB", 2, "00001"), 180);  // the sections were computed again, not cleared
  // Neither the run for one activity nor the recomputation writes a company row.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE CODATT='*'").toInt(), 0);
}

TEST_F(SettlementRunTest, OneActivityRunStoresOnlyThatActivity) {
  Trade(QDate(2011, 2, 5), "00002", 1000, 100);
  SettlementRun run(Company());
  ASSERT_TRUE(Run(run, 2, "00002"));
  EXPECT_FALSE(run.AllActivities);
  // The condition also covers '*', so a company row would be found here too.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE CODATT<>'00002'").toInt(), 0);
  EXPECT_EQ(Stored("ATT_IVADEB", 2, "00002"), 180);  // the activity's balance
  EXPECT_EQ(Stored("ATT_IVACRE", 2, "00002"), 0);
  EXPECT_EQ(run.TABLIQ.RecordCount(), 0);  // the lists belong to the company run
}

TEST_F(SettlementRunTest, TheF24LineComesFromTheSourceUnlessEnteredByHand) {
  SetPeriodicity(0);
  // March's line was typed by the operator in an earlier computation.
  Exec(
      "INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, LIQ_UTIF24, OK_MODUTIF24) VALUES "
      "('2011', '*', 3, 77, -1), ('2011', '*', 4, 55, 0)");
  // The key is the exact pair of dates the run has to ask for. Each month covers its own days, but
  // December reaches to 31 January of the next year.
  std::map<std::pair<QDate, QDate>, double> sums = {{{QDate(2011, 1, 1), QDate(2011, 1, 31)}, 10},
                                                    {{QDate(2011, 2, 1), QDate(2011, 2, 28)}, 20},
                                                    {{QDate(2011, 3, 1), QDate(2011, 3, 31)}, 30},
                                                    {{QDate(2011, 12, 1), QDate(2012, 1, 31)}, 120}};
  QStringList years;
  SettlementRun run(Company());
  run.F24Credit = [&](const QString& year, const QDate& from, const QDate& to) {
    years << year;
    // A range that does not match exactly yields 0, so a wrongly built period shows up as a
    // missing amount in the stored rows.
    auto it = sums.find({from, to});
    return Currency::FromDouble(it == sums.end() ? 0 : it->second);
  };
  ASSERT_TRUE(Run(run, 13));
  struct Expect {
    int code;
    // March keeps its 77 and not the source's 30, April's 55 gives way to the source's 0, and the
    // annual row has no line of its own.
    double utif24;
  } expected[] = {{1, 10}, {2, 20}, {3, 77}, {4, 0}, {12, 120}, {13, 0}};
  for (const Expect& e : expected) EXPECT_EQ(Stored("LIQ_UTIF24", e.code), e.utif24) << e.code;
  EXPECT_EQ(Stored("OK_MODUTIF24", 3), -1);
  // One request for each month, March included although its typed amount wins, and none for the
  // annual period. The year passed on is the one before the settlement's.
  EXPECT_TRUE(years.size() == 12 && years.count("2010") == 12) << years.join(",").toStdString();
  // The annual settlement's X2 takes the year's F24 line.
  EXPECT_EQ(Stored("LIQ_COMPF24", 13), 10 + 20 + 77 + 120);
  EXPECT_FALSE(run.ModUtiF24Hidden);
  EXPECT_TRUE(run.ModUtiF24HiddenNow);  // the annual settlement has no line
}

TEST_F(SettlementRunTest, WithoutTheF24ArchiveTheStoredLineStaysEditableAndTheBoxHidden) {
  Exec(
      "INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, LIQ_UTIF24, OK_MODUTIF24) VALUES "
      "('2011', '*', 2, 44, -1)");
  SettlementRun run(Company());
  // An answer of -1 means that there is no archive, which is different from an archive with
  // nothing used, 0.
  run.F24Credit = [](const QString&, const QDate&, const QDate&) { return Currency::FromUnits(-1); };
  ASSERT_TRUE(Run(run, 2));
  EXPECT_EQ(Stored("LIQ_UTIF24", 2), 44);
  // The mark of a typed amount is taken off while the amount of 44 stays.
  EXPECT_EQ(Stored("OK_MODUTIF24", 2), 0);
  EXPECT_TRUE(run.Sheet.IsEditable("LIQ_UTIF24"));
  EXPECT_TRUE(run.ModUtiF24Hidden);
  // A later run with the archive back keeps the box hidden for this window.
  run.F24Credit = [](const QString&, const QDate&, const QDate&) { return Currency::FromUnits(5); };
  ASSERT_TRUE(Run(run, 2));
  // The flag stays with the SettlementRun object, while the amount follows the source again: since
  // the mark was removed, 5 replaces 44.
  EXPECT_TRUE(run.ModUtiF24Hidden);
  EXPECT_EQ(Stored("LIQ_UTIF24", 2), 5);
}

TEST_F(SettlementRunTest, ListsShowTheStoredSettlementsWithTheirPaymentsAndEveryVatPayment) {
  SetPeriodicity(1);
  Trade(QDate(2011, 2, 5), "00001", 10000, 0);
  // Periods are written as the quarter's last month, 3, 6 and 9, and 14 is the advance. The types
  // differ so that the lists must tell ordinary, late and adjusting payments from type 4, which
  // belongs in neither list.
  Exec(
      "INSERT INTO VERSTRIB (COD, ANNO, TIPOVERS, PERIODO, CODTRIB, DATSCAD, DATVERS, DAVERS, TOTVERS, CODF24) "
      "VALUES ('0001', '2011', 1, 3, '6031', '2011-05-16', '2011-05-16', 2020, 2020, 'F24-A'), "
      "('0002', '2011', 2, 6, '6032', '2011-08-16', '2011-08-20', 10, 10.5, 'F24-B'), "
      "('0003', '2011', 1, 14, '6035', '2011-12-27', '2011-12-27', 300, 300, 'F24-C'), "
      "('0004', '2011', 4, 3, '1040', '2011-04-16', NULL, 99, 0, ''), "
      "('0005', '2011', 3, 9, '6099', '2011-01-10', NULL, 1, 0, '')");
  // The second quarter's row names its payment.
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, CODVERS) VALUES ('2011', '*', 22, '0002')");
  // The lists differ by periodicity: only with 2 does the fourth quarter have a line of its own.
  for (int tipoiva : {1, 2}) {
    SetPeriodicity(tipoiva);
    SettlementRun run(Company());
    ASSERT_TRUE(Run(run, 4));
    std::vector<std::tuple<QString, QString, QString, QString, QString>> rows;
    for (run.TABLIQ.First(); !run.TABLIQ.Eof(); run.TABLIQ.Next())
      rows.emplace_back(run.TABLIQ.FieldByName("DICHIVA")->AsString(), run.TABLIQ.FieldByName("PERIODO")->AsString(),
                        run.TABLIQ.FieldByName("CODF24")->AsString(), run.TABLIQ.FieldByName("OKRAVV")->AsString(),
                        run.TABLIQ.FieldByName("TOTVERS")->AsCurrency().ToPlainText(2));
    std::vector<std::tuple<QString, QString, QString, QString, QString>> expected = {
        {"H3", "1 trimestre", "F24-A", "", "2020.00"},
        {"H6", "2 trimestre", "F24-B", "X", "10.50"},
        {"H9", "3 trimestre", "", "", "0.00"}};
    if (tipoiva == 2) expected.push_back({"H12", "4 trimestre", "", "", "0.00"});
    expected.push_back({"H13", "Acc.to iva", "F24-C", "", "300.00"});
    EXPECT_EQ(rows, expected) << tipoiva;
    // 10000 at 20 %. The stored debit is not reduced by the payment in VERSTRIB.
    EXPECT_EQ(Stored("LIQ_DAVERS", 21), 2000);  // the quarter's debit, unpaid till its payment
  }
  SettlementRun run(Company());
  ASSERT_TRUE(Run(run, 4));
  std::vector<std::pair<QString, QString>> vers;
  for (run.VERS.First(); !run.VERS.Eof(); run.VERS.Next())
    vers.emplace_back(run.VERS.FieldByName("PERIODO")->AsString(), run.VERS.FieldByName("TIPOVERS")->AsString());
  // The payments come in order of due date, from 10 January to 27 December, not in order of period
  // or code.
  const std::vector<std::pair<QString, QString>> expectedVers = {{"Settembre / 3.tr", "Regolar. Iva"},
                                                                 {"Marzo / 1.tr", "Iva"},
                                                                 {"Giugno / 2.tr", "Ravv. Iva"},
                                                                 {"Acc.to iva", "Iva"}};
  EXPECT_EQ(vers, expectedVers);
}

TEST_F(SettlementRunTest, CreditUseTestFollowsThePeriodsInTheOrderTheCreditIsUsed) {
  Exec("INSERT INTO IVA_PARAMETRI (ANNO, CREDIVA) VALUES ('2011', 1000)");
  Exec(
      "INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, LIQ_CREPREC, LIQ_UTICRED, LIQ_UTIF24, LIQ_COMPF24) "
      "VALUES ('2011', '*', 1, 100, 0, 50, 0), ('2011', '*', 11, 0, 200, 0, 30), "
      "('2011', '*', 14, 0, 0, 300, 0), ('2011', '*', 12, 0, 250, 0, 0)");
  SettlementRun run(Company());
  // No settlement is run here; the test reads the inserted rows directly.
  ASSERT_TRUE(run.BuildCreditUseTest("2011", 12));
  QStringList des;
  std::vector<double> residual;
  for (run.TESTCOMP.First(); !run.TESTCOMP.Eof(); run.TESTCOMP.Next()) {
    des << run.TESTCOMP.FieldByName("DES")->AsString();
    residual.push_back(run.TESTCOMP.FieldByName("RESIDUO")->AsFloat());
  }
  // The advance, code 14, stands before December, code 12, because its credit is used first.
  EXPECT_EQ(des, QStringList({"Credito iniziale: 2011", "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                              "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Liq 20 Dic.", "Dicembre"}));
  // January's typed credit counts as used; the F24 compensation is shown only.
  EXPECT_EQ(residual, (std::vector<double>{1000, 850, 0, 0, 0, 0, 0, 0, 0, 0, 0, 650, 350, 100}));
  run.TESTCOMP.First();
  EXPECT_EQ(run.TESTCOMP.FieldByName("TIPORIGA")->AsString(), "T");
  struct Case {
    int code;
    double utif24;
    // The credit left before the period, less the F24 amount on the sheet. December starts from
    // 350, so 400 typed gives -50; the advance, although its code is higher, starts from 650.
    double rescre;
    bool warned;
  } cases[] = {{12, 0, 350, false}, {14, 0, 650, false}, {1, 0, 1000, false}, {2, 0, 850, false}, {12, 400, -50, true}};
  for (const Case& c : cases) {
    // The amount is taken from the sheet, so it has to be set before each build, back to 0 as
    // well.
    run.Sheet.Set("LIQ_UTIF24", Currency::FromDouble(c.utif24));
    ASSERT_TRUE(run.BuildCreditUseTest("2011", c.code));
    EXPECT_EQ(run.ResidualCredit.ToDouble(), c.rescre) << c.code;
    EXPECT_EQ(run.CreditUseWarning, c.warned ? kCreditUseExceeded : QString()) << c.code;
  }
}

TEST_F(SettlementRunTest, OrphanVatRowsAreDeletedAndDocumentRowsKept) {
  Doc d;
  d.lines = {DocLine("20", 100, 20), DocLine("10", 50, 5)};
  Post(d);
  // Counted before the stray rows go in; the deletion must come back to exactly this number.
  const int kept = Value("SELECT COUNT(*) FROM RIGIVA").toInt();
  Exec(
      "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA) VALUES "
      "(0, 1, '00001', '1', '2011', '03', '20'), (99999, 1, '00001', '1', '2011', '03', '20')");
  ASSERT_TRUE(DeleteOrphanVatRows(Company()));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM RIGIVA").toInt(), kept);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM RIGIVA WHERE IDDOC IN (0, 99999)").toInt(), 0);
  // One of a consolidated period stays with the figures it was settled in.
  Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA) VALUES "
       "(99998, 1, '00001', '1', '2011', '02', '20'), (99999, 1, '00001', '1', '2011', '04', '20')");
  Exec("INSERT OR REPLACE INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02) VALUES ('2011', -1, -1)");
  ASSERT_TRUE(DeleteOrphanVatRows(Company()));
  // group_concat would return both numbers if the April row had survived, so one comparison checks
  // what was kept and what was deleted.
  EXPECT_EQ(Value("SELECT group_concat(IDDOC) FROM RIGIVA WHERE IDDOC IN (99998, 99999)").toString(), "99998");
}

TEST_F(SettlementRunTest, ArchiveRowNamesThePeriodAndIsWrittenOnlyByThisProgram) {
  // The archive is in the installation's global database, not in the company's, and needs a
  // connection of its own.
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(company_.Installation().GlobalDatabase()));
  const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
  // Advance and annual codes share one name for months and quarters; other codes are written with
  // two digits, so 3 becomes 03.
  struct Case {
    int code;
    const char* period;
  } cases[] = {{14, "IVA_ACC"}, {26, "IVA_ACC"}, {13, "IVA_ANN"}, {25, "IVA_ANN"}, {23, "IVA_23"}, {3, "IVA_03"}};
  for (const Case& c : cases) {
    // Codes above 20 are quarterly, which sets the flag read back as IVA_OKTRIM.
    ArchiveInfo info{"2011", "0001", c.code, c.code > 20, Currency::FromDouble(12.5), Currency::FromDouble(7),
                     true,   false};
    ASSERT_TRUE(StoreArchiveInfo(global, info, "SYS", now, "CRVWIN"));
    bool ok = false;
    // 26 writes to the same key as 14 and must replace that row, as the quarterly flag changes
    // from 0 to -1; the same goes for 25 after 13.
    EXPECT_EQ(global
                  .SelectValue("SELECT IVA_CREDITO || '/' || IVA_DEBITO || '/' || IVA_OKDEF || '/' || IVA_OKTRIM "
                               "FROM ARCINFO WHERE ANNO='2011' AND CODDITTA='0001' AND PERIODO=?",
                               {QString::fromLatin1(c.period)}, &ok)
                  .toString(),
              QString("12.5/7.0/-1/%1").arg(c.code > 20 ? -1 : 0))
        << c.period;
  }
  ArchiveInfo other{"2012", "0001", 3, false, Currency(), Currency(), false, false};
  // Another program name still returns success but leaves the table untouched, so the result alone
  // does not tell whether a row was written.
  ASSERT_TRUE(StoreArchiveInfo(global, other, "SYS", now, "CRVPAGHE"));
  EXPECT_EQ(global.SelectValue("SELECT COUNT(*) FROM ARCINFO WHERE ANNO='2012'").toInt(), 0);
}

}  // namespace
}  // namespace crv::test
