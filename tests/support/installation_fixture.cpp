/*
 * Gives each test its own copy of a prepared installation and adds companies to it by copying a
 * database and inserting rows. TemplateFolder finds or builds the template once per process, the
 * constructor copies it and redirects the copy to its own folder, and AddCompany then works on
 * that copy. The folder paths are process-wide, so the fixture constructed last decides where the
 * database getters and AddCompany point.
 */
#include "support/installation_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/installation.h"

namespace crv::test {
namespace {

constexpr char kTemplateVariable[] = "CRV_TEST_TEMPLATE";

QString TemplateInstallation(const QString& folder) { return folder + "/installation"; }
QString TemplateCompany(const QString& folder) { return folder + "/company" + DatabaseFileExt(); }
QString ReadyMark(const QString& folder) { return folder + "/ready"; }

// The template of this process: the one ctest made for its run when it is
// complete, else one made once here.
QString TemplateFolder(QString* error) {
  // The outcome is kept for the whole process, failure included: later fixtures get the same error
  // at once instead of repeating a slow build.
  static QString folder;
  static QString folderError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    // An unset variable would give an empty path, which QDir resolves to the current folder; the
    // check that the variable is set keeps that folder from being taken as a template.
    const QString shared = QDir(qEnvironmentVariable(kTemplateVariable)).absolutePath();
    if (qEnvironmentVariableIsSet(kTemplateVariable) && QFileInfo::exists(ReadyMark(shared))) {
      folder = shared;
    } else {
      auto* own = new QTemporaryDir;  // lives as long as the process
      if (!own->isValid()) folderError = "temporary folder not created";
      else if (MakeInstallationTemplate(own->path(), &folderError)) folder = own->path();
    }
  }
  if (folder.isEmpty() && error) *error = folderError;
  return folder;
}

// Copies hidden entries too and stops at the first failure. The part of the path after "from" is
// appended to "to": copying /a/installation to /b turns /a/installation/X/f into /b/X/f.
// QFile::copy does not overwrite, so the target must not already hold these files.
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
  const QString folder = TemplateFolder(&error_);
  if (folder.isEmpty()) return;
  const QString master = TemplateInstallation(folder);
  if (!CopyTree(master, dir_.path())) {
    error_ = "copy of the installation failed";
    return;
  }
  // The redirection file names the master's folders: write this copy's.
  QFile dirFile(dir_.path() + "/DATIQV.DIR");
  QString text;
  if (dirFile.open(QIODevice::ReadOnly | QIODevice::Text)) text = QString::fromUtf8(dirFile.readAll());
  dirFile.close();
  // The replacement works on the exact spelling of the master's path, which is why the template is
  // both built and looked up by absolute path. Without it the copy would still name the shared
  // template's folders.
  text.replace(master, dir_.path());
  if (!dirFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    error_ = "DATIQV.DIR not written";
    return;
  }
  dirFile.write(text.toUtf8());
  dirFile.close();
  // Has to follow TemplateFolder: building a template in this process works through the same
  // process-wide paths, and this call points them at the copy.
  SetupFolders(InstallationProgramFolder(dir_.path()));
  ok_ = true;
}
QString InstallationFixture::GlobalDatabase() const { return GlobalDatabasePath; }
QString InstallationFixture::TablesDatabase() const { return TablesDatabasePath; }
QString InstallationFixture::RegistryDatabase() const { return RegistryDatabasePath; }
QString InstallationFixture::CompanyTemplate() const {
  return DataFolder + "/KV-VUOTO" + DatabaseFileExt();
}

// Code "0001" goes to QV-0001/KV-0001 under the data folder. A code used twice fails at the file
// copy, before a second DITTE row is tried. A later failure leaves the file and any rows already
// written, so a test should give up on that company.
QString InstallationFixture::AddCompany(const QString& code, const QString& name, int year,
                                        int accountingType) {
  // A company not made says why (Error()): the test's failure names it.
  const auto fail = [this](const QString& why) {
    error_ = why;
    return QString();
  };
  const QString folder = DataFolder + "/QV-" + code;
  const QString path = folder + "/KV-" + code + DatabaseFileExt();
  const QString updatedCompany = TemplateCompany(TemplateFolder(&error_));
  if (!QDir().mkpath(folder)) return fail("folder not made: " + folder);
  if (!QFile::copy(updatedCompany, path)) return fail("company template " + updatedCompany + " not copied to " + path);
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
  {
    // The enclosing block ends this connection before the company's database is opened.
    TMAdoConnection global;
    if (!global.Open(GlobalDatabasePath) ||
        !global.Execute("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, NEWOP, NEWDATA, "
                        "STATMODE, FLAGTRASF) VALUES (?,?,'',?,0,'SYS',?,0,1)",
                        {code, name, accountingType, now}))
      return fail("DITTE row not written: " + global.LastError());
  }
  TMAdoConnection db;
  if (!db.Open(path)) return fail("company not opened: " + db.LastError());
  // The chain stops at the first statement that fails, so LastError() below still describes that
  // one. KEYLINK repeats the activity, register type and section joined by hyphens, as in
  // 00001-1-A, and has to change together with them.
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
  return ok ? path : fail("company rows not written: " + db.LastError());
}

// Making the folder path absolute comes first, since the later steps and the fixtures' path
// replacement depend on it. Clearing the folder also drops an old ready mark, so a build that
// breaks off cannot pass for a complete one.
bool MakeInstallationTemplate(const QString& folderIn, QString* error) {
  const QString folder = QDir(folderIn).absolutePath();
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  if (!QDir(folder).removeRecursively() || !QDir().mkpath(folder)) return fail("template folder not made: " + folder);
  if (!CreateInstallation(TemplateInstallation(folder), error)) return false;
  const QString company = TemplateCompany(folder);
  // The copy is taken before the update, so the installation keeps its empty company as it was
  // created and only the file beside it is brought up to date. AddCompany copies that updated
  // file.
  if (!QFile::copy(DataFolder + "/KV-VUOTO" + DatabaseFileExt(), company))
    return fail("company template not copied");
  if (!UpdateCompanyDatabase(company, QStringLiteral("0000"), error)) return false;
  // TemplateFolder accepts a shared template by this file's existence alone, so it may be created
  // only after every other step has succeeded.
  QFile ready(ReadyMark(folder));
  if (!ready.open(QIODevice::WriteOnly)) return fail("template not marked ready");
  return true;
}

}  // namespace crv::test
