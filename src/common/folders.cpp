/*
 * Works out the program's folder and database paths and creates the work folders. SetupFolders
 * settles four root folders from the redirection file or the installation folder, joins fixed
 * names onto them for the other paths, and ends with SetupLinkFolders for the operator's own
 * folders. The results are process-wide strings without a lock, so set-up has to finish before
 * other code reads them.
 */
#include "common/folders.h"

#include "common/model_year.h"
#include "common/program_identity.h"
#include "platform/codepage.h"
#include "platform/drive_paths.h"
#include "platform/paths.h"
#include "platform/closed_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace crv {

QString ProgramFolder;
QString DataRoot;
QString CommonDataFolder;
QString DataFolder;
QString SiblingFolder;
QString GlobalDatabasePath;
QString TablesDatabasePath;
QString DeadlinesDatabasePath;
QString AgendaDatabasePath;
QString RegistryDatabasePath;
QString PdfModelsFolder;
QString ControlCenterFolder;
QString UpdateFolder;
QString AccessLogFolder;
QString ConfigDefaultFolder;
QString ConfigToolkitFolder;
QString ConfigImportFolder;
QString ConfigModelsFolder;
QString ConfigBilceeFolder;
QString ManualFolder;
QString SmartFolder;
QString GeriFolder;
QString GeriAsFolder;
QString SmartLinkFolder;
QString GeriLinkFolder;
QString GeriAsLinkFolder;

namespace {

QString Join(const QString& base, const QString& name) { return base + '/' + name; }

// The length test keeps the root "/" from becoming an empty path.
QString StripTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

// The lines of DATIQV.DIR, at most four; none when the file is absent.
QStringList ReadRedirection(const QString& programFolder) {
  const QString path = FindInFolder(programFolder, QStringLiteral("DATIQV.DIR"));
  if (path.isEmpty()) return {};
  QString text;
  if (!ReadTextFile(path, text))
    throw std::runtime_error("Impossibile leggere il file " + path.toStdString());
  text.replace("\r\n", "\n");
  QStringList lines = text.split('\n');
  // A final newline makes split return one extra empty item, which is not a line of the file.
  if (lines.size() > 1 && lines.back().isEmpty() && text.endsWith('\n')) lines.removeLast();
  // Splitting an empty text still gives one empty string.
  if (text.isEmpty()) lines.clear();
  return lines.mid(0, 4);
}

QString LineOr(const QStringList& lines, int index, const QString& derived) {
  // Lines count by position, so a blank one holds its place: two blank lines followed by a path
  // redirect the common-data folder alone.
  if (index >= lines.size()) return derived;
  const QString line = lines[index].trimmed();
  return line.isEmpty() ? derived : StripTrailingSeparator(NativePath(line));
}

}  // namespace

QString JetConnectionString(const QString& databasePath) { return databasePath; }

QString DatabaseFileExt() { return QStringLiteral(".MDB"); }

QString ParentFolder(const QString& path) {
  const QString p = NativePath(path);
  const qsizetype end = p.endsWith('/') ? p.size() - 1 : p.size();
  // For "/A/B/" end is 4, the search runs back from index 3 and finds the separator at 2, leaving
  // "/A".
  const qsizetype cut = p.lastIndexOf('/', end - 1);
  // For "" and "/" end is 0 or less, and the search above then started from a negative index,
  // which Qt counts from the end of the string; its result must not be used.
  if (end <= 0 || cut < 0) return p;
  return p.left(cut);
}

QString AddBackslash(const QString& path) { return path.endsWith('/') ? path : path + '/'; }

bool EnsureFolder(const QString& path) {
  if (path.isEmpty()) return false;
  // A folder that already exists is left as it is; only a newly made one is passed to
  // ShareWithGroup.
  if (QFileInfo(path).isDir()) return true;
  if (!QDir().mkdir(path)) return false;
  ShareWithGroup(path);  // setgid in the installation's group, whatever folder holds it
  return true;
}

