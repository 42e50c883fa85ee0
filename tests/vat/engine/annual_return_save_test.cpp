/*
 * Checks the annual VAT return as SaveAnnualReturnData leaves it in IVA_ANN and, further down,
 * SumGridByVatType on grids filled by hand. The save tests post sales and purchases, run the save
 * for a year and read its rows back as a map from activity number and key to number and text. An
 * absent key and a key holding zero are different results, and the tests tell them apart. Several
 * tests save one year repeatedly, which works because a new save replaces the year's earlier rows.
 */
#include "vat/engine/annual_return_save.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "vat/engine/annual_return_figures.h"
#include "vat/engine/settlement_run.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

// Equality covers number and text together, so whole maps of rows can be compared. Comparing
// doubles exactly holds because the expected amounts are whole euros.
struct Row {
  double vnum = 0;
  QString vstr;
  bool operator==(const Row&) const = default;
};
using StoredRows = std::map<std::pair<int, QString>, Row>;

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Row; without it a failed check would show raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.vnum << " \"" << r.vstr.toStdString() << '"'; }

class AnnualReturnSaveTest : public VatTotalsTest {
 protected:
  void SetUp() override {
    VatTotalsTest::SetUp();
    SetPeriodicity(0);
  }
  // Both fields of a pair get the same value, so the outcome does not depend on which of the two
  // is read for a year.
  void SetPeriodicity(int tipoiva, int interest = 0) {
    TRecParacon& p = Company().MutableParacon();
    p.TIPOIVAFISC = p.TIPOIVASUCC = tipoiva;
    p.OKINTFISC = p.OKINTSUCC = interest;
  }
  void Sale(const QDate& date, const QString& code, double taxable, double vat, const QString& activity = "00001",
            const QString& customer = "00012") {
    Doc d;
    d.reg = "2";
    d.causal = "FV";
    d.date = date;
    d.activity = activity;
    d.customer = customer;
    d.lines = {DocLine(code, taxable, vat)};
    Post(d);
    // The header is found by the highest IDDOC, so this must follow Post at once. CODANA gets a
    // made-up value, which a test that needs the customer's real account key has to replace.
    Exec("UPDATE MOVIVA SET CODCLI=?, CODANA=?, DATDOC=DATREG WHERE IDDOC=(SELECT MAX(IDDOC) FROM MOVIVA)",
         {customer, "C-" + customer});
  }
  void Purchase(const QDate& date, const QString& code, double taxable, double vat,
                const QString& activity = "00001") {
    Doc d;
    d.date = date;
    d.activity = activity;
    d.lines = {DocLine(code, taxable, vat)};
    Post(d);
  }
  Outcome Save(const QString& year, QStringList* notices = nullptr) {
    QStringList ignored;
    return SaveAnnualReturnData(Company(), year, notices ? notices : &ignored);
  }
  StoredRows Stored(const QString& year) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT NRATT, CAMPO, VNUM, VSTR FROM IVA_ANN WHERE ANNO=?", {year}, &rows));
    StoredRows out;
    for (const QVariantList& r : rows)
      out[{r.value(0).toInt(), r.value(1).toString()}] = Row{r.value(2).toDouble(), r.value(3).toString()};
    return out;
  }
  // An empty result means that no row was written, while Row{0, ""} means a row with nothing in
  // it; callers rely on the difference.
  static std::optional<Row> Key(const StoredRows& rows, const QString& key, int nratt = 1) {
    auto it = rows.find({nratt, key});
    if (it == rows.end()) return std::nullopt;
    return it->second;
  }
};

TEST_F(AnnualReturnSaveTest, YearsWithoutALayoutAreRefusedAndNothingIsTouched) {
  Exec("INSERT INTO IVA_ANN (ANNO, NRATT, CAMPO, VNUM, VSTR) VALUES ('2005', 1, 'E1', 7, ''), "
       "('2011', 1, 'E1', 8, '')");
  // 2005 and 2011 lie on either side of the years these tests save, 2006 to 2010. The others are
  // not plain four-digit years: "2008 " with its trailing blank is refused and not trimmed.
  for (const char* year : {"2005", "2011", "20a8", "", "2008 "}) {
    const Outcome r = Save(QString::fromLatin1(year));
    EXPECT_FALSE(r) << year;
    EXPECT_EQ(r.Message(), kAnnualReturnYearRefused) << year;
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_ANN").toInt(), 2);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE").toInt(), 0);
}

