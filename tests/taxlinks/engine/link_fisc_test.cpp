/*
 * Checks how TLinkFisc reads tax data from the SQL database of the fiscal package and from its
 * quadro files, and how it marks a payment form in both. The fixture sets up an installation with
 * a database and one company; the tests add rows and records, call the link and, after a marking,
 * read both stores again by their own means. ReadRicapluri and ReadFiscalRelease need a connection
 * the caller has opened, while MarkF24Posted is called without one and leaves none open.
 */
#include "taxlinks/engine/link_fisc.h"

#include <gtest/gtest.h>

#include "books/fiscal_database.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "support/fiscal_package_fixture.h"
#include "support/package_quadri.h"
#include "taxforms/engine/pcode_table.h"

namespace crv {
namespace {

using test::RecordText;
using test::SourceValues;

Currency Amount(double value) { return Currency::FromDouble(value); }

// The engine's surroundings in the package fixture's installation.
TaxFormEnvironment PackageEnvironment() {
  TaxFormEnvironment env;
  env.dataRoot = DataRoot;
  env.programFolder = ProgramFolder;
  return env;
}

// The company has two codes: 000001 names its rows and folders in the package, while 0001 is what
// the tests pass to MarkF24Posted.
class LinkFisc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString();
    ASSERT_TRUE(pkg.CreateDatabase());
    ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
  }
  // The F24 (or F24AUTO) quadro of year for company 000001 with records.
  void WriteForms(const QString& quadro, const QString& year, const QString& records) {
    // Both kinds of form go to the F24 folders of the year; the quadro name picks just the source
    // text, to which the records are appended.
    const QString text = quadro == "F24" ? test::TreeSourceText("resources/taxforms/F24.qsrc")
                                         : test::TreeSourceText("resources/taxforms/package/F24AUTO.qsrc");
    ASSERT_FALSE(text.isEmpty());
    const Outcome written =
        test::WritePackageQuadro(text + records, test::PackageBin("F24", year), test::PackageData("F24", year, "000001"));
    ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
  }
  void WriteCodes() {
    const Outcome written = test::WritePackageQuadro(test::TreeSourceText("resources/taxforms/package/CODTRIB.qsrc"),
                                                     test::PackageRegistryBin(), test::PackageRegistryData());
    ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
  }
  // A field of a form record as the quadro file holds it now.
  QString FormText(const QString& year, int record, const QString& field) {
    // A table opened afresh, so the answer comes from the file and not from a record the link
    // still holds.
    TPCodeTable t(PackageEnvironment());
    t.SetModName("F24");
    t.SetAnnoFisc(year);
    t.SetCodDitta("000001");
    if (!t.OpenTable("F24") || !t.ReadRecord(record)) return "unreadable";
    return t.GetText(field);
  }
  QString RowMarks(const QString& key) {
    TMAdoConnection db;
    if (!db.Open(pkg.DatabasePath())) return "no database";
    // COALESCE turns a NULL into an empty text, since joining a NULL would make the whole value
    // NULL; a row without marks therefore reads as a lone bar.
    return db.SelectValue("SELECT COALESCE(OKCONT, '') || '|' || COALESCE(DATCONT, '') FROM ARCF24 WHERE IDKEY = ?",
                          {key})
        .toString();
  }
  test::FiscalPackageFixture pkg;
};

TEST_F(LinkFisc, DatesAndMarksOfTheQuadroFiles) {
  EXPECT_EQ(F24DateText(QDate(2011, 6, 16)), "16062011");
  EXPECT_EQ(F24DateText(QDate(905, 1, 2)), "02010905");
  EXPECT_EQ(F24DateText(QDate()), "");
  // Reading back wants exactly eight digits that form a real day: 31022011 fails because February
  // has no 31st, and 16-06-11 has eight characters but not eight digits.
  struct {
    const char* text;
    QDate date;
  } cases[] = {{"16062011", QDate(2011, 6, 16)}, {"31022011", QDate()}, {"1606201", QDate()},
               {"160620111", QDate()},          {"16-06-11", QDate()},  {"", QDate()}};
  for (const auto& c : cases) EXPECT_EQ(F24TextDate(c.text), c.date) << c.text;
  EXPECT_TRUE(F24Mark("X"));
  for (const char* text : {"x", " X", "X ", "", "XX"}) EXPECT_FALSE(F24Mark(text)) << text;
}

