/*
 * Installs the model company from a folder of CSV files into a test installation and judges the
 * outcome by querying the resulting databases with SQL. The first test uses the standard source
 * folder, finds the new company through the code the install returns, and checks that its codes
 * refer to existing rows and that a working minimum of accounts, rates and causals is there. The
 * second damages one file in a copy of that folder and expects a refusal that names the cause and
 * leaves neither a flagged company row nor a folder. Both need the fixture to be up before the
 * install runs, since it supplies the global database they read back.
 */
#include "data/schema/standard_company.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/update_protocol.h"
#include "support/installation_fixture.h"

using namespace crv;

namespace {

// Keeps only the first selected column, in the order of the query. No rows give an empty list,
// which joins to the empty string the reference checks compare with.
QStringList Column(TMAdoConnection& db, const QString& sql) {
  QList<QVariantList> rows;
  db.Select(sql, {}, &rows);
  QStringList out;
  for (const auto& r : rows) out << r[0].toString();
  return out;
}

}  // namespace

TEST(StandardCompany, InstallsAModelCompanyWhoseCodesAllResolve) {
  test::InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  QString code, error;
  ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &code, &error)) << error.toStdString();

  TMAdoConnection global;
  ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
  // The model company is marked in DITTE with -1, so the test for the exact value also proves that
  // the returned code has its row there.
  EXPECT_EQ(global.SelectValue("SELECT OKARCSTD FROM DITTE WHERE COD=?", {code}).toInt(), -1);

  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath(code)));
  EXPECT_EQ(ReadSchemaVersion(db), CompanySchemaVersion);
  // A finished install must not leave a file with the .new suffix beside the database.
  EXPECT_FALSE(QFileInfo::exists(GetCompanyDatabasePath(code) + ".new"));

  // Every account, code and causal a row names exists in its own table.
  struct Reference { const char* what; const char* sql; } references[] = {
      {"conto senza mastro", "SELECT COD FROM CONTI WHERE MASTRO NOT IN (SELECT COD FROM MASTRI)"},
      {"sottoconto senza conto",
       "SELECT COD FROM SOTTOC WHERE MASTRO || '-' || CONTO NOT IN (SELECT COD FROM CONTI) "
       "OR COD <> MASTRO || '-' || CONTO || '-' || SOTTOCONTO"},
      {"causale iva su conto assente", "SELECT COD FROM CAUIVA WHERE KEYCONTO1 NOT IN (SELECT COD FROM SOTTOC)"},
      {"autofattura su causale assente",
       "SELECT COD FROM CAUIVA WHERE AUTOFTCOD <> '' AND AUTOFTCOD NOT IN (SELECT COD FROM CAUIVA)"},
      // The purchase's self-invoice is registered with the causal it names,
      // which the sales window takes only as a self-invoice causal.
      {"autofattura su causale che non e' di autofattura",
       "SELECT COD FROM CAUIVA WHERE AUTOFTCOD <> '' AND AUTOFTCOD NOT IN "
       "(SELECT COD FROM CAUIVA WHERE TIPOREG = 2 AND OKAUTOFT = -1)"},
      {"riga causale su conto assente",
       "SELECT CODCAU FROM CAUCONRIG WHERE KEYCONTO <> '' AND KEYCONTO NOT IN (SELECT COD FROM SOTTOC) "
       "OR SEGNO NOT IN ('D','A') OR CODCAU NOT IN (SELECT COD FROM CAUCON)"},
      {"sezionale senza attivita'", "SELECT KEYLINK FROM SEZIONALI WHERE CODATT NOT IN (SELECT COD FROM CODATT)"},
      {"codice ritenuta su conto assente",
       "SELECT COD FROM CODRIT WHERE RITVERS NOT IN (SELECT COD FROM SOTTOC) OR RITSUB NOT IN (SELECT COD FROM SOTTOC)"},
      {"sottoconto senza descrizione",
       "SELECT COD FROM SOTTOC WHERE COD NOT IN (SELECT KEYCONTO FROM DESCONTI WHERE TIPOCONTO = SOTTOC.TIPO)"},
  };
  // Each query selects the offenders, so a sound company yields no rows and a failure prints the
  // offending codes joined by commas. For example, a SOTTOC row with MASTRO 06, CONTO 01 and
  // SOTTOCONTO 001 must have the COD 06-01-001, and 06-01 must exist in CONTI.
  for (const Reference& r : references)
    EXPECT_EQ(Column(db, r.sql).join(',').toStdString(), "") << r.what;
  // The parameter accounts, those of the postings with non-deductible
  // costs, suspended VAT and fees with contributions among them.
  for (const char* account : {"CASSA", "CLIENTI", "FORNITORI", "IVAACQ", "IVAVEN", "IVAIND", "ERARIO", "FATRIC",
                              "FATEME", "UTILE", "PERDITA", "PATRINI", "PATREND", "PROFITTI", "IVASOSP", "COSTIIND",
                              "COSTISOSP", "COMPSOSP", "DEBCPA", "RIMBSPESE", "ENAVERS", "ENASUB", "ENACOSTO",
                              "ENPVERS", "ENPSUB", "ENPCOSTO", "INPSVERS1", "INPSVERS2", "INPSCOSTO"})
    EXPECT_EQ(db.SelectValue(QString("SELECT count(*) FROM PARACON p JOIN SOTTOC s ON s.COD = p.%1 "
                                     "WHERE p.COD='01'").arg(account)).toInt(), 1)
        << account;
  // The column name goes in through arg because SQL cannot bind a name as a parameter. There is no
  // filter on the PARACON row here, so a count of 1 means a single match over the whole table.
  for (const char* vat : {"IVAINTCEE", "IVAFUORICEE"})
    EXPECT_EQ(db.SelectValue(QString("SELECT count(*) FROM PARACON p JOIN CODIVA c ON c.COD = p.%1").arg(vat))
                  .toInt(), 1)
        << vat;

  // What a day-one office needs: the summary accounts for customers and
  // suppliers, a bank, the rates in force, a purchase and a sales invoice
  // causal that open items, a monthly VAT calendar year, sections.
  struct Present { const char* what; const char* sql; int expected; } present[] = {
      {"riepilogo clienti/fornitori", "SELECT count(*) FROM SOTTOC WHERE TIPO IN (1,2)", 2},
      {"c/c banca", "SELECT count(*) FROM SOTTOC WHERE CLASSIFICAZIONE = 1 AND MASTRO='06'", 3},
      {"aliquote", "SELECT count(*) FROM CODIVA WHERE TIVA = 1 AND PERCIVA IN (22,10,5,4)", 4},
      {"natura non imponibile/esente/escluso", "SELECT count(DISTINCT TIVA) FROM CODIVA WHERE TIVA IN (2,3,4)", 3},
      {"fattura acquisto", "SELECT count(*) FROM CAUIVA WHERE TIPOREG='1' AND SEGNO=2 AND TIPODOC=1 AND MODAGGPART=1", 10},
      {"fattura vendita", "SELECT count(*) FROM CAUIVA WHERE TIPOREG='2' AND SEGNO=1 AND TIPODOC=1 AND MODAGGPART=1", 5},
      {"note credito", "SELECT count(*) FROM CAUIVA WHERE TIPODOC=2 AND MODAGGPART=2", 2},
      {"corrispettivi", "SELECT count(*) FROM CAUIVA WHERE TIPOREG='3'", 2},
      {"parametri", "SELECT count(*) FROM PARACON WHERE ANNOFISCALE=2026 AND MESECHIUSURA=12 AND TIPOIVAFISC=0", 1},
      {"sezionali", "SELECT count(*) FROM SEZIONALI WHERE CODATT='00001'", 3},
      {"rate ri.ba.", "SELECT NRRATE FROM PAGAME WHERE COD='RB90'", 3},
  };
  // The numbers are exact, not minimums: a sixth sales invoice causal meeting the same conditions
  // would give 6 against 5 and fail, so additions to the source files may need new figures here.
  // The last entry compares a stored value, NRRATE, instead of a count.
  for (const Present& p : present) EXPECT_EQ(db.SelectValue(p.sql).toInt(), p.expected) << p.what;
}

