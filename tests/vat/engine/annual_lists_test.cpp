/*
 * Checks the yearly customer and supplier lists from the documents up to the saved tables. A test
 * writes headers to MOVIVA and rows to RIGIVA, LoadAnnualLists sums them into an AnnualLists held
 * in memory, and SaveAnnualLists writes that object to ALLCLI and ALLFOR. Loading and saving are
 * separate calls, so a test can alter the lists or break the database between them. Where a save
 * must change nothing, the tables are dumped as text before and after it and compared.
 */
#include "vat/engine/annual_lists.h"

#include <gtest/gtest.h>

#include "common/tax_codes.h"
#include "vat_totals_fixture.h"

namespace crv::test {
namespace {

const char* const kGoodVat = "01234567897";
const char* const kOtherGoodVat = "09876543217";
const char* const kPersonCode = "RSSMRA80A01H501U";

// Documents written straight into MOVIVA and RIGIVA: the lists read what
// the documents hold, whatever wrote them.
class AnnualListsTest : public VatTotalsTest {
 protected:
  void SetUp() override {
    VatTotalsTest::SetUp();
    ASSERT_TRUE(CheckVatNumber(kGoodVat) && CheckVatNumber(kOtherGoodVat) && CheckTaxCode(kPersonCode));
    // E3 has TIVA 3 and its amounts land in kTotEse; FC has TIVA 1 but NOIVAESP -1, which sends
    // them to kTotNoIva instead of kTotImp.
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, NOIVAESP) VALUES "
         "('E3', 'ESENTE', 'ESENTE', 3, 0, 0), ('FC', 'FUORI CAMPO', 'F.C.', 1, 0, -1)");
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, TIPOOPE) VALUES ('XX', 'NON RILEVANTE', '2', 2)");
    Exec("UPDATE CLIENTI SET PIVA=?, CODFISC=? WHERE COD='00012'", {kGoodVat, kGoodVat});
    // The two customers get different numbers because a save merges customers that share one; the
    // supplier may repeat 00012's number, since suppliers go to a table of their own.
    Exec("UPDATE CLIENTI SET PIVA=?, CODFISC=? WHERE COD='00002'", {kOtherGoodVat, kOtherGoodVat});
    Exec("UPDATE FORNITO SET PIVA=?, CODFISC=? WHERE COD='00001'", {kGoodVat, kGoodVat});
  }
  struct Line {
    QString code;
    double imp, iva;
    int sign = 1;
    int selfInvoice = 0;
  };
  // Writes one header and its rows under a new IDDOC. The customer flag selects both the register,
  // 2 or 1, and which of CODCLI and CODFOR receives the code; the other stays empty. The year
  // comes from the first four characters of the date, so dates must be written year first.
  void Document(bool customer, const QString& who, const QString& date, std::vector<Line> lines,
                const QString& causal = "FV", int ivasosp = 0, const QString& okvarprec = "") {
    ++iddoc_;
    const QString reg = customer ? "2" : "1";
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, DATREG, DATDOC, CODCAU, CODCLI, CODFOR, IVASOSP, "
         "OKVARPREC) VALUES (?, ?, '00001', ?, ?, ?, ?, ?, ?, ?, ?)",
         {iddoc_, reg, date.left(4), date, date, causal, customer ? who : "", customer ? "" : who, ivasosp,
          okvarprec});
    int n = 0;
    for (const Line& l : lines)
      Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, CODIVA, TIPOAUTOFT, IMP, IVA, SEGNOOPE) "
           "VALUES (?, ?, '00001', ?, ?, ?, ?, ?, ?, ?)",
           {iddoc_, ++n, reg, date.left(4), l.code, l.selfInvoice, l.imp, l.iva, l.sign});
  }
  AnnualLists Load(const QString& year = "2007") {
    AnnualLists lists;
    const Outcome r = LoadAnnualLists(Db(), year, &lists);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return lists;
  }
  static const AnnualListRow* Find(const QVector<AnnualListRow>& list, const QString& cod) {
    for (const AnnualListRow& r : list)
      if (r.COD == cod) return &r;
    return nullptr;
  }
  // The fixed order makes two dumps comparable however the rows are stored, and SELECT * brings in
  // columns that no test names.
  QString Dump(const QString& table) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT * FROM " + table + " ORDER BY ANNO, COD", {}, &rows));
    QString out;
    for (const QVariantList& r : rows) {
      for (const QVariant& v : r) out += v.toString() + "|";
      out += "\n";
    }
    return out;
  }
  qint64 iddoc_ = 1000;
};