TEST_F(AnnualReturnSaveTest, TheKeysOfEachReturnYearFollowItsLayout) {
  // The marker does not always carry the regime's own number: 9 becomes MET.7 in 2006, and 7
  // becomes MET.8 in 2008 and F30.8 in 2009, when the prefix changes. Many of the absent keys
  // exist under another year or regime, such as L8, absent in 2006 and present in 2008.
  struct Case {
    int year;
    int regime;
    std::vector<std::pair<const char*, const char*>> present;  // key, VSTR
    std::vector<const char*> absent;
  } cases[] = {
      {2006, 0, {{"MET.0", "X"}, {"E11IVA", ""}, {"E34", ""}, {"E39", ""}, {"ACCVERS", ""}, {"A44", ""}, {"L26", ""}},
       {"P1.RIC", "P2.RIC", "E30.2", "H13VERS", "L8", "F12", "G51.TP", "F22IVA"}},
      {2006, 9, {{"MET.7", "X"}, {"G43.OK", "X"}, {"G40.OK", ""}, {"A3.2", ""}}, {"MET.9", "G51.TP"}},
      {2007, 1, {{"MET.1", "X"}, {"P1.RIC", "X"}, {"P1.12", ""}, {"E34.2", ""}, {"F22IVA", ""}, {"H13VERS", ""}},
       {"P2.RIC", "E34", "F16", "F21IVA", "L8", "E39"}},
      {2007, 2, {{"MET.2", "X"}, {"P2.RIC", "X"}, {"P2.3", ""}, {"P2.17", ""}, {"X6.60", ""}}, {"P1.RIC"}},
      {2008, 7, {{"MET.8", "X"}, {"G51.TP", ""}, {"G59.TP", ""}, {"G60IVA", ""}, {"G62.D", ""}, {"X51.3", ""},
                 {"H1RAVV", ""}, {"L8", ""}, {"F16", ""}},
       {"MET.7", "F30.8", "F39.TP", "L26", "L23"}},
      {2009, 7, {{"F30.8", "X"}, {"F39.TP", ""}, {"F47.TP", ""}, {"F48IVA", ""}, {"F50.D", ""}, {"E30.5", ""},
                 {"F24.3", ""}, {"A13", ""}, {"F12", ""}},
       {"MET.8", "G51.TP", "G40.OK", "A3.1", "A44", "A30.1", "E11IVA", "E39", "H13METODO"}},
      {2010, 0, {{"F30.0", "X"}, {"E30.4", ""}, {"E39", ""}, {"H13METODO", "1"}, {"F24.1", ""}, {"H12VERS", ""}},
       {"E30.5", "MET.0", "G43.OK", "A3.3"}},
  };
  // The cases run on one database, and 2006 and 2007 come up twice with different regimes. The
  // second 2007 case expects no P1.RIC although the first one wrote it, so a save must clear the
  // year before writing.
  for (const Case& c : cases) {
    const QString year = QString::number(c.year);
    Exec("UPDATE CODATT SET TIPOLIQIVA=? WHERE COD='00001'", {c.regime});
    Sale(QDate(c.year, 3, 10), "04", 1000, 40);
    ASSERT_TRUE(Save(year)) << c.year;
    const StoredRows rows = Stored(year);
    for (const auto& [key, vstr] : c.present) {
      const std::optional<Row> row = Key(rows, QString::fromLatin1(key));
      ASSERT_TRUE(row) << c.year << " regime " << c.regime << ": " << key;
      EXPECT_EQ(row->vstr, QString::fromLatin1(vstr)) << c.year << ": " << key;
    }
    for (const char* key : c.absent)
      EXPECT_FALSE(Key(rows, QString::fromLatin1(key))) << c.year << " regime " << c.regime << ": " << key;
    // One regime marker per activity.
    int markers = 0;
    for (const auto& [k, v] : rows)
      if (k.second.startsWith("MET.") || k.second.startsWith("F30.")) ++markers;
    EXPECT_EQ(markers, 1) << c.year;
  }
}

