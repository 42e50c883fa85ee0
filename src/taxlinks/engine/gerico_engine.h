#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class QuadroHost;
struct LinkRun;

// A Windows path of the government software ("C:\zembralo\...",
// "c:\gerico2010") as a folder of this installation (its drive letters).
QString GericoPath(const QString& windowsPath);

// The Java runtime the sector-study engine of the model year needs.
struct JavaRuntime {
  QString program;    // Windows path of java.exe
  QString folder;     // its folder with the closing backslash
  QString installer;  // the installer's file name in the program folder
  QString message;    // what the operator is told when it is missing
  bool waitForInstaller = false;  // from 2010 the installer runs and is waited for
};
JavaRuntime JavaRuntimeFor(const LinkRun& run);

// Checks the Java runtime: true when present (or installed now by the
// waited installer of 2010 on). Otherwise the message, the installer and
// false.
bool CheckJavaRuntime(QuadroHost& host, const LinkRun& run);

// Runs a program of the program folder and waits for it; false when it
// could not be started.
bool RunInstallerAndWait(const QString& program, const LinkRun& run);

// The first line of the engine folder's gerico.bat, else gerinv.bat, else
// lanciainvisibile.bat, without "%1", "%2" and "%3", trimmed; empty when
// none exists. A line holding control bytes is refused with the file.
Outcome ReadLauncherCommand(const QString& engineFolder, QString* command);

// Removes the taxpayer's lines from archivi/studi.txt (tax code, year,
// activity and number match) and deletes the data file of the removed
// line; the old archive becomes studi.bak. A number field that is not a
// whole number stops the cleaning, names the file and line, and leaves
// the archive as it was. Only a plain file name inside the archive's
// folder is deleted.
Outcome RemoveFromStudiArchive(const QString& engineFolder, const QString& taxCode, const QString& year, int number,
                               const QString& activity);
// The same on archivias/anno.txt (tax code and year), deleting the three
// data files of fields 12, 13 and 16; the old archive becomes anno.bak.
Outcome RemoveFromYearArchive(const QString& engineFolder, const QString& taxCode, const QString& year);

// The update installer due for the engine (from 2007): the patch level is
// the first line of VerPatch.txt that is not blank; the program folder's
// AGGGERI<model year>.INI names, for a level, the installer's file there.
// installer stays empty when none is due; a damaged file is named with its
// line.
Outcome FindDueUpdate(const QString& engineFolder, const LinkRun& run, QString* installer);

// True for a name that stays inside its folder: no separator, no "..".
bool IsPlainFileName(const QString& name);

}  // namespace crv
