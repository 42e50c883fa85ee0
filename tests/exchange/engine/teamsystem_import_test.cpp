// The registry import from another vendor's database, on an SQLite copy
// of its tables: subjects put in order, companies with their registry,
// customers and suppliers, partners and company rows, a second run that
// changes nothing, a failure that keeps the companies before it, and
// files that are no database of the vendor.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "exchange/engine/foreign_database.h"
#include "exchange/engine/teamsystem_import.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

// Writes the vendor's tables into an SQLite file.
class ContaFixture {
 public:
  // The connection name is fixed, so only one fixture can live at a time. The CREATE statements
  // have no IF NOT EXISTS: a path that already holds these tables makes them fail, which clears
  // ok_ again through Exec.
  explicit ContaFixture(const QString& path) : path_(path) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "conta-fixture");
    db.setDatabaseName(path);
    ok_ = db.open();
    for (const char* sql :
         {"CREATE TABLE DITTE (DTCOD INTEGER PRIMARY KEY, DTRASOF TEXT, DTRASOA TEXT, DTCOFI TEXT, DTPIVA TEXT, "
          "DTNASCITA TEXT, DTSESSO TEXT, DTCOMNAS TEXT, DTPROVNAS TEXT, DTNATGIUR TEXT, DTCOMUL TEXT, DTLOCL TEXT, "
          "DTCAPL TEXT, DTPROVL TEXT, DTINDL TEXT, DTCOMUA TEXT, DTLOCA TEXT, DTCAPA TEXT, DTPROVA TEXT, DTINDA TEXT, "
          "DTCOMUF TEXT, DTLOCF TEXT, DTCAPF TEXT, DTPROVF TEXT, DTINDF TEXT, DT_TELE_PREF TEXT, DT_TELE_NUM TEXT, "
          "DT_FAX_PREF TEXT, DT_FAX_NUM TEXT, DTEMAIL TEXT, DTISTAT TEXT, DTATECOFIN TEXT, DTDESATTI TEXT, DTINIATT "
          "TEXT, DTCESATT TEXT, DTTIPOCONTA TEXT, DTLIBPROF TEXT, DTDENUNCIA TEXT, DTSTATOSOC TEXT, DTSITUASOC TEXT, "
          "DTRP_COD INTEGER, DTRP_CARICA TEXT, DTDE_COFI INTEGER, DTTRIBUNALE TEXT, DTTRIBUN TEXT, DTISCTRIB TEXT, "
          "DTCCIAA TEXT, DTISCCCIAA TEXT, DTALBOART TEXT, DTISCALBOAR TEXT)",
          "CREATE TABLE CLIFOR (CFDIT1 INTEGER, CFANA INTEGER)",
          "CREATE TABLE SOCI (SOC_DDCOD INTEGER, SOC_DDCODICE INTEGER, SOC_DDTIRE INTEGER, SOC_CAPIT TEXT, SOC_OCC "
          "TEXT, SOC_MESI INTEGER, SOC_QUOTE REAL, SOC_QUAL TEXT)",
          "CREATE TABLE ANACF (ANCOD INTEGER PRIMARY KEY, ANRASO TEXT, ANCOFI TEXT, ANPIVA TEXT, ANDTNAS TEXT, "
          "ANSESSO TEXT, ANCODCOMNA TEXT, ANCOMNA TEXT, ANPRVNA TEXT, ANNATGIUR TEXT, ANCODCOML TEXT, ANCITTAL TEXT, "
          "ANCAPL TEXT, ANPROVL TEXT, ANINDL TEXT, ANCODCOMF TEXT, ANCITTAF TEXT, ANCAPF TEXT, ANPROVF TEXT, ANINDF "
          "TEXT, ANCODCOM TEXT, ANCITTA TEXT, ANCAP TEXT, ANPROV TEXT, ANIND TEXT, ANTELE_PREF TEXT, ANTELE_NUM TEXT, "
          "ANFAX_PREF TEXT, ANFAX_NUM TEXT, ANEMAIL TEXT, ANDIV INTEGER)"})
      Exec(sql);
  }
  // The inner braces end the temporary QSqlDatabase handle before removeDatabase runs, since Qt
  // warns about a connection removed while a handle to it still exists. The argument false fetches
  // the connection without opening it.
  ~ContaFixture() {
    { QSqlDatabase::database("conta-fixture", false).close(); }
    QSqlDatabase::removeDatabase("conta-fixture");
  }
  bool Ok() const { return ok_; }
  // A refused statement is a non-fatal failure: the test goes on, but Ok() stays false from then
  // on, as nothing sets ok_ back to true after the constructor.
  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database("conta-fixture"));
    if (!q.exec(sql)) {
      ok_ = false;
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
  }
  // One name fills both DTRASOF and DTRASOA, and columns not listed stay NULL. The representative
  // is the ANCOD of an ANACF row; 0 means none. Values are pasted between quotes, so an apostrophe
  // in a name would end the SQL text early.
  void Company(int code, const QString& name, const QString& taxCode, const QString& vat, const QString& kind = "G",
               int representative = 0) {
    // The order of the arg calls matters: the code takes %1, then one call with four texts fills
    // %2 to %5 in a single pass, and the representative is left with %6.
    Exec(QString("INSERT INTO DITTE (DTCOD, DTRASOF, DTRASOA, DTCOFI, DTPIVA, DTLOCL, DTCAPL, DTPROVL, DTINDL, "
                 "DTTIPOCONTA, DTLIBPROF, DTDENUNCIA, DTRP_COD, DTRP_CARICA, DTDE_COFI) VALUES (%1, '%2', '%2', "
                 "'%3', '%4', 'MILANO', '20100', 'MI', 'VIA ROMA 1', '%5', 'N', 'T', %6, '01', 0)")
             .arg(code)
             .arg(name, taxCode, vat, kind)
             .arg(representative));
  }
  // The separator goes to ANDIV as a position in the name counted from 1: the 6 given with "VERDI
  // LUIGI" is its blank. A name written with an asterisk, such as "ROSSI*MARIO", leaves it at 0.
  void Subject(int code, const QString& name, const QString& taxCode, const QString& vat, int separator = 0) {
    Exec(QString("INSERT INTO ANACF (ANCOD, ANRASO, ANCOFI, ANPIVA, ANCITTAL, ANCAPL, ANINDL, ANDIV) VALUES (%1, "
                 "'%2', '%3', '%4', 'ROMA', '100', 'VIA PO 2', %5)")
             .arg(code)
             .arg(name, taxCode, vat)
             .arg(separator));
  }

 private:
  QString path_;
  bool ok_ = false;
};

class TeamSystemImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    ASSERT_TRUE(global_.Open(installation_.GlobalDatabase()));
    ASSERT_TRUE(registry_.Open(installation_.RegistryDatabase()));
    ASSERT_TRUE(tables_.Open(installation_.TablesDatabase()));
    ASSERT_TRUE(dir_.isValid());
    // Only the name is set here; each test writes the file itself. The fixture puts SQLite content
    // under this .MDB name, so the import can't go by the extension.
    path_ = dir_.filePath("CONTA.MDB");
  }

  // Two companies with customers, partners and a representative; the
  // third company's code Y003.
  void Fill(ContaFixture& c) {
    // Company 10 is the only one with a representative, subject 100. The VAT numbers here have ten
    // digits against the eleven of the tax codes, as the leading zero is dropped.
    c.Company(10, "ALFA SRL", "01234567890", "1234567890", "G", 100);
    c.Company(20, "BETA SNC", "09876543210", "9876543210", "S");
    // No kind is given, so the default "G" applies, and the company is expected with TIPOCONT 0
    // like company 10; the "S" of company 20 gives 1.
    c.Company(30, "GAMMA SAS", "05555555555", "5555555555");
    c.Subject(100, "ROSSI*MARIO", "RSSMRA70A01H501X", "");
    // This subject has no tax code, so only its VAT number can identify it; "111" is expected back
    // as 00000000111. Its name has 49 characters, of which ANACOM is expected to keep the first
    // 30.
    c.Subject(101, "CLIENTE CON UN NOME MOLTO LUNGO DI QUARANTACINQUE", "", "111");
    c.Subject(102, "VERDI LUIGI", "VRDLGU60A01H501Y", "", 6);
    // The same customer comes twice under company 10 and once under company 20, yet must end as a
    // single ANACOM row.
    c.Exec("INSERT INTO CLIFOR VALUES (10, 101), (10, 101), (20, 101)");
    // Three partner rows, of which two are expected in ANASOCI: subject 100 with its quota of 50,
    // and subject 102 with quota 0, which gets qualification 12. The row of company 20, with 1 in
    // SOC_DDTIRE where the others have 2, is expected to add none.
    c.Exec("INSERT INTO SOCI VALUES (10, 100, 2, 'S', 'N', 0, 50, 'A'), (10, 102, 2, 'N', 'S', 6, 0, 'A'), "
           "(20, 102, 1, 'N', 'N', 0, 10, 'B')");
  }

  // The file is opened anew on each call and released on return, so a second run shares no open
  // database with the first. A failed opening comes back as an Outcome carrying the opener's text.
  Outcome RunImport(TeamSystemReport* report) {
    QString error;
    std::unique_ptr<ForeignDatabase> foreign = OpenForeignDatabase(path_, &error);
    if (!foreign) return Outcome::Failure(error);
    return ImportTeamSystemRegistries(*foreign, global_, registry_, tables_, "SYS", report);
  }

  // Dumps the tables the import is checked against in both databases. Each dump follows its
  // table's name, so equal rows in different tables can't be mistaken for one another when two
  // states are compared.
  QStringList State() {
    QStringList all;
    for (const char* t : {"ANADITTE", "ANAISCR", "ANARED", "ANASOC", "ANASOCI", "ANASCRI"})
      all << t << DumpTable(registry_, t);
    for (const char* t : {"ANACOM", "DITTE"}) all << t << DumpTable(global_, t);
    return all;
  }
  std::string Text(TMAdoConnection& db, const QString& sql) { return db.SelectValue(sql).toString().toStdString(); }

  InstallationFixture installation_;
  TMAdoConnection global_, registry_, tables_;
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(TeamSystemImportTest, SubjectsAreNormalised) {
  // The name's ending decides the kind and nature of a company: SRL gives 3 and "02", SNC 2 and
  // "24", S.A.S. 2 and "25". A person is 0 without a VAT number and 1 with one. The last row, in
  // lower case and with a VAT number of zeros, expects kind 4, no nature and an empty VAT number.
  const struct {
    const char* name;
    const char* taxCode;
    const char* vat;
    int kind;
    const char* des;
    const char* nature;
    const char* vatAfter;
  } cases[] = {
      {"ROSSI*MARIO", "RSSMRA70A01H501X", "", 0, "ROSSI MARIO", "", ""},
      {"ROSSI*MARIO", "RSSMRA70A01H501X", "123", 1, "ROSSI MARIO", "", "00000000123"},
      {"ALFA SRL", "01234567890", "", 3, "ALFA SRL", "02", ""},
      {"ALFA SNC", "01234567890", "", 2, "ALFA SNC", "24", ""},
      {"ALFA S.A.S.", "01234567890", "", 2, "ALFA S.A.S.", "25", ""},
      {"alfa srl", "01234567890", "00000000000", 4, "alfa srl", "", ""},
  };
  for (const auto& c : cases) {
    TImportAnagra s;
    s.DES = c.name;
    s.CODFISC = c.taxCode;
    s.PIVA = c.vat;
    // Only the first address is filled. The checks below expect the second to equal it after the
    // postcode is padded from "200" to "00200", so the copy must carry the padded value too, with
    // no difference noted in DIFFERS.
    s.first.CITTA = "ROMA";
    s.first.CAP = "200";
    NormaliseSubject(tables_, s);
    EXPECT_EQ(s.TIPOSOG, c.kind) << c.name;
    EXPECT_EQ(s.DES, c.des) << c.name;
    EXPECT_EQ(s.NATGIU, c.nature) << c.name;
    EXPECT_EQ(s.PIVA, c.vatAfter) << c.name;
    EXPECT_EQ(s.first.CAP, "00200") << c.name;
    EXPECT_EQ(s.second, s.first) << c.name;
    EXPECT_EQ(s.DIFFERS, "") << c.name;
  }
  // The table above sees only the joined name; this checks that the asterisk also splits it into
  // surname and first name.
  TImportAnagra person;
  person.DES = "ROSSI*MARIO";
  person.CODFISC = "RSSMRA70A01H501X";
  NormaliseSubject(tables_, person);
  EXPECT_EQ(person.COGNOME, "ROSSI");
  EXPECT_EQ(person.NOME, "MARIO");
}

