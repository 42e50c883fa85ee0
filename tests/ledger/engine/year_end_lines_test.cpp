// The lines of the year-end entries, built from assets, accruals and the
// fiscal balances of cost centres.
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/year_end_lines.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

// Fills the tables of assets, accruals and cost-centre balances, calls a builder of year-end lines
// and compares the resulting lines as text. The builders write into the shared set lines_ and
// empty it first, so one test can call several in a row. Besides the lines they return an outcome,
// whether anything was filled, and a warning; finding nothing is a success with filled false.
// SetUp gives the set its fields and the company its default accounts, which the builders fall
// back on.
class YearEndLinesTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    DefineEntryLineSet(lines_);
    Exec("UPDATE PARACON SET AMMNOR = '60-01-01', AMMANT = '60-01-02', AMMIND = '60-01-03', "
         "AMMFDONOR = '30-01-01', AMMFDOANT = '30-01-02', UTILE = '40-09-01', PERDITA = '40-09-02' WHERE COD = '01'");
    // The company holds its own copy of the parameters, so a change made by SQL has no effect on
    // the builders until it is read again.
    ReadParacon(Db(), "01", &Company().MutableParacon());
  }
  // "KEY dare/avere" of every line, in the set's order.
  QStringList Lines() {
    QStringList out;
    for (lines_.First(); !lines_.Eof(); lines_.Next())
      out << QString("%1 %2/%3")
                 .arg(lines_.FieldByName("KEYCONTO")->AsString())
                 .arg(lines_.FieldByName("DARE")->AsFloat())
                 .arg(lines_.FieldByName("AVERE")->AsFloat());
    return out;
  }
  TMemDataSet lines_;
};

TEST_F(YearEndLinesTest, DepreciationOneLinePerAccountWithParameterFallbacks) {
  // A1 and A2 name no accounts and take those of the parameters; A3 has its own.
  Exec("INSERT INTO CESPITINEW (COD, DES, AMMNOR, AMMIND, AMMANT, AMMFDONOR, AMMFDOANT) VALUES "
       "('A1', 'FURGONE', '', '', '', '', ''), ('A2', 'AUTO', '', '', '', '', ''), "
       "('A3', 'PC', '61-01-01', '', '61-01-02', '31-01-01', '31-01-02')");
  Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, AMM, NOAMM) VALUES "
       "('A1', '2011', 1, '1', 1000, 0), ('A1', '2011', 2, '2', 500, 0), ('A2', '2011', 1, '1', 300, 0), "
       "('A2', '2010', 1, '1', 999, 0), ('A3', '2011', 1, '1', 200, 0)");
  // Without fund lines: the costs only; the two assets on 60-01-01 summed.
  YearEndLines r = BuildDepreciationEntryLines(Company(), 2011, false, lines_);
  ASSERT_TRUE(r.outcome) << r.outcome.Message().toStdString();
  EXPECT_TRUE(r.filled);
  EXPECT_TRUE(r.warning.isEmpty());
  // Rows of TIPO 1 go to the AMMNOR account and those of TIPO 2 to AMMANT. 60-01-01 gets 1000 from
  // A1 and 300 from A2; the 999 of 2010 stays out.
  EXPECT_EQ(Lines(), (QStringList{"60-01-01 1300/0", "60-01-02 500/0", "61-01-01 200/0"}));
  // With fund lines the funds get their credits; the set is emptied first.
  r = BuildDepreciationEntryLines(Company(), 2011, true, lines_);
  // Each cost is debited and its fund credited with the same amount, so the entry balances.
  EXPECT_EQ(Lines(), (QStringList{"60-01-01 1300/0", "30-01-01 0/1300", "60-01-02 500/0", "30-01-02 0/500",
                                  "61-01-01 200/0", "31-01-01 0/200"}));
  // A year without quotas: nothing.
  r = BuildDepreciationEntryLines(Company(), 2009, true, lines_);
  EXPECT_TRUE(r.outcome);
  EXPECT_FALSE(r.filled);
  EXPECT_EQ(lines_.RecordCount(), 0);
}