void SetupFolders(const QString& programFolder, const QString& operatorCode) {
  const QString installed = StripTrailingSeparator(NativePath(programFolder));
  const QStringList lines = ReadRedirection(installed);
  // The order matters, as each default builds on values set just before it. Without a redirection
  // file, "/srv/app/prog" gives the data root "/srv/app", common data in "/srv/app/QV-ZEMBDATI"
  // and data in "/srv/app/prog/QV-DATI".
  ProgramFolder = LineOr(lines, 0, installed);
  DataRoot = LineOr(lines, 1, ParentFolder(ProgramFolder));
  CommonDataFolder = LineOr(lines, 2, Join(DataRoot, "QV-ZEMBDATI"));
  DataFolder = LineOr(lines, 3, Join(ProgramFolder, "QV-DATI"));
  SiblingFolder = Join(DataRoot, "QV-PENNARK");

  PdfModelsFolder = Join(ProgramFolder, "MODPDF");
  ControlCenterFolder = Join(DataRoot, "ControlCenter");
  // Parents come before children because EnsureFolder makes one level only.
  EnsureFolder(ControlCenterFolder);
  EnsureFolder(Join(ControlCenterFolder, "UpDate"));
  UpdateFolder = Join(Join(ControlCenterFolder, "UpDate"), ProgramYear);
  EnsureFolder(UpdateFolder);
  AccessLogFolder = Join(ProgramFolder, "LogAccess");
  EnsureFolder(AccessLogFolder);

  // The database paths are only computed; neither the files nor the folders holding them are
  // created here.
  GlobalDatabasePath = Join(DataFolder, "QV-GlobalCorvela" + DatabaseFileExt());
  DeadlinesDatabasePath = Join(CommonDataFolder, "ZEMBScaden" + DatabaseFileExt());
  TablesDatabasePath = Join(CommonDataFolder, "QV-Tabelle" + DatabaseFileExt());
  AgendaDatabasePath = Join(SiblingFolder, "ZEMBAgenda" + DatabaseFileExt());
  RegistryDatabasePath = Join(SiblingFolder, "ZEMBAnacom" + DatabaseFileExt());

  const QString config = Join(ProgramFolder, "config");
  ConfigDefaultFolder = Join(config, "default");
  ConfigToolkitFolder = Join(config, "toolkit");
  ConfigImportFolder = Join(config, "Import");
  ConfigModelsFolder = Join(config, "modelli");
  ConfigBilceeFolder = Join(config, "bilcee");
  ManualFolder = Join(ProgramFolder, "manuale");
  for (const QString& folder : {config, ConfigDefaultFolder, ConfigToolkitFolder, ConfigImportFolder,
                                ConfigModelsFolder, ConfigBilceeFolder})
    EnsureFolder(folder);

  SetupLinkFolders(operatorCode);
}

// Built from ProgramFolder on each call, so it needs SetupFolders to have set that first.
QString InstallationSettingsFile() { return Join(Join(ProgramFolder, "config"), "installazione.ini"); }

void SetupLinkFolders(const QString& operatorCode) {
  SmartFolder = Join(ProgramFolder, "smart");
  GeriFolder = Join(ProgramFolder, "geri" + ModelYear);
  GeriAsFolder = Join(ProgramFolder, "geriAS" + ModelYear);
  // Each pair ties a base folder to the global that receives its link folder, so the loop writes
  // the globals through pointers.
  struct Pair { const QString* base; QString* link; } pairs[] = {
      {&SmartFolder, &SmartLinkFolder}, {&GeriFolder, &GeriLinkFolder}, {&GeriAsFolder, &GeriAsLinkFolder}};
  for (const Pair& p : pairs) {
    // Cleared first, so a base folder that is absent or an empty operator code leaves no path from
    // an earlier call.
    p.link->clear();
    if (operatorCode.isEmpty() || !QFileInfo(*p.base).isDir()) continue;
    const QString link = Join(*p.base, "link");
    EnsureFolder(link);
    // Operator "07" gets "smart/link/user07" below the program folder.
    const QString user = Join(link, "user" + operatorCode);
    EnsureFolder(user);
    *p.link = user;
  }
}

QString MapInstalledDrivePath(const QString& windowsPath) { return MapDrivePath(windowsPath, InstallationSettingsFile()); }

}  // namespace crv