TEST_F(AnnualReturnSaveTest, MinimumTaxpayersWriteOnlyTheirKeysIn2006AndAreSkippedAfterwards) {
  Exec("UPDATE CODATT SET TIPOLIQIVA=8 WHERE COD='00001'");
  Sale(QDate(2006, 3, 10), "04", 1000, 40);
  Sale(QDate(2007, 3, 10), "04", 1000, 40);
  QStringList notices;
  ASSERT_TRUE(Save("2006", &notices));
  EXPECT_TRUE(notices.isEmpty());
  StoredRows rows = Stored("2006");
  EXPECT_EQ(Key(rows, "MIN.OK"), (Row{0, "X"}));
  EXPECT_TRUE(Key(rows, "B1.2"));
  EXPECT_FALSE(Key(rows, "MET.0"));
  EXPECT_FALSE(Key(rows, "E.RIC"));
  EXPECT_FALSE(Key(rows, "J1.1"));

  ASSERT_TRUE(Save("2007", &notices));
  EXPECT_EQ(notices, QStringList{"Tipologia contribuenti minimi non più in vigore dal 2007"});
  rows = Stored("2007");
  for (const char* key : {"MIN.OK", "MET.0", "E.RIC", "A.RIC", "J1.1"}) EXPECT_FALSE(Key(rows, key)) << key;
  // The company keys are still written.
  EXPECT_TRUE(Key(rows, "H.RIC"));
  EXPECT_TRUE(Key(rows, "L.RIC"));
}

TEST_F(AnnualReturnSaveTest, AmountsAreTheYearsSumsInWholeEuros) {
  // Rounding is done once, on the year's sum: 1000.40 + 500.30 = 1500.70 gives 1501, whereas
  // rounding each sale first would give 1000 + 500 = 1500. The purchases, 300.20 + 200.20 =
  // 500.40, go down to 500.
  Sale(QDate(2010, 3, 10), "04", 1000.40, 40.02);
  Sale(QDate(2010, 10, 5), "04", 500.30, 20.01);
  Sale(QDate(2011, 1, 5), "04", 9000, 360);  // another year
  Purchase(QDate(2010, 2, 1), "20", 300.20, 60.04);
  Purchase(QDate(2010, 11, 1), "20", 200.20, 40.04);
  ASSERT_TRUE(Save("2010"));
  const StoredRows rows = Stored("2010");
  EXPECT_EQ(Key(rows, "E20"), (Row{1501, ""}));  // 1500,70
  EXPECT_EQ(Key(rows, "F11"), (Row{500, ""}));  // 500,40
  EXPECT_EQ(Key(rows, "E.RIC"), (Row{0, "X"}));
}

TEST_F(AnnualReturnSaveTest, ActivitiesAreNumberedInTheirSettlementOrderAndASecondSaveGivesTheSameRows) {
  Exec("INSERT INTO CODATT (COD, DES, TIPOLIQIVA, ORDIVA, ATECO2007) VALUES ('00002', 'SECONDA', 0, 1, '471100')");
  // ORDIVA turns the order of the codes round: 00002 has 1 and becomes activity number 1, 00001
  // has 2 and becomes number 2. The amounts 300 and 1000 show which activity ended under which
  // number.
  Exec("UPDATE CODATT SET ORDIVA=2, ATECO2007='' WHERE COD='00001'");
  Sale(QDate(2009, 3, 10), "04", 1000, 40, "00001");
  Sale(QDate(2009, 4, 10), "04", 300, 12, "00002");
  ASSERT_TRUE(Save("2009"));
  const StoredRows first = Stored("2009");
  EXPECT_EQ(Key(first, "A2", 1), (Row{0, "471100"}));
  EXPECT_FALSE(Key(first, "A2", 2));  // empty ATECO code
  EXPECT_EQ(Key(first, "E20", 1), (Row{300, ""}));
  EXPECT_EQ(Key(first, "E20", 2), (Row{1000, ""}));
  ASSERT_TRUE(Save("2009"));
  EXPECT_EQ(Stored("2009"), first);
}

TEST_F(AnnualReturnSaveTest, QuarterlyMarkersFollowTheInterestOption) {
  struct Case {
    // An empty optional means that no row is expected. Monthly payers get both rows unmarked and
    // quarterly payers with option 0 get neither; option -1 puts the X on TRIM and option 1 on
    // TRIM.4.
    int tipoiva, interest;
    std::optional<Row> trim, trim4;
  } cases[] = {
      {0, 0, Row{0, ""}, Row{0, ""}},
      {1, 0, std::nullopt, std::nullopt},
      {1, -1, Row{0, "X"}, Row{0, ""}},
      {1, 1, Row{0, ""}, Row{0, "X"}},
  };
  for (const Case& c : cases) {
    SetPeriodicity(c.tipoiva, c.interest);
    ASSERT_TRUE(Save("2008"));
    const StoredRows rows = Stored("2008");
    EXPECT_EQ(Key(rows, "TRIM"), c.trim) << c.tipoiva << "/" << c.interest;
    EXPECT_EQ(Key(rows, "TRIM.4"), c.trim4) << c.tipoiva << "/" << c.interest;
    // Quarterly years report their results by quarter.
    // Monthly years report twelve results; quarterly ones three (the
    // fourth quarter is settled in the annual return).
    EXPECT_EQ(bool(Key(rows, "H1CRE")), c.tipoiva == 0);
    EXPECT_TRUE(Key(rows, "H9CRE"));
    EXPECT_EQ(bool(Key(rows, "H12CRE")), c.tipoiva == 0);
  }
}

