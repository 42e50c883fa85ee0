#pragma once
#include <QString>

namespace crv {

// Process-wide folder and database paths, empty until SetupFolders runs.
// None ends with a separator. They are written only by SetupFolders and
// SetupLinkFolders and read everywhere else.
extern QString ProgramFolder;
extern QString DataRoot;
extern QString CommonDataFolder;
extern QString DataFolder;
extern QString SiblingFolder;
extern QString GlobalDatabasePath;
extern QString TablesDatabasePath;
extern QString DeadlinesDatabasePath;
extern QString AgendaDatabasePath;
extern QString RegistryDatabasePath;
extern QString PdfModelsFolder;
extern QString ControlCenterFolder;
extern QString UpdateFolder;
extern QString AccessLogFolder;
extern QString ConfigDefaultFolder;
extern QString ConfigToolkitFolder;
extern QString ConfigImportFolder;
extern QString ConfigModelsFolder;
extern QString ConfigBilceeFolder;
extern QString ManualFolder;
extern QString SmartFolder;
extern QString GeriFolder;
extern QString GeriAsFolder;
// The operator's link folders under the three above (empty when not made).
extern QString SmartLinkFolder;
extern QString GeriLinkFolder;
extern QString GeriAsLinkFolder;

// Computes every path from the installation folder (programFolder), or from
// the redirection file DATIQV.DIR found in it, and creates the work folders.
// DATIQV.DIR holds up to four lines: program folder, data root, common-data
// folder, data folder; a missing or blank line keeps the value derived from
// the program folder. Paths in the file may use "\" separators.
// operatorCode is empty before log-in: no link folders are made then.
// Throws std::runtime_error when DATIQV.DIR exists but cannot be read.
void SetupFolders(const QString& programFolder, const QString& operatorCode = QString());

// Computes the smart, geri<model year> and geriAS<model year> folders and,
// once an operator is known, creates link/user<operator> under each of them
// that exists.
void SetupLinkFolders(const QString& operatorCode);

// The installation's own settings: config/installazione.ini below the
// program folder (drive letters, the update check, the installation serial).
QString InstallationSettingsFile();
// A stored Windows path (C:\zembralo\jre\bin) as a native path through
// the installation settings' drive letters (platform/drive_paths.h).
QString MapInstalledDrivePath(const QString& windowsPath);

// The description of a database connection: here the SQLite file's path.
QString JetConnectionString(const QString& databasePath);
// The extension every database file name is built with.
QString DatabaseFileExt();

// The path up to its last separator, a trailing one ignored
// ("/A/B" and "/A/B/" give "/A", "/A" gives ""); a path with no separator
// other than a trailing one is returned whole.
QString ParentFolder(const QString& path);
// The path with a trailing separator ("" gives "/").
QString AddBackslash(const QString& path);
// False for an empty path; true when the folder exists; otherwise creates it
// (one level: its parent must exist) and tells whether that worked.
bool EnsureFolder(const QString& path);

}  // namespace crv
