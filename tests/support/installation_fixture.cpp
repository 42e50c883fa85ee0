#include "support/installation_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/installation.h"

namespace crv::test {
namespace {

// One installation per test process, made by the installation maker; every
// fixture gets a copy of it (building one runs every update chain, copying
// takes a few milliseconds).
const QTemporaryDir* MasterInstallation(QString* error) {
  static QTemporaryDir* master = nullptr;
  static QString masterError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    master = new QTemporaryDir;
    if (!master->isValid() || !CreateInstallation(master->path(), &masterError)) {
      if (masterError.isEmpty()) masterError = "temporary folder not created";
      delete master;
      master = nullptr;
    }
  }
  if (!master && error) *error = masterError;
  return master;
}

bool CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else if (!QFile::copy(path, target)) {
      return false;
    }
  }
  return true;
}

}  // namespace

InstallationFixture::InstallationFixture() {
  if (!dir_.isValid()) {
    error_ = "temporary folder not created";
    return;
  }
  const QTemporaryDir* master = MasterInstallation(&error_);
  if (!master) return;
  if (!CopyTree(master->path(), dir_.path())) {
    error_ = "copy of the installation failed";
    return;
  }
  // The redirection file names the master's folders: write this copy's.
  QFile dirFile(dir_.path() + "/DATIQV.DIR");
  QString text;
  if (dirFile.open(QIODevice::ReadOnly | QIODevice::Text)) text = QString::fromUtf8(dirFile.readAll());
  dirFile.close();
  text.replace(master->path(), dir_.path());
  if (!dirFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    error_ = "DATIQV.DIR not written";
    return;
  }
  dirFile.write(text.toUtf8());
  dirFile.close();
  SetupFolders(InstallationProgramFolder(dir_.path()));
  ok_ = true;
}
QString InstallationFixture::GlobalDatabase() const { return GlobalDatabasePath; }
QString InstallationFixture::TablesDatabase() const { return TablesDatabasePath; }
QString InstallationFixture::RegistryDatabase() const { return RegistryDatabasePath; }
QString InstallationFixture::CompanyTemplate() const {
  return DataFolder + "/KV-VUOTO" + DatabaseFileExt();
}

QString InstallationFixture::AddCompany(const QString& code, const QString& name, int year,
                                        int accountingType) {
  const QString folder = DataFolder + "/QV-" + code;
  const QString path = folder + "/KV-" + code + DatabaseFileExt();
  if (!QDir().mkpath(folder) || !QFile::copy(CompanyTemplate(), path)) return QString();
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
  {
    TMAdoConnection global;
    if (!global.Open(GlobalDatabasePath) ||
        !global.Execute("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, NEWOP, NEWDATA, "
                        "STATMODE, FLAGTRASF) VALUES (?,?,'',?,0,'SYS',?,0,1)",
                        {code, name, accountingType, now}))
      return QString();
  }
  if (!UpdateCompanyDatabase(path, code, &error_)) return QString();
  TMAdoConnection db;
  if (!db.Open(path)) return QString();
  const bool ok =
      db.Execute("INSERT INTO PARACON (COD, ANNOFISCALE, MESECHIUSURA, MONETABASE, NRDECBASE, "
                 "NRDECLIST, NRDECQTA, DIVISA, CAMBIO, NRDECDIVISA, OKSAVEFISC, NEWOP, NEWDATA, "
                 "STATMODE, FLAGTRASF) VALUES ('01',?,12,'Euro',2,2,0,'Lire',0.0005164568,0,0,"
                 "'SYS',?,0,1)",
                 {year, now}) &&
      db.Execute("INSERT INTO ANADITTA (COD, RAGSOC, NEWOP, NEWDATA, STATMODE, FLAGTRASF) "
                 "VALUES ('01',?,'SYS',?,0,1)",
                 {name, now}) &&
      db.Execute("INSERT INTO CODATT (COD, DES, TVENT, TIPOLIQIVA, TIPOATT) "
                 "VALUES ('00001','Attivita'' principale',0,0,0)") &&
      db.Execute("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES, KEYLINK) VALUES "
                 "('00001','1','A','Acquisti','00001-1-A'), ('00001','2','A','Vendite','00001-2-A')") &&
      db.Execute("INSERT INTO IDAUTO (ANNO) VALUES (?)", {QString::number(year)});
  return ok ? path : QString();
}

}  // namespace crv::test
