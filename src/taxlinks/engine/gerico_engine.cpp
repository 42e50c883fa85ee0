/*
 * Finds and prepares what the calculation engine needs on the machine: the Java runtime of the
 * model year, the launcher command, pending updates and the engine's own archives. The year bands
 * in JavaRuntimeFor drive both CheckJavaRuntime and the way its installer is started. The two
 * archive removals share CleanArchive, which does the file work while each caller supplies the row
 * test and the fields that name data files. Damaged text files come back as a DamagedLine failure,
 * whereas a missing archive or update list counts as nothing to do.
 */
#include "taxlinks/engine/gerico_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "common/appexec.h"
#include "common/appexec_launcher.h"
#include "common/folders.h"
#include "taxlinks/engine/link_run.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxforms/engine/quadro_host.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/study_layout.h"

namespace crv {

namespace {

// Blanks around the texts are ignored, but upper and lower case still differ.
bool SameText(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }

// The archive without the lines that match: matched tells which line
// goes, names gets the data files of the last removed line.
using LineMatch = std::function<Outcome(const QStringList& fields, int line, bool* matches)>;

// All rows are read and tested before anything is written, so a damaged row leaves the archive and
// its data files as they were. An archive that cannot be read, or a temporary file that cannot be
// opened, ends in success with nothing changed.
Outcome CleanArchive(const QString& folder, const QString& stem, const LineMatch& match,
                     const QList<int>& fileFields) {
  const QString archive = InFolder(folder, stem + QStringLiteral(".txt"));
  bool read = false;
  const QStringList lines = FileLines(archive, &read);
  if (!read) return Outcome::Success();
  QStringList kept, names;
  bool removed = false;
  for (int i = 0; i < lines.size(); ++i) {
    if (HasControlBytes(lines[i])) return DamagedLine(archive, i + 1);
    const QStringList fields = lines[i].split(QLatin1Char('*'));
    bool matches = false;
    if (Outcome checked = match(fields, i + 1, &matches); !checked) return checked;
    if (!matches) {
      kept << lines[i];
      continue;
    }
    removed = true;
    names.clear();
    // A row too short for a field yields an empty name, which the deletion below skips.
    for (int f : fileFields) names << (f < fields.size() ? fields[f].trimmed() : QString());
  }
  const QString temporary = InFolder(folder, stem + QStringLiteral(".tmp"));
  QFile out(temporary);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Outcome::Success();
  QString text;
  for (const QString& line : kept) text += line + QStringLiteral("\r\n");
  out.write(EncodeText(text));
  out.close();
  // Names holding a path part are skipped, which keeps the deletion inside the archive folder.
  if (removed)
    for (const QString& name : names)
      if (!name.isEmpty() && IsPlainFileName(name)) QFile::remove(InFolder(folder, name + QStringLiteral(".txt")));
  const QString backup = InFolder(folder, stem + QStringLiteral(".bak"));
  // QFile::rename does not overwrite, so the order matters: the old backup goes, the archive takes
  // its name, and only then can the temporary file become the archive. This happens even when no
  // row matched.
  QFile::remove(backup);
  QFile::rename(archive, backup);
  QFile::rename(temporary, InFolder(folder, stem + QStringLiteral(".txt")));
  return Outcome::Success();
}

}  // namespace

QString GericoPath(const QString& windowsPath) {
  const QString mapped = MapInstalledDrivePath(windowsPath);
  return mapped.isEmpty() ? NativePath(windowsPath) : mapped;
}

// The bands are up to 2006, 2007 to 2009, and 2010 onwards. The folder keeps its final backslash
// because GericoCommandLine puts the command straight after it. The last value tells
// CheckJavaRuntime whether to wait for the installer.
JavaRuntime JavaRuntimeFor(const LinkRun& run) {
  if (run.YearBefore(QStringLiteral("2007")))
    return {QStringLiteral("C:\\zembralo\\jre\\bin\\java.exe"), QStringLiteral("C:\\zembralo\\jre\\bin\\"),
            QStringLiteral("SetupJre.exe"),
            QStringLiteral("Occorre installare sulla macchina corrente: Java Virtual Machine (Jre 1.3_13) in "
                           "c:\\zembralo. La procedura d'installazione verra' ora avviata automaticamente."),
            false};
  if (run.YearBefore(QStringLiteral("2010")))
    return {QStringLiteral("C:\\zembralo\\java\\bin\\java.exe"), QStringLiteral("C:\\zembralo\\java\\bin\\"),
            QStringLiteral("SetupJava.exe"),
            QStringLiteral("Occorre installare sulla macchina corrente: Java Virtual Machine (Jre 1.6.0_17) in "
                           "c:\\zembralo. La procedura d'installazione verra' ora avviata automaticamente."),
            false};
  return {QStringLiteral("C:\\zembralo\\jre6\\bin\\java.exe"), QStringLiteral("C:\\zembralo\\jre6\\bin\\"),
          QStringLiteral("SetupJavaJre6.exe"),
          QStringLiteral("Occorre installare sulla macchina corrente: Java Virtual Machine (Jre 1.6.0_18) in "
                         "c:\\zembralo. La procedura d'installazione verra' ora avviata automaticamente."),
          true};
}

// A launch that throws becomes false. Callers here look for the installed files instead of relying
// on this result.
bool RunInstallerAndWait(const QString& program, const LinkRun& run) {
  TAppExec exec;
  exec.SetExePath(run.programFolder);
  exec.SetExeName(QuoteArgument(program));
  exec.SetWait(true);
  try {
    exec.Execute();
  } catch (const EAppExec&) {
    return false;
  }
  return true;
}

bool CheckJavaRuntime(QuadroHost& host, const LinkRun& run) {
  const JavaRuntime java = JavaRuntimeFor(run);
  if (QFileInfo::exists(GericoPath(java.program))) return true;
  host.ShowError(java.message);
  // Without waiting, the installer is merely opened and the calculation must be started again;
  // with waiting, the runtime is looked for once more and the run can go on.
  if (!java.waitForInstaller) {
    host.OpenDocument(InFolder(run.programFolder, java.installer));
    return false;
  }
  RunInstallerAndWait(java.installer, run);
  if (QFileInfo::exists(GericoPath(java.program))) return true;
  host.ShowError(QStringLiteral("Installazione Java fallita"));
  return false;
}

Outcome ReadLauncherCommand(const QString& engineFolder, QString* command) {
  command->clear();
  // The first of these files that exists settles the search, even if its first line is empty. When
  // none exists, the result is success with an empty command.
  for (const char* name : {"gerico.bat", "gerinv.bat", "lanciainvisibile.bat"}) {
    const QString path = InFolder(engineFolder, QLatin1String(name));
    if (!QFileInfo::exists(path)) continue;
    bool read = false;
    const QStringList lines = FileLines(path, &read);
    const QString first = lines.isEmpty() ? QString() : lines.first();
    if (HasControlBytes(first)) return DamagedLine(path, 1);
    QString text = first;
    // The batch placeholders are dropped because the caller passes its arguments separately: "java
    // -cp . X %1 %2" becomes "java -cp . X".
    for (const char* p : {"%1", "%2", "%3"}) text.remove(QLatin1String(p));
    *command = text.trimmed();
    return Outcome::Success();
  }
  return Outcome::Success();
}

Outcome RemoveFromStudiArchive(const QString& engineFolder, const QString& taxCode, const QString& year, int number,
                               const QString& activity) {
  const QString folder = InFolder(engineFolder, QStringLiteral("archivi"));
  const QString archive = InFolder(folder, QStringLiteral("studi.txt"));
  return CleanArchive(
      folder, QStringLiteral("studi"),
      [&](const QStringList& f, int line, bool* matches) {
        auto field = [&f](int i) { return i < f.size() ? f[i] : QString(); };
        *matches = false;
        // The number is parsed only for rows whose three texts match, so an unreadable number
        // elsewhere does not stop the run. With tax code ABC, activity 12, year 2008 and number 1,
        // the row "D7*x*ABC*12*01*2008" matches, since 01 is compared as a number, and D7.txt is
        // deleted with it.
        if (!SameText(field(2), taxCode) || !SameText(field(5), year) || !SameText(field(3), activity))
          return Outcome::Success();
        bool ok = false;
        const int n = field(4).trimmed().toInt(&ok);
        if (!ok) return DamagedLine(archive, line);
        *matches = n == number;
        return Outcome::Success();
      },
      {0});
}

// Rows are matched on their first two fields, and the size test protects the direct access to the
// second. Up to three data files go with the row, named in fields 12, 13 and 16 counted from zero.
Outcome RemoveFromYearArchive(const QString& engineFolder, const QString& taxCode, const QString& year) {
  const QString folder = InFolder(engineFolder, QStringLiteral("archivias"));
  return CleanArchive(
      folder, QStringLiteral("anno"),
      [&](const QStringList& f, int, bool* matches) {
        *matches = f.size() > 1 && SameText(f[0], taxCode) && SameText(f[1], year);
        return Outcome::Success();
      },
      {12, 13, 16});
}

Outcome FindDueUpdate(const QString& engine, const LinkRun& run, QString* installer) {
  installer->clear();
  bool read = false;
  const QString patchFile = InFolder(engine, QStringLiteral("VerPatch.txt"));
  const QStringList patchLines = FileLines(patchFile, &read);
  QString level;
  // The installed level is the first line of VerPatch.txt that is not blank; without one, no
  // update is reported.
  for (int i = 0; i < patchLines.size() && level.isEmpty(); ++i) {
    if (HasControlBytes(patchLines[i])) return DamagedLine(patchFile, i + 1);
    level = patchLines[i].trimmed();
  }
  const QString list = InFolder(run.programFolder, QStringLiteral("AGGGERI") + run.modelYear + QStringLiteral(".INI"));
  if (level.isEmpty() || !QFileInfo::exists(list)) return Outcome::Success();
  const QStringList lines = FileLines(list, &read);
  QString update;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1Char(';'))) continue;
    if (HasControlBytes(lines[i]) || !line.contains(QLatin1Char('='))) return DamagedLine(list, i + 1);
    // The first entry for the level wins, yet the loop runs on so that damage in later lines is
    // still found. With level 1.02, the line "1.02=Upd.exe" gives Upd.exe; everything after the
    // first equals sign belongs to the name.
    if (update.isEmpty() && line.section(QLatin1Char('='), 0, 0).trimmed() == level)
      update = line.section(QLatin1Char('='), 1).trimmed();
  }
  if (update.isEmpty() || !IsPlainFileName(update)) return Outcome::Success();
  const QString path = InFolder(run.programFolder, update);
  // An update whose file is not in the program folder leaves installer empty, which the caller
  // takes as nothing due.
  if (QFileInfo::exists(path)) *installer = path;
  return Outcome::Success();
}

// An empty name passes this test, so callers check for that themselves. Two dots in a row are
// refused anywhere, even in "a..b".
bool IsPlainFileName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) &&
         !name.contains(QLatin1Char(':'));
}

}  // namespace crv