TEST_F(LinkFisc, MultiYearResidualsAreSpreadOverTheirYears) {
  // The fourth argument is the number of yearly quotas, which start the year after the row's own.
  // The 1000 of 2008 in 3 quotas gives 333.33 in 2009 and 2010 and 333.34 in 2011, so the cent
  // lost in rounding returns in the last one. The rows of type ALT and of company 000002 are
  // large, so a missing filter would show at once.
  ASSERT_TRUE(pkg.AddRicapluri("000001", "PLU", "2008", 3, 0, 0, 1000));
  ASSERT_TRUE(pkg.AddRicapluri("000001", "PLU", "2007", 2, 0, 0, 100));
  ASSERT_TRUE(pkg.AddRicapluri("000001", "PLU", "2010", 4, 70, 30, 400));
  ASSERT_TRUE(pkg.AddRicapluri("000001", "ALT", "2008", 3, 0, 0, 9000));
  ASSERT_TRUE(pkg.AddRicapluri("000002", "PLU", "2008", 3, 0, 0, 9000));
  ASSERT_TRUE(OpenFiscalDatabase());
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  struct {
    const char* year;
    // f1 to f3 are the amounts of the year's own row, and f4 sums the quotas due from earlier
    // rows: for 2011, 333.34 + 100 (400 in 4 quotas) = 433.34. In these cases f7 takes the quotas
    // of the 2007 row alone, so the 333.33 of 2009 is in f4 but not in f7.
    double f1, f2, f3, f4, f7;
  } cases[] = {
      {"2008", 0, 0, 1000, 50, 50},         // the year's own row only in 1-3; 2007's first quota in 4 and 7
      {"2009", 0, 0, 0, 383.33, 50},        // 333,33 of 2008 and 2007's last quota
      {"2010", 70, 30, 400, 333.33, 0},     // 2007 spread out; 2010's own row in 1-3
      {"2011", 0, 0, 0, 433.34, 0},         // 2008's last quota with the remainder, 2010's first
      {"2012", 0, 0, 0, 100, 0},            // 2008 spread out
  };
  for (const auto& c : cases) {
    RicapluriTotals t;
    ASSERT_TRUE(link.ReadRicapluri("000001", "PLU", &t, c.year)) << c.year;
    EXPECT_EQ(t.field[1], Amount(c.f1)) << c.year;
    EXPECT_EQ(t.field[2], Amount(c.f2)) << c.year;
    EXPECT_EQ(t.field[3], Amount(c.f3)) << c.year;
    EXPECT_EQ(t.field[4], Amount(c.f4)) << c.year;
    // Fields 5 and 6 are derived: for 2010, field 5 is 30 + 333.33 = 363.33 and field 6 repeats
    // field 4.
    EXPECT_EQ(t.field[5], Amount(c.f2 + c.f4)) << c.year;
    EXPECT_EQ(t.field[6], Amount(c.f4)) << c.year;
    EXPECT_EQ(t.field[7], Amount(c.f7)) << c.year;
  }
  RicapluriTotals t;
  // A leftover value shows that the totals are cleared first. The code with quotes is taken as one
  // value that matches no company, so the call succeeds with zero instead of the 433.34 of 2011.
  t.field[4] = Amount(1);
  EXPECT_TRUE(link.ReadRicapluri("000001\" OR \"1\"=\"1", "PLU", &t, "2011")) << "a code holding quotes";
  EXPECT_TRUE(t.field[4].IsZero());
  EXPECT_FALSE(link.ReadRicapluri("", "PLU", &t, "2011"));
  CloseFiscalDatabase();
  // Even a failed read clears the totals, so a caller that ignores the result does not add up old
  // amounts.
  t.field[4] = Amount(1);
  EXPECT_FALSE(link.ReadRicapluri("000001", "PLU", &t, "2011")) << "the database is the caller's to open";
  EXPECT_TRUE(t.field[4].IsZero());
}