TEST_F(AnnualListsTest, TotalsByTreatmentTakeOnlyTheQualifyingRowsOfTheYear) {
  // The taxable total is 1000 here less the credit note's 100, hence 900. The VAT total is 200 -
  // 20 = 180: the 9 of the FC row is left out of it although its 50 is counted in kTotNoIva.
  Document(true, "00012", "2007-03-10", {{"20", 1000, 200}, {"E3", 300, 0}, {"FC", 50, 9}});
  Document(true, "00012", "2007-05-10", {{"20", 100, 20, -1}});                  // credit note
  Document(true, "00012", "2007-06-10", {{"20", 70, 14}}, "FV", 0, "X");         // variation
  // The exclusion works on the row, not on the document: the 40 under N8 still reaches kTotNoImp
  // while the 999 beside it is dropped.
  Document(true, "00012", "2007-06-11", {{"N8", 40, 0}, {"20", 999, 99, 1, 1}});  // self-invoice row out
  Document(true, "00012", "2008-01-02", {{"20", 5000, 1000}});                   // another year
  Document(true, "00012", "2007-07-01", {{"20", 6000, 1200}}, "FV", 3);          // suspended VAT collected
  Document(true, "00012", "2007-07-02", {{"20", 7000, 1400}}, "XX");             // causal outside the lists
  // 10 - 10 leaves customer 00002 with nothing, and a customer left at zero gets no row, which is
  // why one customer is expected below.
  Document(true, "00002", "2007-08-01", {{"20", 10, 2}, {"20", 10, 2, -1}});     // sums to zero
  Document(false, "00001", "2007-02-01", {{"20", 200, 40}, {"N8", 30, 0}});
  const AnnualLists lists = Load();
  ASSERT_EQ(lists.customers.size(), 1);
  const AnnualListRow& c = lists.customers.first();
  EXPECT_EQ(c.COD, "00012");
  EXPECT_EQ(c.DES, "ROSSI SRL");
  struct Case {
    AnnualListAmount amount;
    double value;
  } customerCases[] = {{kTotImp, 900},  {kTotIva, 180},  {kTotEse, 300},  {kTotNoIva, 50},
                       {kTotNoImp, 40}, {kTotImpV, 70}, {kTotIvaV, 14}, {kTotIvaComp, 0}};
  for (const Case& k : customerCases)
    EXPECT_EQ(c.amounts[k.amount], C(k.value)) << AnnualListAmountName(k.amount).toStdString();
  ASSERT_EQ(lists.suppliers.size(), 1);
  EXPECT_EQ(lists.suppliers.first().amounts[kTotImp], C(200));
  EXPECT_EQ(lists.suppliers.first().amounts[kTotNoImp], C(30));
  EXPECT_FALSE(lists.CustomerErrors || lists.SupplierErrors);

  bool grouped = true;
  ASSERT_TRUE(SaveAnnualLists(Db(), "2007", lists, &grouped));
  EXPECT_FALSE(grouped);
  EXPECT_EQ(Value("SELECT TOTIMP + TOTESE + TOTNOIVA + TOTNOIMP + TOTIMP_V FROM ALLCLI WHERE ANNO='2007'").toDouble(),
            900 + 300 + 50 + 40 + 70);
  EXPECT_EQ(Value("SELECT DITTA || PIVA FROM ALLCLI WHERE ANNO='2007'").toString(), QString("ROSSI SRL") + kGoodVat);
  EXPECT_EQ(Value("SELECT TOTIMP + TOTNOIMP FROM ALLFOR WHERE ANNO='2007'").toDouble(), 230);
}

TEST_F(AnnualListsTest, ExcludedCustomersAndSuppliersAreListedApart) {
  Exec("UPDATE CLIENTI SET NOALL=-1, PIVA='' WHERE COD='00002'");
  Exec("UPDATE FORNITO SET NOALL=-1 WHERE COD='00001'");
  Document(true, "00002", "2007-03-10", {{"20", 100, 20}});
  Document(false, "00001", "2007-03-10", {{"20", 100, 20}});
  const AnnualLists lists = Load();
  EXPECT_TRUE(lists.customers.isEmpty());
  EXPECT_TRUE(lists.suppliers.isEmpty());
  ASSERT_EQ(lists.excludedCustomers.size(), 1);
  ASSERT_EQ(lists.excludedSuppliers.size(), 1);
  // An excluded customer's missing VAT number blocks nothing.
  EXPECT_FALSE(lists.CustomerErrors);
}