TEST_F(YearEndLinesTest, NonDeductibleQuotasNeedTheirAccount) {
  Exec("INSERT INTO CESPITINEW (COD, DES, AMMIND) VALUES ('A1', 'AUTO', '')");
  Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, AMM, NOAMM) VALUES "
       "('A1', '2011', 1, '1', 400, 100), ('A1', '2011', 2, '2', 0, 50)");
  YearEndLines r = BuildDepreciationEntryLines(Company(), 2011, true, lines_);
  EXPECT_TRUE(r.warning.isEmpty());
  // The ordinary fund takes both parts of the first quota, 400 + 100 = 500, and the other fund the
  // 50 of the second. The non-deductible parts share one cost account, 100 + 50 = 150. Debits and
  // credits both come to 550, and an ordinary quota of 0 gives no line.
  EXPECT_EQ(Lines(), (QStringList{"60-01-01 400/0", "30-01-01 0/500", "60-01-03 150/0", "30-01-02 0/50"}));

  // Neither the asset nor the parameters name one: left out, warned once.
  Exec("UPDATE PARACON SET AMMIND = ''");
  ReadParacon(Db(), "01", &Company().MutableParacon());
  Exec("INSERT INTO CESPITINEW (COD, DES, AMMIND) VALUES ('A2', 'MOTO', '')");
  Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, AMM, NOAMM) VALUES ('A2', '2011', 1, '1', 0, 10)");
  r = BuildDepreciationEntryLines(Company(), 2011, true, lines_);
  EXPECT_EQ(r.warning.toStdString(),
            "Manca sottoconto ammortamenti fiscalmente indeducibili in presenza di cespiti con quote amm.to non "
            "deducibili");
  // Without a cost account the non-deductible part is left out of the fund as well, which drops
  // from 500 to 400; crediting it anyway would unbalance the entry. Three quotas lack the account,
  // but the warning comes once.
  EXPECT_EQ(Lines(), (QStringList{"60-01-01 400/0", "30-01-01 0/400"}));
}

TEST_F(YearEndLinesTest, AccrualsAtClosingAndAtTheNextOpening) {
  // One row of each kind begun in 2011, one deferral begun in 2010.
  Exec("INSERT INTO RATEI (IDDOC, TIPO, CONTO, ANNOINI, TOTFISC, TOTSUCC) VALUES "
       "(1, 1, '18-01-01', '2011', 100, 300), (2, 1, '18-01-01', '2011', 50, 0), "
       "(3, 2, '28-01-01', '2011', 70, 30), (4, 3, '18-02-01', '2011', 80, 20), "
       "(5, 4, '28-02-01', '2011', 200, 0), (6, 1, '18-01-01', '2010', 40, 0), (7, 1, '', '2011', 5, 5)");
  struct Case {
    int kind;
    QStringList closing;
  };
  // Kinds 1 and 2 use TOTSUCC, the part of later years, and kinds 3 and 4 use TOTFISC. Kind 1, for
  // example, credits 300 + 0 from rows 1 and 2.
  const Case closing[] = {
      {1, {"18-01-01 0/300"}}, {2, {"28-01-01 30/0"}}, {3, {"18-02-01 0/80"}}, {4, {"28-02-01 200/0"}}};
  for (const Case& c : closing) {
    SCOPED_TRACE(c.kind);
    const YearEndLines r = BuildAccrualClosingLines(Company(), 2011, c.kind, lines_);
    EXPECT_TRUE(r);
    EXPECT_EQ(Lines(), c.closing);
  }
  // Opening of 2012, after the accruals were recomputed for it: the
  // deferrals begun before the year, on their TOTFISC.
  Company().MutableParacon().ANNOFISCALE = 2012;
  Exec("UPDATE RATEI SET TOTFISC = TOTSUCC");
  EXPECT_TRUE(BuildAccrualOpeningLines(Company(), 1, lines_));
  // The sides are the reverse of the closing: the 300 credited there is debited here.
  EXPECT_EQ(Lines(), (QStringList{"18-01-01 300/0"}));
  EXPECT_TRUE(BuildAccrualOpeningLines(Company(), 2, lines_));
  EXPECT_EQ(Lines(), (QStringList{"28-01-01 0/30"}));
  // Kinds 3 and 4 have no opening lines even though row 4 now holds 20 in TOTFISC.
  for (int kind : {3, 4}) {
    const YearEndLines r = BuildAccrualOpeningLines(Company(), kind, lines_);
    EXPECT_TRUE(r.outcome);
    EXPECT_FALSE(r.filled);
  }
}