TEST_F(LinkFisc, ReturnAmountsByYear) {
  const QString source = test::TreeSourceText("tests/support/760F.qsrc");
  // The same amounts are stored for three years, so differing results come from the year asked
  // for. The expected values fit 250 - 100 = 150 for 2009 and 1000 - 250 - 100 = 650 for 2010,
  // while F120.2 is returned for 2011 and not for 2010.
  const SourceValues amounts{{"F120.2", "500.5"}, {"F121.1", "100"}, {"F121.2", "250"}, {"F121.3", "1000"}};
  for (const char* year : {"2009", "2010", "2011"}) {
    const Outcome w = test::WritePackageQuadro(source + RecordText(1, amounts), test::PackageBin("760", year),
                                               test::PackageData("760", year, "000001"));
    ASSERT_TRUE(w.Ok()) << w.Message().toStdString();
  }
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  EXPECT_EQ(link.ReadIntRip("000001", "2009"), Amount(150));
  EXPECT_EQ(link.ReadIntRip("000001", "2010"), Amount(650));
  EXPECT_EQ(link.ReadRolEcc("000001", "2011"), Amount(500.5));
  EXPECT_TRUE(link.ReadIntRip("000001", "2011").IsZero());
  EXPECT_TRUE(link.ReadRolEcc("000001", "2010").IsZero());
  EXPECT_TRUE(link.ReadIntRip("000002", "2009").IsZero()) << "a company without the quadro's data";
  EXPECT_TRUE(link.ReadRolEcc("000001", "2012").IsZero());
  EXPECT_FALSE(link.QuadroTableOpen());
}