// The VAT number is checked in both years, the tax code only in the 2008 cases. An empty or wrong
// tax code with a good number gives no mark for 2007 and E for 2008, while a valid personal code
// does not make up for a missing VAT number. The wrong values differ from valid ones in the last
// character alone, as in 01234567890 against 01234567897.
TEST_F(AnnualListsTest, FaultyVatNumbersAndFromFiscalYear2008TaxCodesMarkTheRow) {
  struct Case {
    const char* piva;
    const char* codfisc;
    const char* year;
    const char* mark;
  } cases[] = {
      {kGoodVat, kGoodVat, "2007", ""},      {"01234567890", kGoodVat, "2007", "E"},
      {"", kPersonCode, "2007", "E"},        {kGoodVat, "", "2007", ""},
      {kGoodVat, "RSSMRA80A01H501X", "2007", ""}, {kGoodVat, "", "2008", "E"},
      {kGoodVat, "RSSMRA80A01H501X", "2008", "E"}, {kGoodVat, kPersonCode, "2008", ""},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM RIGIVA");
    Exec("DELETE FROM MOVIVA");
    Exec("UPDATE CLIENTI SET PIVA=?, CODFISC=? WHERE COD='00012'", {c.piva, c.codfisc});
    Document(true, "00012", QString(c.year) + "-04-01", {{"20", 100, 20}});
    const AnnualLists lists = Load(c.year);
    ASSERT_EQ(lists.customers.size(), 1) << c.piva << " " << c.codfisc;
    EXPECT_EQ(lists.customers.first().TIPORIGA, QString(c.mark)) << c.piva << " " << c.codfisc << " " << c.year;
    EXPECT_EQ(lists.CustomerErrors, *c.mark != 0) << c.piva << " " << c.codfisc << " " << c.year;
  }
}