TEST_F(TeamSystemImportTest, ARunWritesTheRegistryAndASecondChangesNothing) {
  {
    // The block ends the fixture before the import starts, so its connection is closed and the
    // file complete when it is opened for reading.
    ContaFixture c(path_);
    ASSERT_TRUE(c.Ok());
    Fill(c);
  }
  TeamSystemReport report;
  const Outcome r = RunImport(&report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  // Companies, representative and partners, each once.
  EXPECT_EQ(Text(registry_, "SELECT group_concat(d, ' | ') FROM (SELECT CODFISC || '/' || DES || '/' || TIPOSOG d "
                            "FROM ANADITTE ORDER BY CODFISC)"),
            "01234567890/ALFA SRL/3 | 05555555555/GAMMA SAS/2 | 09876543210/BETA SNC/2 | "
            "RSSMRA70A01H501X/ROSSI MARIO/0 | VRDLGU60A01H501Y/VERDI LUIGI/0");
  // Codes follow the order of the vendor's own: 10, 20 and 30 become Y001, Y002 and Y003. The
  // filter on Y leaves out companies with other codes.
  EXPECT_EQ(Text(global_, "SELECT group_concat(d, ' | ') FROM (SELECT COD || '/' || CODFISC || '/' || TIPOCONT d "
                          "FROM DITTE WHERE COD LIKE 'Y%' ORDER BY COD)"),
            "Y001/01234567890/0 | Y002/09876543210/1 | Y003/05555555555/0");
  // The partner with no quota: qualification 12, no partner mark, no quotas.
  EXPECT_EQ(Text(registry_, "SELECT group_concat(d, ' | ') FROM (SELECT A.DES || '/' || S.QUALIFICA || '/' || "
                            "coalesce(S.OKSOCI, '') || '/' || coalesce(S.OKAMM, '') || '/' || coalesce(S.QUOTAPERC, "
                            "'-') || '/' || coalesce(S.QUOTAPERD, '-') || '/' || coalesce(S.CODCAR, '') || '/' || "
                            "S.PARTEDAL d FROM ANASOCI S JOIN ANADITTE A ON A.COD = S.COD ORDER BY A.DES)"),
            "ROSSI MARIO/10/X/X/50.0/50.0/01/2007-01-01 | VERDI LUIGI/12///-/-//2007-01-01");
  // Compares keys instead of naming them, since COD is assigned during the import: "1" means that
  // the row of company 10 points at ROSSI MARIO. A missing row gives no "1" either.
  EXPECT_EQ(Text(registry_, "SELECT R.RAPCOD = A.COD FROM ANARED R JOIN ANADITTE C ON C.COD = R.IKANA, ANADITTE A "
                            "WHERE C.CODFISC = '01234567890' AND A.CODFISC = 'RSSMRA70A01H501X'"),
            "1");
  // The customer with a long name: one ANACOM row, its name cut and listed.
  EXPECT_EQ(Text(global_, "SELECT group_concat(DES || '/' || PIVA) FROM ANACOM"), "CLIENTE CON UN NOME MOLTO LUNG/00000000111");
  // The table keeps only the cut name, so the report is where the operator can still read it
  // whole.
  EXPECT_TRUE(report.Message().contains("CLIENTE CON UN NOME MOLTO LUNGO DI QUARANTACINQUE")) << report.Message().toStdString();

  const QStringList before = State();
  // A later run: its stamps would differ from the first run's.
  QThread::sleep(1);
  TeamSystemReport second;
  ASSERT_TRUE(RunImport(&second));
  // Whole rows are compared, so a row rewritten with the same values but a new stamp would fail
  // here.
  EXPECT_EQ(State(), before);
}

TEST_F(TeamSystemImportTest, AFailingCompanyStopsTheRunAndKeepsTheOnesBefore) {
  {
    ContaFixture c(path_);
    ASSERT_TRUE(c.Ok());
    Fill(c);
  }
  // The trigger sits on the target registry, not on the vendor's file: reading succeeds and the
  // write of the second company's subject is refused.
  ASSERT_TRUE(registry_.Execute("CREATE TRIGGER refuse_beta BEFORE INSERT ON ANADITTE WHEN NEW.CODFISC = "
                                "'09876543210' BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
  TeamSystemReport report;
  const Outcome r = RunImport(&report);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("Ditta 20 BETA SNC") && r.Message().contains("ANADITTE")) << r.Message().toStdString();
  // What company 10 brought in is kept, its representative and both partners included. GAMMA SAS
  // is absent because the run stops at company 20 and never reaches 30.
  EXPECT_EQ(Text(registry_, "SELECT group_concat(CODFISC) FROM (SELECT CODFISC FROM ANADITTE ORDER BY CODFISC)"),
            "01234567890,RSSMRA70A01H501X,VRDLGU60A01H501Y");
  // No DITTE row for the failed company either: it leaves no trace in the global database while
  // its subject is refused in the registry.
  EXPECT_EQ(Text(global_, "SELECT group_concat(COD) FROM DITTE WHERE COD LIKE 'Y%'"), "Y001");
}

// A refused row names the one column it failed on: the one the database's
// message names, else the one whose value the database refuses.
TEST_F(TeamSystemImportTest, ARefusedRowNamesTheColumnItFailedOn) {
  {
    ContaFixture c(path_);
    ASSERT_TRUE(c.Ok());
    Fill(c);
  }
  // The refusal text is spliced between WHEN and "; END", so it must hold the condition, BEGIN and
  // an unfinished SELECT. In the third case the condition looks at CODFISC but the message names
  // ANADITTE.PIVA, and the message wins: PIVA is expected.
  struct Case {
    const char* refusal;  // the trigger's condition and message
    const char* expected;
  } cases[] = {
      {"NEW.CODFISC = '09876543210' BEGIN SELECT RAISE(ABORT, 'rifiutato')",
       "tabella ANADITTE colonna CODFISC: rifiutato"},
      {"NEW.DES LIKE 'BETA%' BEGIN SELECT RAISE(ABORT, 'nome rifiutato')", "tabella ANADITTE colonna DES: nome rifiutato"},
      {"NEW.CODFISC = '09876543210' BEGIN SELECT RAISE(ABORT, 'NOT NULL constraint failed: ANADITTE.PIVA')",
       "tabella ANADITTE colonna PIVA: NOT NULL constraint failed: ANADITTE.PIVA"},
  };
  // The rounds share one registry, so from the second on company 10 is already there; the run must
  // still get past it and fail at company 20.
  for (const Case& c : cases) {
    ASSERT_TRUE(registry_.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ANADITTE WHEN ") + c.refusal +
                                  QStringLiteral("; END")))
        << registry_.LastError().toStdString();
    TeamSystemReport report;
    const Outcome r = RunImport(&report);
    EXPECT_FALSE(r) << c.expected;
    EXPECT_TRUE(r.Message().startsWith("Ditta 20 BETA SNC")) << r.Message().toStdString();
    // Matching the end of the message pins the column down: a second column listed after it would
    // fail the check.
    EXPECT_TRUE(r.Message().endsWith(QString::fromUtf8(c.expected))) << r.Message().toStdString();
    // Without this the next round could not create its trigger, as the name is the same.
    ASSERT_TRUE(registry_.Execute("DROP TRIGGER refuse"));
  }
}

TEST_F(TeamSystemImportTest, OnlyAnAccessOrSQLiteFileOpens) {
  QFile text(path_);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("Standard Text File, not a database at all");
  text.close();
  QString error;
  EXPECT_EQ(OpenForeignDatabase(path_, &error), nullptr);
  EXPECT_TRUE(error.startsWith("Errore durante l'apertura del database CONTA")) << error.toStdString();
  // The file does not exist, yet the message still says CONTA: that word is not taken from the
  // file's name.
  EXPECT_EQ(OpenForeignDatabase(dir_.filePath("NONE.MDB"), &error), nullptr);
  EXPECT_TRUE(error.startsWith("Errore durante l'apertura del database CONTA")) << error.toStdString();
  // A page of zeros with the Jet signature at offset 4, where an Access file has it. The
  // replacement is exactly 15 characters long, so the size stays 4096. Recognising the signature
  // is not enough: with nothing valid behind it, the opening must fail.
  QByteArray jet(4096, '\0');
  jet.replace(4, 15, "Standard Jet DB");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
  text.write(jet);
  text.close();
  EXPECT_EQ(OpenForeignDatabase(path_, &error), nullptr);
  EXPECT_TRUE(error.startsWith("Errore durante l'apertura del database CONTA")) << error.toStdString();
}

TEST_F(TeamSystemImportTest, DamagedCopiesOfTheDatabaseEndInAMessageOrARun) {
  {
    ContaFixture c(path_);
    ASSERT_TRUE(c.Ok());
    Fill(c);
  }
  QFile source(path_);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray intact = source.readAll();
  source.close();
  // The seed is a constant, and each copy is made from the intact bytes rather than from the copy
  // before, so damage does not pile up over the rounds.
  Mutator mutator(20261215);
  const QString damaged = dir_.filePath("DAMAGED.MDB");
  for (int i = 0; i < 60; ++i) {
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(mutator.Next(intact));
    out.close();
    FailureText error;
    // Declared inside the loop, so the database is released before the next round truncates and
    // rewrites the same file.
    std::unique_ptr<ForeignDatabase> foreign = OpenForeignDatabase(damaged, &error);
    if (!foreign) {
      // Refusing a damaged copy is a valid end, but not without a message.
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    std::vector<QVariantMap> rows;
    // A copy that opens may still fail on a table. The remaining tables are read all the same, and
    // each failure must name its own table; the rows that do come back are not checked.
    for (const char* t : {"DITTE", "CLIFOR", "SOCI", "ANACF"})
      if (!foreign->ReadTable(t, &rows, &error)) {
        EXPECT_TRUE(error.contains(t)) << error.toStdString();
      }
  }
}

}  // namespace
}  // namespace crv::test
