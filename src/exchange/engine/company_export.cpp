/*
 * Exports one company database as a single file and decides whether a chosen destination may
 * receive it. ReadCompanyRow and ExportInfoFor prepare the row that describes the company;
 * WriteCompanyExport copies the source into a temporary file, adds that row, reads the result back
 * and renames it over the destination. The writer does not repeat the checks of
 * CheckExportDestination, so a caller runs those first. Problems come back as an Outcome or as a
 * list of refusals, worded for the operator.
 */
#include "exchange/engine/company_export.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/stepped_snapshot.h"
#include "exchange/engine/company_export_file.h"
#include "platform/drive_paths.h"
#include "platform/closed_files.h"

namespace crv {

namespace {

// The canonical form of a path whose last parts may not exist yet: the
// deepest existing folder resolved, the rest appended.
QString CanonicalOf(const QString& path) {
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList rest;
  // Walks up to the first path that exists, keeping the missing parts in order: with only /dati
  // present, /dati/nuova/KV-0001.MDB ends with existing at /dati and rest holding nuova,
  // KV-0001.MDB.
  while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
    const int slash = existing.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) break;
    rest.prepend(existing.mid(slash + 1));
    // A slash at position 0 means the parent is the root, which left(0) would turn into an empty
    // string.
    existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
  }
  QString canonical = QFileInfo(existing).canonicalFilePath();
  // Qt returns an empty canonical path for one that does not exist; the cleaned path then stands
  // in for it.
  if (canonical.isEmpty()) canonical = existing;
  for (const QString& part : rest) canonical = QDir(canonical).filePath(part);
  return QDir::cleanPath(canonical);
}

bool SamePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool Inside(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  // The folder itself counts as inside. The closing slash keeps a sibling out: /dati2/x does not
  // start with /dati/.
  return SamePath(path, folder) || path.startsWith(folder.endsWith('/') ? folder : folder + '/', Qt::CaseInsensitive);
}