TEST_F(AnnualListsTest, ListsWithFaultyRowsAreNotSavedAndThePreviousSaveStays) {
  // Code 00099 belongs to no document of the test, so these rows can survive only if the save
  // leaves the tables alone or puts them back.
  Exec("INSERT INTO ALLCLI (ANNO, COD, DITTA, TOTIMP, PIVA) VALUES ('2007', '00099', 'VECCHIO', 5, ?)", {kGoodVat});
  Exec("INSERT INTO ALLFOR (ANNO, COD, DITTA, TOTIMP, PIVA) VALUES ('2007', '00099', 'VECCHIO', 6, ?)", {kGoodVat});
  const QString clients = Dump("ALLCLI"), suppliers = Dump("ALLFOR");
  Exec("UPDATE FORNITO SET PIVA='12345' WHERE COD='00001'");
  Document(true, "00012", "2007-03-10", {{"20", 100, 20}});
  Document(false, "00001", "2007-03-10", {{"20", 100, 20}});
  AnnualLists lists = Load();
  bool grouped = false;
  Outcome r = SaveAnnualLists(Db(), "2007", lists, &grouped);
  EXPECT_EQ(r.Message(), kSupplierListErrors);
  // The supplier error is still set from the load, so both lists are now faulty; the customer
  // message shows that customers are checked first. The marks in the object are enough to stop the
  // save, though the customer's record is in order.
  lists.customers.first().TIPORIGA = "E";
  lists.CustomerErrors = true;
  r = SaveAnnualLists(Db(), "2007", lists, &grouped);
  EXPECT_EQ(r.Message(), kCustomerListErrors);
  EXPECT_EQ(Dump("ALLCLI"), clients);
  EXPECT_EQ(Dump("ALLFOR"), suppliers);

  // A write failing on the second table keeps the first one's rows too.
  Exec("UPDATE FORNITO SET PIVA=? WHERE COD='00001'", {kGoodVat});
  // The old object still carries its error marks and would be refused before any write, so the
  // lists are read again.
  lists = Load();
  // By the time suppliers are inserted the save has already deleted the old rows and written the
  // customers, so only undoing the whole transaction brings 00099 back. ABORT by itself undoes
  // just the failing statement.
  Exec("CREATE TRIGGER BREAK_ALLFOR BEFORE INSERT ON ALLFOR BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  r = SaveAnnualLists(Db(), "2007", lists, &grouped);
  EXPECT_FALSE(r);
  EXPECT_FALSE(grouped);
  EXPECT_EQ(Dump("ALLCLI"), clients);
  EXPECT_EQ(Dump("ALLFOR"), suppliers);
}

TEST_F(AnnualListsTest, AStoppedRunLeavesNoListAndTheSavedListsAsTheyWere) {
  Exec("INSERT INTO ALLCLI (ANNO, COD, DITTA, TOTIMP, PIVA) VALUES ('2007', '00099', 'VECCHIO', 5, ?)", {kGoodVat});
  const QString clients = Dump("ALLCLI"), suppliers = Dump("ALLFOR");
  Document(true, "00012", "2007-03-10", {{"20", 100, 20}});
  Document(true, "00002", "2007-04-10", {{"20", 50, 10}});
  Document(false, "00001", "2007-03-10", {{"20", 100, 20}});
  const AnnualLists loaded = Load();
  ASSERT_EQ(loaded.customers.size(), 2);
  // Stopped at a step: the first, one in the middle of a list, the last.
  int steps = 0, stopAt = 0;
  QStringList phases;
  RunProgress progress;
  progress.phase = [&phases](const QString& text, int) { phases << text; };
  progress.step = [&steps] { ++steps; };
  progress.stop = [&steps, &stopAt] { return steps >= stopAt; };
  for (const int at : {1, 2, 3}) {  // the reading walks 2 customer rows and 1 supplier row
    SCOPED_TRACE(at);
    steps = 0;
    stopAt = at;
    phases.clear();
    AnnualLists lists;
    EXPECT_EQ(LoadAnnualLists(Db(), "2007", &lists, progress).Message(), kRunStopped);
    // A stop at 3 comes when the customers have been read completely, and still they must not be
    // handed back: the caller gets both lists or neither.
    EXPECT_TRUE(lists.customers.isEmpty() && lists.suppliers.isEmpty());
    EXPECT_EQ(phases.value(0), "Analisi documenti clienti");
  }
  // Step 1 falls between the two deletions, 3 after the first customer and 5 after the last write,
  // so a stop undoes the save even when nothing is left to write.
  for (const int at : {1, 3, 5}) {  // the save: 2 deletions, 2 customers, 1 supplier
    SCOPED_TRACE(at);
    steps = 0;
    stopAt = at;
    bool grouped = false;
    EXPECT_EQ(SaveAnnualLists(Db(), "2007", loaded, &grouped, progress).Message(), kRunStopped);
    EXPECT_EQ(Dump("ALLCLI"), clients);
    EXPECT_EQ(Dump("ALLFOR"), suppliers);
  }
  // Unstopped, the same progress walks every phase and saves.
  phases.clear();
  // The step count is not reset and goes on from the last round, so the limit has to lie well
  // above the five steps of this save.
  stopAt = 1000;
  bool grouped = false;
  ASSERT_TRUE(SaveAnnualLists(Db(), "2007", loaded, &grouped, progress));
  EXPECT_EQ(phases, (QStringList{"Rimuovi precedente salvataggio", "Salva dati allegati clienti",
                                 "Salva dati allegati fornitori"}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ALLCLI WHERE ANNO = '2007'").toInt(), 2);
}

TEST_F(AnnualListsTest, CustomersSharingAVatNumberAreSavedAsOneRow) {
  // With one number for both customers the save adds 100 and 50 into one taxable total and 20 and
  // 10 into one VAT total; the 7 of exempt sales comes from 00002 alone.
  Exec("UPDATE CLIENTI SET PIVA=?, CODFISC=? WHERE COD='00002'", {kGoodVat, kGoodVat});
  Document(true, "00012", "2007-03-10", {{"20", 100, 20}});
  Document(true, "00002", "2007-04-10", {{"20", 50, 10}, {"E3", 7, 0}});
  bool grouped = false;
  ASSERT_TRUE(SaveAnnualLists(Db(), "2007", Load(), &grouped));
  EXPECT_TRUE(grouped);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ALLCLI").toInt(), 1);
  // The last customer by code gives its code and name; the amounts add up.
  EXPECT_EQ(Value("SELECT COD || ' ' || DITTA FROM ALLCLI").toString(), "00012 ROSSI SRL");
  EXPECT_EQ(Value("SELECT TOTIMP FROM ALLCLI").toDouble(), 150);
  EXPECT_EQ(Value("SELECT TOTIVA FROM ALLCLI").toDouble(), 30);
  EXPECT_EQ(Value("SELECT TOTESE FROM ALLCLI").toDouble(), 7);
}

TEST_F(AnnualListsTest, AutomaticExclusionCountsOnlyTheCustomersItChanged) {
  // Blanks, NULL and the empty string are three forms of a missing number, and NULL is also tried
  // in NOALL. Customer 00004 is already excluded, so the count is 2 and not 3, and a second run
  // finds nothing to change and reports 0.
  Exec("UPDATE CLIENTI SET PIVA='  ', NOALL=0 WHERE COD='00002'");
  Exec("UPDATE CLIENTI SET PIVA=NULL, NOALL=NULL WHERE COD='00003'");
  Exec("UPDATE CLIENTI SET PIVA='', NOALL=-1 WHERE COD='00004'");
  int changed = -1;
  ASSERT_TRUE(ExcludeCustomersWithoutVatNumber(Db(), &changed));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(COD) FROM (SELECT COD FROM CLIENTI WHERE NOALL=-1 ORDER BY COD)").toString(),
            "00002,00003,00004");
  ASSERT_TRUE(ExcludeCustomersWithoutVatNumber(Db(), &changed));
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace crv::test