TEST_F(AnnualReturnSaveTest, CondominiumSalesAreTheSumOfTheirRows) {
  Exec("UPDATE CLIENTI SET CONDOMINIO=-1 WHERE COD='00012'");
  Sale(QDate(2009, 3, 10), "04", 100, 4);
  Sale(QDate(2009, 5, 10), "04", 100, 4);  // same amount: a grouping by amount would lose it
  Sale(QDate(2009, 6, 10), "04", 50.60, 2.02);
  Sale(QDate(2009, 6, 10), "04", 70, 2.8, "00001", "00002");  // not a condominium
  // The documents get the KEYCONTO of their customer in place of the value written by Sale, so
  // this has to run after the last sale. The sum is 100 + 100 + 50.60 = 250.60, written as 251;
  // counting the equal amounts once would give 151.
  Exec("UPDATE MOVIVA SET CODANA = (SELECT KEYCONTO FROM CLIENTI WHERE CLIENTI.COD = MOVIVA.CODCLI)");
  ASSERT_TRUE(Save("2009"));
  EXPECT_EQ(Key(Stored("2009"), "A13"), (Row{251, ""}));
}

TEST_F(AnnualReturnSaveTest, AFailedSaveLeavesThePreviousRowsOfTheYearUntouched) {
  Sale(QDate(2009, 3, 10), "04", 1000, 40);
  ASSERT_TRUE(Save("2009"));
  Exec("INSERT INTO IVA_ANN (ANNO, NRATT, CAMPO, VNUM, VSTR) VALUES ('2008', 1, 'E20', 5, '')");
  const StoredRows before = Stored("2009");
  ASSERT_FALSE(before.empty());
  // This sale makes the new set differ from the stored one, 1500 against 1000 in E20, so a row
  // left over from the broken save would show.
  Sale(QDate(2009, 4, 10), "04", 500, 20);
  // The write breaks half-way through the new set.
  Exec("CREATE TRIGGER BREAK_IVA_ANN BEFORE INSERT ON IVA_ANN WHEN NEW.CAMPO = 'J1.1' "
       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  const Outcome r = Save("2009");
  EXPECT_FALSE(r);
  EXPECT_EQ(Stored("2009"), before);
  EXPECT_EQ(Key(Stored("2008"), "E20"), (Row{5, ""}));
  Exec("DROP TRIGGER BREAK_IVA_ANN");
  ASSERT_TRUE(Save("2009"));
  EXPECT_EQ(Key(Stored("2009"), "E20"), (Row{1500, ""}));
}

TEST_F(AnnualReturnSaveTest, AFailingReadOfAnAnnualFigureFailsTheSaveInsteadOfWritingZero) {
  Sale(QDate(2009, 3, 10), "04", 1000, 40);
  ASSERT_TRUE(Save("2009"));
  const StoredRows before = Stored("2009");
  for (const char* table : {"CESPITINEW", "SOTTOC", "CLIENTI"}) {
    // Renaming a table makes the queries on it fail, which an empty table would not do. The name
    // is put back right after the save, since the next round uses the same temporary name and
    // needs the other tables in place.
    Exec(QString("ALTER TABLE %1 RENAME TO HIDDEN_TABLE").arg(table));
    EXPECT_FALSE(Save("2009")) << table;
    Exec(QString("ALTER TABLE HIDDEN_TABLE RENAME TO %1").arg(table));
    EXPECT_EQ(Stored("2009"), before) << table;
  }
}

TEST_F(AnnualReturnSaveTest, AFixedAssetWithoutActivityCountsForTheFirstActivityOnly) {
  Exec("INSERT INTO CODATT (COD, DES, TIPOLIQIVA, ORDIVA) VALUES ('00002', 'SECONDA', 0, 9)");
  // Only 0001 counts as bought in 2008: 12000.40 - 1000 = 11000.40, so 11000. 0002 was bought in
  // 2007 but sold in 2008, and its 3000.50 rounds up to 3001 in E38. 0003 is left out by its
  // TITUTI of 1.
  Exec("INSERT INTO CESPITINEW (COD, DES, IDDOC, DATACQ, TOTACQ, TOTNOSOGG, TITUTI, TOTVEN) VALUES "
       "('0001', 'FURGONE', 0, '2008-05-02', 12000.40, 1000, 0, 0), "
       "('0002', 'TORNIO', 0, '2007-05-02', 5000, 0, 0, 3000.50), "
       "('0003', 'ALTRUI', 0, '2008-05-02', 7000, 0, 1, 0)");
  Exec("UPDATE CESPITINEW SET DATVEN='2008-09-01' WHERE COD='0002'");
  ASSERT_TRUE(Save("2008"));
  const StoredRows rows = Stored("2008");
  EXPECT_EQ(Key(rows, "A3.1", 1), (Row{11000, ""}));
  EXPECT_EQ(Key(rows, "E38", 1), (Row{3001, ""}));
  // The second activity has its rows, holding zero. The assets name no activity, so they would be
  // counted twice if each activity took them.
  EXPECT_EQ(Key(rows, "A3.1", 2), (Row{0, ""}));
  EXPECT_EQ(Key(rows, "E38", 2), (Row{0, ""}));
}

class SumGridByVatTypeTest : public VatTotalsTest {
 protected:
  static void AddRow(TMemDataSet& grid, const QString& code, double det, double ind = 0) {
    grid.Append();
    grid.FieldByName("CODIVA")->SetAsString(code);
    grid.FieldByName("IMPDET")->SetAsCurrency(C(det));
    if (grid.FindField("IMPIND")) grid.FieldByName("IMPIND")->SetAsCurrency(C(ind));
    grid.Post();
  }
};

TEST_F(SumGridByVatTypeTest, RowsCountByKindAndListOnceEachWithTheirExclusions) {
  // The first four codes try one rule each: M2 the OKMIN flag, R2 the OKREV flag, T2 articles
  // named in the description, A2 an article in ART. They must be in CODIVA before codes.Load reads
  // it.
  Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, OKMIN, OKREV, ART) VALUES "
       "('M2', 'REGIME MINIMI', 'MINIMI', 2, 0, -1, 0, ''), "
       "('R2', 'REVERSE CHARGE', 'REVERSE', 2, 0, 0, -1, ''), "
       "('T2', 'ART.8 E ART.9 NON IMP', 'N.I.', 2, 0, 0, 0, ''), "
       "('A2', 'NON IMPONIBILE', 'N.I.', 2, 0, 0, 0, '41'), "
       "('E3', 'ESENTE ART.10', 'ES.', 3, 0, 0, 0, '')");
  PeriodTotalsSheet sheet;
  AddRow(sheet.ACQ, "M2", 100, 7);
  AddRow(sheet.ACQ, "N8", 200, 0);
  AddRow(sheet.ACQ, "E3", 50, 5);
  AddRow(sheet.ACQ, "20", 1000, 30);
  AddRow(sheet.ACQ, kTotalsCode, 1350, 42);
  AddRow(sheet.VEN, "R2", 400);
  AddRow(sheet.VEN, "T2", 10);
  AddRow(sheet.VEN, "A2", 20);
  AddRow(sheet.VEN, "N8", 1);
  AddRow(sheet.VEN, kTotalsCode, 431);
  AddRow(sheet.COR, "R2", 3000);
  AddRow(sheet.COR, "E3", 600);
  VatCodeTable codes;
  ASSERT_TRUE(codes.Load(Db()));
  // VEN adds the takings in COR to the sales: for type 2 that is 10 + 20 + 1 from VEN and 3000
  // from COR, so 3031. ACQIND sums IMPIND, where the minimum-regime row does count: 7 from M2 and
  // 0 from N8. With a list, only codes mentioning one of its entries are taken, so TERR, which
  // ESENTE ART.10 lacks, gives 0.
  struct Case {
    const char* grid;
    int type;
    const char* list;
    double sum;
  } cases[] = {
      {"ACQ", 2, "", 200},               // the minimum-regime row is left out
      {"ACQ", 3, "10", 50},              // ESENTE ART.10 mentions 10
      {"ACQ", 3, "TERR", 0},
      {"ACQIND", 1, "", 30},             // the list is not used for these
      {"ACQIND", 2, "", 7},
      {"VEN", 2, "", 3031},              // reverse charge left out of sales, not of takings
      {"VEN", 2, "8, 9,41", 30},         // "ART.8 E ART.9" counts once; A2 by its article
      {"VEN", 3, "10", 600},
      {"VEN", 0, "", 0},                 // the totals rows never count
  };
  for (const Case& c : cases)
    EXPECT_EQ(SumGridByVatType(sheet, codes, QString::fromLatin1(c.grid), c.type, QString::fromLatin1(c.list)),
              C(c.sum))
        << c.grid << " " << c.type << " " << c.list;
}

}  // namespace
}  // namespace crv::test