TEST(StandardCompany, AFaultyFileLeavesNothingBehind) {
  // Each text breaks one rule: a header column the table does not have, a description of 37
  // characters where the limit reported is 30, and a row with one value under a header of two.
  struct Case {
    const char* file;
    const char* text;
    // A fragment the error must contain, so that a refusal for some other cause does not pass.
    const char* reason;
  } cases[] = {
      {"CODIVA.csv", "COD;DES;NONESISTE\n99;Prova;1\n", "NONESISTE"},
      {"MASTRI.csv", "COD;DES;TIPO\n99;DESCRIZIONE DI OLTRE TRENTA CARATTERI;1\n", "30"},
      {"CAUCON.csv", "COD;DES\nPF\n", "colonne"},
  };
  // Every case gets its own installation and folder, so nothing one refusal left could hide or
  // cause a failure in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::InstallationFixture inst;
    ASSERT_TRUE(inst.Ok());
    QTemporaryDir folder;
    // The other files are copied unchanged, which leaves the replaced one as the only reason to
    // refuse.
    for (const QString& name : QDir(StandardCompanySource()).entryList({"*.csv"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(QDir(StandardCompanySource()).filePath(name), folder.filePath(name)));
    // With the copy removed, the open below creates a new file and does not depend on permissions
    // carried over by the copy.
    QFile::remove(folder.filePath(c.file));
    QFile f(folder.filePath(c.file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    // Closing writes out the buffered text before the install reads the file.
    f.close();
    QString code, error;
    EXPECT_FALSE(CreateStandardCompany(folder.path(), &code, &error));
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    TMAdoConnection global;
    ASSERT_TRUE(global.Open(inst.GlobalDatabase()));
    // Counts any nonzero flag, since after a refusal there is no company code to look up.
    EXPECT_EQ(global.SelectValue("SELECT count(*) FROM DITTE WHERE OKARCSTD <> 0").toInt(), 0);
    // The folder is looked up by a fixed code, so this line has to follow any change in the number
    // a model company receives.
    EXPECT_FALSE(QFileInfo::exists(GetCompanyFolder("9000")));
  }
}
