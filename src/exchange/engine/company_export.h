#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"
#include "exchange/engine/company_export_file.h"

namespace crv {

class TMAdoConnection;

// The export of one company as one file (the company menu's "Esporta
// ditta" and the dashboard's "Copia"). The window asks for the destination
// and shows the messages; this side reads the company, checks each chosen
// destination and writes the file.

// What the export keeps of the company's DITTE row.
struct CompanyRow {
  QString COD, DES, GRUPPO;
  int TIPOCONT = 0;
  int OKARCSTD = 0;
};

// Reads the DITTE row; "Codice ditta <code> inesistente" when there is none.
Outcome ReadCompanyRow(TMAdoConnection& global, const QString& code, CompanyRow* row);

// The INFODITTA row of an export of that company, written now by the
// operator from the source database.
CompanyExportInfo ExportInfoFor(const CompanyRow& row, const QString& operatorCode, const QString& programKind,
                                const QDateTime& now, const QString& source);

// The refusals of a chosen destination, in the order they are shown; all
// three checks run every time. Paths are compared in their canonical form
// (links and ".." resolved) and without regard to letter case.
struct DestinationCheck {
  QStringList refusals;
  // The destination was inside the data folder: the dialog starts again
  // from the export folder.
  bool backToExportFolder = false;
  bool Accepted() const { return refusals.isEmpty(); }
};
DestinationCheck CheckExportDestination(const QString& chosen, const QString& source, const QString& dataFolder);

// "C:\EXPORTCORVELA" as this installation maps drive C (by default
// EXPORTCORVELA in the operator's home folder), created when missing. Empty
// with the mapper's refusal when the drive is not configured.
QString ExportFolder(QString* refusal = nullptr);

// The steps of the writer, for tests that make one of them fail.
enum class ExportStep { Snapshot, Info, Check, Replace };
using ExportStepFault = std::function<bool(ExportStep)>;  // true: the step fails

// Writes the export: a consistent snapshot of the source (copied a few
// pages per read transaction, so that other workstations post meanwhile;
// a commit of theirs starts the copy again, and after a few restarts the
// rest is copied in one read transaction) into a temporary file
// beside the destination, INFODITTA added, the integrity and the one row
// checked, and only then the destination replaced. A failure removes only
// the temporary file, so an earlier export at that path survives.
Outcome WriteCompanyExport(const QString& source, const QString& destination, const CompanyExportInfo& info,
                           const ExportStepFault& fault = {});

}  // namespace crv