TEST_F(LinkFisc, AnF24FormIsReadWithItsRowsAndPostingAccounts) {
  WriteCodes();
  // Record 3 has nothing but its key, for the case without a bank further down. In record 4 the
  // field prefixes are not the section numbers the link reports: the S2 rows come out as section
  // 1, S3CAU01 as 2, S4TRIB06 as 4 and S5CAU05 as 6. Six codes are filled and five rows expected,
  // because one has no amounts.
  WriteForms("F24", "2011",
             RecordText(3, {{"IDKEY", "F24201100003"}}) +
                 RecordText(4, {{"IDKEY", "F24201100001"},
                                {"CCNUM", "222"},
                                {"SCAD.DATA", "16062011"},
                                {"CONS.DATA", "15062011"},
                                {"S6.TOTDEB", "300"},
                                {"S6.TOTCOMP", "50"},
                                {"S6SALDO", "250"},
                                {"OKSTP", "X"},
                                {"S2TRIB01", "6031"},
                                {"S2PER01", "2011"},
                                {"S2DEB01", "200"},
                                {"S2TRIB02", "1040"},  // no amounts: left out
                                {"S2PER02", "2011"},
                                {"S2TRIB03", "1989"},
                                {"S2PER03", "2010"},
                                {"S2CRE03", "50"},
                                {"S3CAU01", "DM10"},
                                {"S3AANNO01", "052011"},
                                {"S3DEB01", "60"},
                                {"S4TRIB06", "3812"},
                                {"S4PER06", "2011"},
                                {"S4DEB06", "40"},
                                {"S5CAU05", "X"},
                                {"S5AANNO05", "052011"},
                                {"S5DEB05", "0.5"}}));
  // CCBANCA and CCBANCACONTOn are matched by index, as are TRIB and TRIBCONTO, while CONTO is
  // indexed by the code's category and CONTOS by the section. So 6031 takes TRIBCONTO[5], 3812 of
  // category 04 takes CONTO[4], and DM10, which has no category, takes CONTOS[2].
  TRecParaF24 p;
  p.CCBANCA[2] = "222";
  p.CCBANCACONTOn[2] = "03-01-02";
  p.CONTO[1] = "22-01-00";
  p.CONTO[4] = "22-04-00";
  p.CONTOS[2] = "22-09-02";
  p.CONTOS[6] = "22-09-06";
  p.TRIB[5] = "6031";
  p.TRIBCONTO[5] = "22-05-05";
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  TRecF24 form;
  ASSERT_TRUE(link.ReadF24("000001", "2011", 4, "F24", p, "01-01-01", &form));
  const TRecF24& f = form;
  EXPECT_EQ(f.IDKEY, "F24201100001");
  EXPECT_EQ(f.bankNumber, "222");
  EXPECT_EQ(f.bankAccount, "03-01-02");
  EXPECT_EQ(f.paymentDate, QDate(2011, 6, 16));
  EXPECT_EQ(f.consDate, QDate(2011, 6, 15));
  EXPECT_FALSE(f.deliveryDate.isValid());
  EXPECT_EQ(f.totalDebit, Amount(300));
  EXPECT_EQ(f.totalCredit, Amount(50));
  EXPECT_EQ(f.balance, Amount(250));
  EXPECT_TRUE(f.printed);
  EXPECT_FALSE(f.posted);
  EXPECT_FALSE(f.notPaid);
  EXPECT_FALSE(f.vehicleForm);
  // The description joins code and period, with the category's name in brackets when there is one:
  // 3812 of 2011 in category 04 gives 3812/2011 (IRAP).
  struct Row {
    const char *section, *code, *category, *description, *account;
    double debit, credit;
  } rows[] = {
      {"1", "6031", "03", "6031/2011 (IVA)", "22-05-05", 200, 0},  // the code's account before its category's
      {"1", "1989", "99", "1989/2010", "22-09-02", 0, 50},        // 99: no description, the section's account... of 1
      {"2", "DM10", "", "DM10/052011", "22-09-02", 60, 0},
      {"4", "3812", "04", "3812/2011 (IRAP)", "22-04-00", 40, 0},
      {"6", "X", "", "X/052011", "22-09-06", 0.5, 0},
  };
  ASSERT_EQ(f.rows.size(), std::size(rows));
  for (size_t i = 0; i < f.rows.size(); ++i) {
    const TRecF24Row& r = f.rows[i];
    EXPECT_EQ(r.section, rows[i].section) << i;
    EXPECT_EQ(r.code, rows[i].code) << i;
    EXPECT_EQ(r.category, rows[i].category) << i;
    EXPECT_EQ(r.description, rows[i].description) << i;
    EXPECT_EQ(r.debit, Amount(rows[i].debit)) << i;
    EXPECT_EQ(r.credit, Amount(rows[i].credit)) << i;
    if (i != 1) EXPECT_EQ(r.account, rows[i].account) << i;
  }
  EXPECT_EQ(f.rows[1].account, "") << "section 1 has no account of its own here";

  // Without a bank number the cash pays; a record that is not there, a form
  // of 2006 and a missing table of codes read nothing.
  ASSERT_TRUE(link.ReadF24("000001", "2011", 3, "F24", p, "01-01-01", &form));
  EXPECT_EQ(form.bankAccount, "01-01-01");
  // The same form object held five rows a moment ago, so this also shows that a read starts from
  // an empty form.
  EXPECT_TRUE(form.rows.empty());
  EXPECT_FALSE(link.ReadF24("000001", "2011", 9, "F24", p, "01-01-01", &form));
  EXPECT_FALSE(form.found);
  // This record has a code and an amount and its files exist, so it is the year that makes the
  // read fail.
  WriteForms("F24", "2006", RecordText(1, {{"IDKEY", "F24200600001"}, {"S2TRIB01", "6031"}, {"S2DEB01", "10"}}));
  EXPECT_FALSE(link.ReadF24("000001", "2006", 1, "F24", p, "01-01-01", &form));
  EXPECT_FALSE(form.found);
  EXPECT_TRUE(form.IDKEY.isEmpty());
  EXPECT_TRUE(form.rows.empty());
  ASSERT_TRUE(QFile::remove(test::PackageRegistryBin() + "/CODTRIB.DEF"));
  EXPECT_FALSE(link.ReadF24("000001", "2011", 4, "F24", p, "01-01-01", &form));
}

