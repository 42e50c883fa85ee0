// The year-end of companies whose fiscal year ends in December, June or
// March: the closing date must lie inside the year being closed, every
// year-end entry is dated inside its year, the depreciation run lists an
// asset in the fiscal year that holds its entry into use, and the whole
// round trip (save, closing, year change, opening, reopening) closes every
// account and gives each its balance back, the removal of the save and the
// reopening each restoring the dump taken before the save.
#include "assets/engine/depreciation_update.h"
#include "common/dates.h"
#include "data/mem_dataset.h"
#include "ledger/engine/fiscal_year_change.h"
#include "year_end_fixture.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/payroll_postings.h"
#include "yearend/engine/year_reopening.h"

namespace crv::test {
namespace {

struct YearEndMonth {
  int closingMonth;
  QDate first, last;  // of fiscal year 2011
  QDate nextFirst;    // of fiscal year 2012
};

void PrintTo(const YearEndMonth& m, std::ostream* out) { *out << "closing month " << m.closingMonth; }

class FiscalYearEnds : public YearEndTest, public ::testing::WithParamInterface<YearEndMonth> {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    Exec("UPDATE PARACON SET MESECHIUSURA = ? WHERE COD = '01'", {GetParam().closingMonth});
    ASSERT_TRUE(ReadParacon(Db(), "01", &Company().MutableParacon()));
    ASSERT_EQ(Company().YearStart(), GetParam().first);
    ASSERT_EQ(Company().YearEnd(), GetParam().last);
    PostBook(60);
  }
  QString Refusal() const {
    return "La data di registrazione deve rientrare nell'anno 2011 (dal " + GetParam().first.toString("dd/MM/yyyy") +
           " al " + GetParam().last.toString("dd/MM/yyyy") + ")";
  }
  static ClosingChoice Everything(const QDate& date) {
    ClosingChoice c;
    c.epilogue = c.customers = c.suppliers = c.assets = c.liabilities = true;
    c.date = date;
    return c;
  }
  Outcome Close(const ClosingChoice& choice) {
    YearEndReport report;
    const Outcome r = RunClosing(Company(), choice, {}, {}, &report);
    EXPECT_EQ(report.omissions, QStringList());
    return r;
  }
  // The dates of the automatic entries of the kinds, distinct.
  QString EntryDates(int fromKind, int toKind) {
    return Value("SELECT group_concat(DATREG, ',') FROM (SELECT DISTINCT DATREG FROM GIOCON WHERE CODWIZAR "
                 "BETWEEN ? AND ? ORDER BY DATREG)",
                 {fromKind, toKind})
        .toString();
  }
  int AccountsNotClosed() {
    return Count("SALDICENTRO", "TIPOCONTO IN (0, 3, 4, 5) AND abs(DAREFISC - AVEREFISC) > 0.00001") +
           Count("SALDI", "TIPOCONTO IN (0, 3, 4, 5) AND abs(DAREFISC - AVEREFISC) > 0.00001");
  }
  static QStringList Listed(TMemDataSet& list) {
    QStringList codes;
    for (list.First(); !list.Eof(); list.Next()) codes << list.FieldByName("COD")->AsString();
    return codes;
  }
};

TEST_P(FiscalYearEnds, TheClosingDateLiesInsideTheYearBeingClosed) {
  const YearEndMonth& m = GetParam();
  const bool calendar = m.closingMonth == 12;
  const struct {
    QDate date;
    bool inside;
  } dates[] = {
      {m.first, true},          {m.last, true},           {QDate(2011, 12, 31), true},
      {QDate(2012, 1, 1), !calendar}, {m.first.addDays(-1), false}, {m.last.addDays(1), false},
  };
  for (const auto& d : dates) {
    SCOPED_TRACE(d.date.toString("dd/MM/yyyy").toStdString());
    EXPECT_EQ(ClosingDateRefusal(Company(), d.date), d.inside ? QString() : Refusal());
  }
  // A run dated the first day of the next year writes nothing.
  const QStringList before = Dump();
  ClosingChoice depreciation;
  depreciation.depreciation = true;
  depreciation.date = m.last.addDays(1);
  EXPECT_EQ(RunClosing(Company(), depreciation, {}, {}, nullptr).Message(), Refusal());
  EXPECT_EQ(Dump(), before);
}

// Once the year is saved no posting may be dated inside it, up to its last
// day; the next year stays open.
TEST_P(FiscalYearEnds, TheSaveClosesTheWholeFiscalYearToPostings) {
  const YearEndMonth& m = GetParam();
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  const QString saved = QString::fromUtf8("E' stato già effettuato il salvataggio dati fiscale");
  for (const QDate& inside : {m.first, QDate(2011, 12, 31), m.last}) {
    SCOPED_TRACE(inside.toString("dd/MM/yyyy").toStdString());
    EXPECT_EQ(CheckPayrollDate(Company(), inside, nullptr).Message(), saved);
  }
  EXPECT_TRUE(CheckPayrollDate(Company(), m.last.addDays(1), nullptr));
}

TEST_P(FiscalYearEnds, TheDepreciationRunListsAnAssetInTheFiscalYearOfItsEntryIntoUse) {
  const YearEndMonth& m = GetParam();
  // Entered into use on either side of 1 January and of the year's bounds,
  // 20% a year: the first fiscal year takes half the rate.
  const struct {
    const char* code;
    QDate entered;
  } assets[] = {{"0001", m.first.addDays(-1)}, {"0002", m.first},          {"0003", QDate(2011, 12, 31)},
                {"0004", QDate(2012, 1, 1)},   {"0005", m.last},           {"0006", m.last.addDays(1)}};
  for (const auto& a : assets)
    Card(a.code, {{"DES", "BENE"}, {"DATACQ", SqlDate(a.entered)}, {"DATINI", SqlDate(a.entered)}, {"TOTACQ", 1000}, {"PNOR", 20},
                  {"PERCDED", 100}, {"TITUTI", 0}, {"AMMANNO", 0}, {"TOTVEN", 0}, {"CODCAT", "01"},
                  {"RESIDUO", 1000}});
  TMemDataSet list;
  DefineDepreciationList(list);
  ASSERT_TRUE(LoadDepreciationList(Company(), 2011, list));
  const bool calendar = m.closingMonth == 12;
  EXPECT_EQ(Listed(list), calendar ? QStringList({"0001", "0002", "0003", "0005"})
                                   : QStringList({"0001", "0002", "0003", "0004", "0005"}));
  // The half rate of the first year falls on the fiscal year of the entry.
  QStringList quotas;
  for (list.First(); !list.Eof(); list.Next()) {
    list.Edit();
    list.FieldByName("TIPO")->SetAsString("1");
    list.Post();
    ComputeListRowForKind(Company(), 2011, list);
    quotas << list.FieldByName("COD")->AsString() + " " + QString::number(list.FieldByName("CALCAMM")->AsFloat());
  }
  EXPECT_EQ(quotas, calendar ? QStringList({"0001 200", "0002 100", "0003 100", "0005 100"})
                             : QStringList({"0001 200", "0002 100", "0003 100", "0004 100", "0005 100"}));
}

TEST_P(FiscalYearEnds, TheRoundTripClosesEveryAccountAndGivesTheYearBack) {
  const YearEndMonth& m = GetParam();
  const QStringList tables{"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"};
  auto dump = [&] {
    QStringList d;
    for (const QString& t : tables) d << DumpTable(Db(), t);
    return d + QStringList{Value("SELECT ANNOFISCALE || ' ' || OKSAVEFISC FROM PARACON").toString()};
  };
  // The depreciation of the year, dated its last day.
  Card("0001", {{"DES", "TORNIO"}, {"DATACQ", SqlDate(m.first)}, {"TOTACQ", 1000}, {"TITUTI", 0}, {"PERCDED", 100},
                {"AMMNOR", accounts_.subAccounts[27]}, {"AMMFDONOR", accounts_.subAccounts[5]},
                {"CONTOPATR", accounts_.subAccounts[6]}});
  Row("0001", "2011", 0, "1", 100);
  ClosingChoice depreciation;
  depreciation.depreciation = true;
  depreciation.date = m.last;
  ASSERT_TRUE(Close(depreciation));
  EXPECT_EQ(EntryDates(21, 21), SqlDate(m.last));

  const QStringList beforeSave = dump();
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ASSERT_TRUE(Close(Everything(m.last)));
  EXPECT_EQ(EntryDates(14, 20), SqlDate(m.last));
  EXPECT_EQ(AccountsNotClosed(), 0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  ASSERT_TRUE(RemoveFiscalSave(Company(), {}));
  EXPECT_EQ(dump(), beforeSave) << "the removal of the save";

  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ASSERT_TRUE(Close(Everything(m.last)));
  ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
  ASSERT_EQ(Company().YearStart(), m.nextFirst);
  YearEndReport report;
  ASSERT_TRUE(RunOpening(Company(), {true, true, true, true, true}, {}, {}, &report));
  EXPECT_EQ(report.omissions, QStringList());
  EXPECT_EQ(EntryDates(6, 9), SqlDate(m.nextFirst));
  // Every balance-sheet account, customer and supplier opens with its saved
  // balance, the result included; the opening balance account nets to 0.
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT F.KEYCONTO, total(F.DAREFISC - F.AVEREFISC) AS saved FROM "
                  "SALDIFISCCENTRO F JOIN DESCONTI D ON D.KEYCONTO = F.KEYCONTO LEFT JOIN MASTRI T ON T.COD = "
                  "substr(F.KEYCONTO, 1, 2) WHERE F.ANNO = '2011' AND (D.TIPOCONTO IN (4, 5) OR (D.TIPOCONTO IN "
                  "(0, 3) AND T.TIPO = 1)) GROUP BY F.KEYCONTO) F LEFT JOIN SALDI S ON S.KEYCONTO = F.KEYCONTO "
                  "WHERE abs(F.saved - coalesce(S.DAREINI - S.AVEREINI, 0)) > 0.00001")
                .toInt(),
            0);
  EXPECT_NEAR(Value("SELECT DAREINI - AVEREINI FROM SALDI WHERE KEYCONTO = '90-02-02'").toDouble(), 0, 0.00001);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());

  ASSERT_TRUE(ReopenPreviousYear(Company(), {}));
  EXPECT_EQ(Company().YearStart(), m.first);
  EXPECT_EQ(dump(), beforeSave) << "the reopening";
}

INSTANTIATE_TEST_SUITE_P(ClosingMonths, FiscalYearEnds,
                         ::testing::Values(YearEndMonth{12, {2011, 1, 1}, {2011, 12, 31}, {2012, 1, 1}},
                                           YearEndMonth{6, {2011, 7, 1}, {2012, 6, 30}, {2012, 7, 1}},
                                           YearEndMonth{3, {2011, 4, 1}, {2012, 3, 31}, {2012, 4, 1}}),
                         [](const ::testing::TestParamInfo<YearEndMonth>& info) {
                           return "ClosingMonth" + std::to_string(info.param.closingMonth);
                         });

}  // namespace
}  // namespace crv::test