TEST_F(YearEndLinesTest, CentreLinesBySelection) {
  // TIPO 1 accounts are matched by the balance-sheet selections and TIPO 2 by the income-statement
  // ones. 99 is not listed, so its balance appears in none of them.
  Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('10', 'ATTIVITA', 1), ('40', 'PATRIMONIO', 1), "
       "('60', 'COSTI', 2), ('70', 'RICAVI', 2)");
  Exec("INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES "
       "('2011', 'C1', '10-01-01', 0, 500, 100), ('2011', 'C1', '10-02-01', 3, 10, 90), "
       "('2011', 'C1', 'C-00012', 4, 150, 0), ('2011', 'C1', 'C-00013', 4, 0, 20), "
       "('2011', 'C1', 'F-00007', 5, 0, 300), ('2011', 'C1', '60-01-01', 0, 700, 0), "
       "('2011', 'C1', '70-01-01', 0, 0, 900), ('2011', 'C1', '99-01-01', 0, 5, 0), "
       "('2011', 'C1', '10-03-01', 0, 50, 50), ('2011', 'C2', '10-01-01', 0, 999, 0), "
       "('2010', 'C1', '10-01-01', 0, 300, 0), ('2010', 'C1', '40-09-01', 0, 25, 0), "
       "('2010', 'C1', '40-09-02', 0, 0, 35), ('2010', 'C1', '40-01-01', 0, 0, 1000)");
  // Closing puts the net balance on the opposite side: 500 - 100 is a debit of 400, so 10-01-01 is
  // credited with 400. The sign also picks the selection, except for customers and suppliers.
  // 10-03-01 nets to 0 and gives no line.
  const QStringList closing[] = {
      {"10-01-01 0/400"},                     // balance-sheet debit
      {"10-02-01 80/0"},                      // balance-sheet credit (memorandum)
      {"C-00012 0/150", "C-00013 20/0"},      // customers, any sign
      {"F-00007 300/0"},                      // suppliers
      {"60-01-01 0/700"},                     // income-statement debit
      {"70-01-01 900/0"},                     // income-statement credit
  };
  for (int selection = 0; selection < 6; ++selection) {
    SCOPED_TRACE(selection);
    const YearEndLines r = BuildCentreClosingLines(Company(), "C1", selection, lines_);
    EXPECT_TRUE(r);
    EXPECT_EQ(Lines(), closing[selection]);
  }
  // Opening of 2011 from the 2010 balances: the loss with selection 0 and
  // the profit with 1 whatever their sign, each on one side only.
  EXPECT_TRUE(BuildCentreOpeningLines(Company(), "C1", 0, lines_));
  // Opening keeps each balance on its own side. 40-09-02 is the loss account of the parameters, so
  // its credit of 35 comes with selection 0 although the other line there is a debit.
  EXPECT_EQ(Lines(), (QStringList{"10-01-01 300/0", "40-09-02 0/35"}));
  EXPECT_TRUE(BuildCentreOpeningLines(Company(), "C1", 1, lines_));
  EXPECT_EQ(Lines(), (QStringList{"40-01-01 0/1000", "40-09-01 25/0"}));
  // A centre without balances: nothing, and the set left empty.
  const YearEndLines none = BuildCentreClosingLines(Company(), "C9", 0, lines_);
  EXPECT_TRUE(none.outcome);
  EXPECT_FALSE(none.filled);
  EXPECT_EQ(lines_.RecordCount(), 0);
}

TEST(AddToAccountLineTest, OneLinePerAccountAndNothingForEmptyInput) {
  TMemDataSet lines;
  DefineEntryLineSet(lines);
  AddToAccountLine(lines, "60-01-01", Currency::FromDouble(10), Currency());
  AddToAccountLine(lines, "", Currency::FromDouble(5), Currency());
  // Two zero amounts add no line, just as an empty account adds none.
  AddToAccountLine(lines, "60-01-02", Currency(), Currency());
  // Added to the line already there: 10 + 2.5 gives 12.5. The two sides are summed separately and
  // never netted.
  AddToAccountLine(lines, "60-01-01", Currency::FromDouble(2.5), Currency::FromDouble(1));
  ASSERT_EQ(lines.RecordCount(), 1);
  lines.First();
  EXPECT_DOUBLE_EQ(lines.FieldByName("DARE")->AsFloat(), 12.5);
  EXPECT_DOUBLE_EQ(lines.FieldByName("AVERE")->AsFloat(), 1);
}

}  // namespace
}  // namespace crv::test
