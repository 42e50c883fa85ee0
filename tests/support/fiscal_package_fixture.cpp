/*
 * Builds a FISCALI tree under the data root that a fresh installation has set, then fills its
 * database through short SQL statements. Construction opens the program's own databases first; the
 * package's files appear as a test asks for them. CreateDatabase must succeed before the Add
 * methods, which go through Execute and so need the tables in place. The path helpers read the
 * process-wide DataRoot at each call, so they follow the installation set up last.
 */
#include "support/fiscal_package_fixture.h"

#include <QDir>
#include <QFile>

#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/data_control.h"

namespace crv::test {
namespace {

// CreateDatabase runs these in order. The keys decide which test rows can coexist: with NOCASE,
// the codes "ab" and "AB" are one company.
const char* kTables[] = {
    "CREATE TABLE DITTE (COD TEXT(6) COLLATE NOCASE PRIMARY KEY, DES TEXT(50), CODDITTACON TEXT(4), "
    "GRUPPO TEXT(4), MOD740 TEXT(1), MOD750 TEXT(1), MOD760 TEXT(1), MOD770 TEXT(1), MODIVA TEXT(1), "
    "MODBIL TEXT(1), MODAGR TEXT(1), MODF24 TEXT(1))",
    "CREATE TABLE \"USER\" (COD TEXT(3) COLLATE NOCASE PRIMARY KEY, PASSWORD TEXT(10), GRUPPO TEXT(4), "
    "NOF24 TEXT(1), NOIVA TEXT(1), NO740 TEXT(1), NO750 TEXT(1), NO760 TEXT(1))",
    "CREATE TABLE ARCF24 (ANNO TEXT(4), CODDITTA TEXT(6), IDKEY TEXT(12), FILENAME TEXT(20), NRREC INTEGER, "
    "DATSCAD TEXT, ANNO6099 TEXT(4), CRE6099 REAL, NOPAG TEXT(1), OKCONT TEXT(1), DATCONT TEXT, "
    "DATINVIO TEXT, PRIMARY KEY (ANNO, CODDITTA, IDKEY))",
    "CREATE TABLE VERSIONE (COD TEXT(2) COLLATE NOCASE PRIMARY KEY, REL TEXT(10))",
    "CREATE TABLE RICAPLURI (CODDITTA TEXT(6), TIPO TEXT(6), ANNO TEXT(4), NRANNIRES INTEGER, QUOTAIND REAL, "
    "QUOTAANNO REAL, RESIDUO REAL, PRIMARY KEY (CODDITTA, TIPO, ANNO))",
};

QString FiscalFolder() { return DataRoot + "/FISCALI"; }

// The parent folders are made first, because opening a file for writing does not create them. A
// file already there is overwritten.
bool TouchFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write("stand-in\n") > 0;
}

}  // namespace

// inst_ is declared before data_, so the folders are set before the data control opens anything.
// After an installation failure data_ stays null, and Data() must not be called.
FiscalPackageFixture::FiscalPackageFixture() {
  if (!inst_.Ok()) {
    error_ = inst_.Error();
    return;
  }
  data_ = std::make_unique<TDataControl>();
  data_->DataControlCreate();
  ok_ = data_->DBGlobal.Connected();
  if (!ok_) error_ = "global database not opened";
}

// Runs while the temporary folder still exists: inst_, declared first, is destroyed last.
FiscalPackageFixture::~FiscalPackageFixture() {
  if (data_) data_->DataControlDestroy();
}

QString FiscalPackageFixture::DatabasePath() const {
  return FiscalFolder() + "/QV-DATI/QV-GlobalFisc" + DatabaseFileExt();
}

bool FiscalPackageFixture::InstallProgram(const QString& year) {
  return TouchFile(FiscalFolder() + "/FISC" + year + ".exe");
}

// Module "IVA" of "2011" gives FISC2011/IVA-2011/BIN/IVA.MNU.
bool FiscalPackageFixture::InstallModuleMenu(const QString& module, const QString& year) {
  return TouchFile(FiscalFolder() + "/FISC" + year + "/" + module + "-" + year + "/BIN/" + module + ".MNU");
}

bool FiscalPackageFixture::CreateDatabase(const QString& release) {
  QDir().mkpath(FiscalFolder() + "/QV-DATI");
  TMAdoConnection db;
  if (!db.Open(DatabasePath(), true)) return false;
  for (const char* ddl : kTables)
    if (!db.Execute(ddl)) return false;
  return db.Execute("INSERT INTO VERSIONE (COD, REL) VALUES ('01', ?)", {release});
}

// Stores the figures as given, without checking that they agree. A second row for the same
// company, type and year is refused by the primary key.
bool FiscalPackageFixture::AddRicapluri(const QString& company, const QString& type, const QString& year,
                                        int years, double quotaInd, double quotaAnno, double residual) {
  return Execute("INSERT INTO RICAPLURI (CODDITTA, TIPO, ANNO, NRANNIRES, QUOTAIND, QUOTAANNO, RESIDUO) "
                 "VALUES (?,?,?,?,?,?,?)",
                 {company, type, year, years, quotaInd, quotaAnno, residual});
}

bool FiscalPackageFixture::Execute(const QString& sql, const QVariantList& params) {
  TMAdoConnection db;
  return db.Open(DatabasePath()) && db.Execute(sql, params);
}

// A column name cannot be a bound parameter, so each flag is pasted into it: "740" sets MOD740. A
// flag without such a column returns false, with the row already inserted.
bool FiscalPackageFixture::AddCompany(const QString& cod, const QString& des, const QString& accountingCompany,
                                      const QString& group, const QStringList& moduleFlags) {
  if (!Execute("INSERT INTO DITTE (COD, DES, CODDITTACON, GRUPPO) VALUES (?,?,?,?)",
               {cod, des, accountingCompany, group}))
    return false;
  for (const QString& module : moduleFlags)
    if (!Execute(QString("UPDATE DITTE SET MOD%1 = 'X' WHERE COD = ?").arg(module), {cod})) return false;
  return true;
}

// Works as AddCompany does, on the NO columns: "F24" sets NOF24, while "770" fails because USER
// has no NO770.
bool FiscalPackageFixture::AddUser(const QString& cod, const QString& password, const QString& group,
                                   const QStringList& forbiddenModules) {
  if (!Execute("INSERT INTO \"USER\" (COD, PASSWORD, GRUPPO) VALUES (?,?,?)", {cod, password, group}))
    return false;
  for (const QString& module : forbiddenModules)
    if (!Execute(QString("UPDATE \"USER\" SET NO%1 = 'X' WHERE COD = ?").arg(module), {cod})) return false;
  return true;
}

// An empty due date is stored as NULL, not as empty text. OKCONT, DATCONT and DATINVIO are not
// given, so they start as NULL.
bool FiscalPackageFixture::AddF24(const QString& year, const QString& company, const QString& idKey,
                                  const QString& fileName, int nrRec, const QString& dueDate,
                                  const QString& creditYear, double credit, const QVariant& unpaid) {
  return Execute(
      "INSERT INTO ARCF24 (ANNO, CODDITTA, IDKEY, FILENAME, NRREC, DATSCAD, ANNO6099, CRE6099, NOPAG) "
      "VALUES (?,?,?,?,?,?,?,?,?)",
      {year, company, idKey, fileName, nrRec, dueDate.isEmpty() ? QVariant() : QVariant(dueDate), creditYear,
       credit, unpaid});
}

}  // namespace crv::test