TEST_F(LinkFisc, AVehicleFormHasOneSectionOfTwentyEightRows) {
  WriteCodes();
  // The first and the last of the 28 numbered rows are filled, so a loop that ends early or stops
  // at the first gap would lose DEB.28.
  WriteForms("F24AUTO", "2011",
             RecordText(2, {{"IDKEY", "F24201100002"},
                            {"SCAD.DATA", "01072011"},
                            {"CODTRIB.01", "6031"},
                            {"ANNORIF.01", "2011"},
                            {"NUMTEL.01", "WVWZZZ1JZXW000001"},
                            {"DEB.01", "1500"},
                            {"CODTRIB.28", "6099"},
                            {"ANNORIF.28", "2011"},
                            {"DEB.28", "20"}}));
  TRecParaF24 p;
  p.CONTOS[1] = "22-09-01";
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  TRecF24 form;
  ASSERT_TRUE(link.ReadF24("000001", "2011", 2, "F24AUTO", p, "01-01-01", &form));
  EXPECT_TRUE(form.vehicleForm);
  ASSERT_EQ(form.rows.size(), 2u);
  // A row with a vehicle number is described by it instead of by code and year, and keeps the bare
  // number in note.
  EXPECT_EQ(form.rows[0].description, "NT WVWZZZ1JZXW000001");
  EXPECT_EQ(form.rows[0].note, "WVWZZZ1JZXW000001");
  EXPECT_EQ(form.rows[1].description, "6099/2011 (IVA)");
  EXPECT_EQ(form.rows[1].account, "22-09-01");
  EXPECT_EQ(form.rows[1].debit, Amount(20));
}