Outcome Failed(const char* step, const QString& why) {
  return Outcome::Failure(QString::fromUtf8(step) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

}  // namespace

Outcome ReadCompanyRow(TMAdoConnection& global, const QString& code, CompanyRow* row) {
  QList<QVariantList> rows;
  global.Select(QStringLiteral("SELECT COD, DES, TIPOCONT, OKARCSTD, GRUPPO FROM DITTE WHERE COD = ?"), {code},
                &rows);
  if (rows.isEmpty()) return Outcome::Failure(QStringLiteral("Codice ditta ") + code + QStringLiteral(" inesistente"));
  // The fields below follow the order of CompanyRow, not of the SELECT: GRUPPO, column 4, comes
  // before the two integers.
  const QVariantList& r = rows[0];
  *row = CompanyRow{r[0].toString(), r[1].toString(), r[4].toString(), r[2].toInt(), r[3].toInt()};
  return Outcome::Success();
}

CompanyExportInfo ExportInfoFor(const CompanyRow& row, const QString& operatorCode, const QString& programKind,
                                const QDateTime& now, const QString& source) {
  CompanyExportInfo info;
  info.COD = row.COD;
  info.DES = row.DES;
  info.TIPOCONT = row.TIPOCONT;
  info.OKARCSTD = row.OKARCSTD;
  info.GRUPPO = row.GRUPPO;
  info.DATEXP = now;
  info.CODOP = operatorCode;
  // Taken from the file's modification time when this runs, not when the snapshot is made.
  info.DATORIG = QFileInfo(source).lastModified();
  SetWriterKind(&info, programKind);
  return info;
}

DestinationCheck CheckExportDestination(const QString& chosen, const QString& source, const QString& dataFolder) {
  DestinationCheck check;
  // The canonical form serves the two location checks; the name check below uses the path as
  // chosen, so a link is judged by its own name.
  const QString destination = CanonicalOf(chosen);
  // The file keeps the company database's name (KV-<code>.MDB): the
  // import reads the company from it.
  if (!SamePath(QFileInfo(chosen).fileName(), QFileInfo(source).fileName()))
    check.refusals << QStringLiteral("Non è possibile cambiare il nome al file destinazione");
  if (Inside(destination, CanonicalOf(dataFolder))) {
    check.refusals << QStringLiteral("Non è possibile esportare nelle cartelle dati della procedura");
    check.backToExportFolder = true;
  }
  if (SamePath(destination, CanonicalOf(source)))
    check.refusals << QStringLiteral("Selezionare una destinazione diversa da quella della ditta scelta");
  return check;
}

QString ExportFolder(QString* refusal) {
  const QString folder = MapDrivePath(QStringLiteral("C:\\EXPORTCORVELA"), InstallationSettingsFile(), refusal);
  if (!folder.isEmpty()) QDir().mkpath(folder);
  return folder;
}

Outcome WriteCompanyExport(const QString& source, const QString& destination, const CompanyExportInfo& info,
                           const ExportStepFault& fault) {
  // An empty fault function makes this false for each step, so an ordinary run takes only the real
  // failures.
  auto failing = [&](ExportStep step) { return fault && fault(step); };
  // The temporary file goes into the destination's own folder so that the final rename stays on
  // one file system and needs no copy.
  const QString folder = QFileInfo(destination).absolutePath();
  if (!EnsureFolder(folder)) return Failed("cartella di destinazione non disponibile", folder);
  QString temporary;
  {
    QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral(".") + QFileInfo(destination).fileName() +
                                                 QStringLiteral("-XXXXXX.part")));
    // The file must outlive this object, which only reserves a unique name; from the end of the
    // block the Cleanup below is responsible for it.
    reserve.setAutoRemove(false);
    if (!reserve.open()) return Failed("file temporaneo non creabile", reserve.errorString());
    temporary = reserve.fileName();
    // A temporary file is private; the export is the office's.
    ShareWithGroup(temporary);
  }
  // Whatever fails from here removes the temporary file only.
  struct Cleanup {
    // Declared before the connections of the later blocks, so on an early return those are
    // destroyed first and the file is removed after them.
    QString path;
    bool keep = false;
    ~Cleanup() {
      if (!keep) RemoveDatabaseFile(path);
    }
  } cleanup{temporary};

  {
    TMAdoConnection db;
    // The wait applies to the opening's own statements too: another
    // workstation committing a posting must not make the open fail.
    db.SetBusyTimeout(30000);
    if (failing(ExportStep::Snapshot) || !db.Open(source))
      return Failed("lettura della ditta non riuscita", db.LastError());
    // A consistent copy that leaves the company to the other workstations
    // between its steps.
    if (Outcome r = CopyDatabaseInSteps(db, temporary); !r) return Failed("copia della ditta non riuscita", r.Message());
  }
  {
    TMAdoConnection db;
    if (failing(ExportStep::Info) || !db.Open(temporary)) return Failed("file esportato non apribile", db.LastError());
    if (Outcome r = AddCompanyExportInfo(db, info); !r) return Failed("tabella INFODITTA non scritta", r.Message());
  }
  {
    TMAdoConnection db;
    if (failing(ExportStep::Check) || !db.Open(temporary))
      return Failed("file esportato non controllabile", db.LastError());
    // Only the outcome matters: the values read back are dropped, and a file the import's reader
    // would refuse never reaches the destination.
    CompanyExportInfo read;
    if (Outcome r = ReadCompanyExportInfo(db, &read); !r) return Failed("file esportato non valido", r.Message());
  }
  // With an error_code the rename reports instead of throwing, and it replaces an earlier export
  // of that name in one step.
  std::error_code error;
  if (!failing(ExportStep::Replace))
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(destination).toStdString(),
                            error);
  else
    error = std::make_error_code(std::errc::io_error);
  if (error) return Failed("file di destinazione non sostituibile", QString::fromStdString(error.message()));
  // The temporary name no longer exists after the rename; every return before this line leaves
  // keep false and so removes the file.
  cleanup.keep = true;
  return Outcome::Success();
}

}  // namespace crv