TEST_F(LinkFisc, MarkingChangesTheFormRecordAndItsRowTogether) {
  // Both companies have a form with the same key, so the update has to be limited by company as
  // well as by key.
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100001", "F24", 4));
  ASSERT_TRUE(pkg.AddCompany("000002", "BIANCHI SNC", "0002"));
  ASSERT_TRUE(pkg.AddF24("2011", "000002", "F24201100001", "F24", 4));
  WriteForms("F24", "2011", RecordText(4, {{"IDKEY", "F24201100001"}}));
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  ASSERT_TRUE(link.MarkF24Posted("0001", "F24201100001", true, QDate(2011, 6, 20)).Ok());
  EXPECT_EQ(FormText("2011", 4, "OKCONT"), "X");
  EXPECT_EQ(FormText("2011", 4, "DATA.CONT"), "20062011");
  EXPECT_EQ(RowMarks("F24201100001"), "X|2011-06-20");
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
  {
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(pkg.DatabasePath()));
    EXPECT_EQ(db.SelectValue("SELECT COALESCE(OKCONT, '') FROM ARCF24 WHERE CODDITTA = '000002'").toString(), "")
        << "the other company's row";
  }
  // Taking the mark away passes an invalid date, which empties the date in both places.
  ASSERT_TRUE(link.MarkF24Posted("0001", "F24201100001", false, QDate()).Ok());
  EXPECT_EQ(FormText("2011", 4, "OKCONT"), "");
  EXPECT_EQ(FormText("2011", 4, "DATA.CONT"), "");
  EXPECT_EQ(RowMarks("F24201100001"), "|");

  // A row the database refuses to change leaves the form record as it was.
  ASSERT_TRUE(pkg.Execute("CREATE TRIGGER NOUPDATE BEFORE UPDATE ON ARCF24 BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
  EXPECT_FALSE(link.MarkF24Posted("0001", "F24201100001", true, QDate(2011, 6, 20)).Ok());
  EXPECT_EQ(FormText("2011", 4, "OKCONT"), "");
  EXPECT_EQ(RowMarks("F24201100001"), "|");
  ASSERT_TRUE(pkg.Execute("DROP TRIGGER NOUPDATE"));

  // A form record that cannot be read changes nothing and says so.
  ASSERT_TRUE(pkg.Execute("UPDATE ARCF24 SET NRREC = 9"));
  // The rows now point at record 9, while the file written above holds record 4. The table row
  // must stay unmarked too, or the two stores would disagree.
  const Outcome unreadable = link.MarkF24Posted("0001", "F24201100001", true, QDate(2011, 6, 20));
  EXPECT_EQ(unreadable.Message(), "Modello F24 F24201100001 non aggiornabile in Fiscali");
  EXPECT_EQ(RowMarks("F24201100001"), "|");
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

TEST_F(LinkFisc, MarkingRefusalsSayWhy) {
  const QDate day(2011, 4, 12);
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  EXPECT_EQ(link.MarkF24Posted("0002", "F24201100001", true, day).Message(),
            "Ditta 0002 non presente nel modulo fiscali");
  // Release 2.0 is refused and 10.0 accepted, so the parts are compared as numbers; as text, 10.0
  // would come before 2.0.
  ASSERT_TRUE(pkg.Execute("UPDATE VERSIONE SET REL = '2.0'"));
  EXPECT_EQ(link.MarkF24Posted("0001", "F24201100001", true, day).Message(), "Versione archivi fiscali non aggiornata");
  ASSERT_TRUE(pkg.Execute("UPDATE VERSIONE SET REL = '10.0'"));
  ASSERT_TRUE(pkg.AddF24("2006", "000001", "F24200600001", "F24", 1));
  // Three keys count as absent: a number not in the table, a form of 2006 although it has a row,
  // and a key shorter than the usual twelve characters.
  for (const char* key : {"F24201100009", "F24200600001", "F242011001"})
    EXPECT_EQ(link.MarkF24Posted("0001", key, true, day).Message().toStdString(),
              "Modello F24 " + std::string(key) + " non presente in Fiscali");
  // An empty key fails without a message, so a caller cannot count on having a text to show.
  const Outcome empty = link.MarkF24Posted("0001", "", true, day);
  EXPECT_FALSE(empty.Ok());
  EXPECT_TRUE(empty.Message().isEmpty());
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
  ASSERT_TRUE(QFile::remove(pkg.DatabasePath()));
  EXPECT_EQ(link.MarkF24Posted("0001", "F24201100001", true, day).Message(), "Modulo fiscali non installato");
}

TEST_F(LinkFisc, QuadroTablesAnswerNothingWhenClosed) {
  TLinkFisc link(PackageEnvironment(), DataControl->DBFiscali);
  EXPECT_FALSE(link.ReadQuadroRecord(1));
  EXPECT_FALSE(link.WriteQuadroRecord(1));
  EXPECT_TRUE(link.GetQuadroAmount("S6SALDO").IsZero());
  link.PutQuadroText("IDKEY", "X");
  EXPECT_FALSE(link.OpenQuadroTable("000001", "F24", 1, "2011", "F24")) << "no model files";
  EXPECT_TRUE(link.ReadFiscalRelease().isEmpty()) << "not connected";
  // The release is read through the shared connection, so the same link answers once the database
  // is open.
  ASSERT_TRUE(OpenFiscalDatabase());
  EXPECT_EQ(link.ReadFiscalRelease(), "2.1");
  CloseFiscalDatabase();
}

}  // namespace
}  // namespace crv
