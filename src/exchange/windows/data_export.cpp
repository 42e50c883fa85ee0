/*
 * Exports a company's database to a file the operator picks and imports one back, reporting each
 * result in a box. Export reads the company's row, repeats the save dialog until a destination is
 * accepted or the dialog cancelled, then writes the copy with its information. Import passes one
 * CompanyImport through reading, checking and installing, each step run only if the one before
 * succeeded. The program kind decides the file filters and is passed to both engines.
 */
#include "exchange/windows/data_export.h"

#include <QFileInfo>

#include "data/failure_reason.h"
#include "common/clock.h"
#include "common/company_paths.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/program_identity.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "exchange/engine/company_export.h"
#include "exchange/engine/company_import.h"
#include "platform/paths.h"

namespace crv {

// A null chooser means the real dialogs and an empty kind the program's own, so a caller can
// replace either one alone.
TDataExport::TDataExport(TMAdoConnection& global, std::unique_ptr<CompanyFileChooser> chooser, QString programKind)
    : global_(global),
      chooser_(chooser ? std::move(chooser) : std::make_unique<DialogCompanyFileChooser>()),
      programKind_(programKind.isEmpty() ? QString::fromLatin1(ProgramKind) : std::move(programKind)) {
  SelImportFilter = QStringLiteral("file dati CorvelaQv|KV-*.mdb|file dati Sulvaro|RW-*.mdb|cartella");
  SelExportFilter = QStringLiteral("Data CorvelaQv|KV-*.mdb");
}

TDataExport::~TDataExport() = default;

void TDataExport::DataModuleCreate(const std::function<void()>& splashStep) {
  // This kind lists the RW files first, making them the dialog's initial filter, and its export
  // offers the same choices as its import.
  if (programKind_ == QLatin1String("VIVURA")) {
    SelImportFilter = QStringLiteral("file dati Sulvaro|RW-*.mdb|file dati CorvelaQv|KV-*.mdb|cartella");
    SelExportFilter = SelImportFilter;
  }
  if (splashStep) splashStep();
}

bool TDataExport::ExportDitta(const QString& companyCode) {
  CompanyRow row;
  if (Outcome r = ReadCompanyRow(global_, companyCode, &row); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  const QString source = ResolvePath(GetCompanyDatabasePath(companyCode));
  const QString name = GetCompanyDatabaseName(companyCode);
  QString destination;
  if (QFileInfo::exists(source)) {
    QString refusal;
    const QString exportFolder = ExportFolder(&refusal);
    // A refusal is shown but does not end the export: the dialog still opens, and with an empty
    // folder it starts from the last one used.
    if (!refusal.isEmpty()) ShowErrorBox(refusal);
    QString startFolder = exportFolder;
    for (;;) {
      const QString chosen = chooser_->ChooseExportFile(startFolder, name, SelExportFilter);
      if (chosen.isEmpty()) break;
      startFolder.clear();  // the next showing opens where the operator was
      // Checked against the source path and the data folder before anything is written; a refused
      // choice shows its messages and the dialog opens again.
      const DestinationCheck check = CheckExportDestination(chosen, source, DataFolder);
      for (const QString& message : check.refusals) ShowErrorBox(message);
      if (check.backToExportFolder) startFolder = exportFolder;
      if (check.Accepted()) {
        destination = chosen;
        break;
      }
    }
  } else {
    ShowErrorBox(QStringLiteral("La ditta scelta è vuota"));
  }

  // Starts as a failure, so that a cancelled dialog or a missing company file, which leave
  // destination empty, end in the "Copia non riuscita" box and false.
  Outcome written = Outcome::Failure(QString());
  ProgressOpen(QStringLiteral("Esportazione ditta in corso"), 1);
  if (!destination.isEmpty())
    written = WriteCompanyExport(source, destination, ExportInfoFor(row, OperatorCode, programKind_, Now(), source));
  ProgressClose();
  if (!written) {
    ShowErrorBox(FailureWithReason(QStringLiteral("Copia non riuscita"), written, QStringLiteral("\n")));
    return false;
  }
  ShowErrorBox(QStringLiteral("Copia effettuata con successo"), 1);
  return true;
}

bool TDataExport::ImportDitta() {
  const QString chosen = chooser_->ChooseImportFile(SelImportFilter);
  // Cancelling here ends quietly, with no box.
  if (chosen.isEmpty()) return false;
  CompanyImport import(programKind_);
  Outcome r = import.Read(chosen);
  // Install, the step given the global database, is reached only when both Read and Check succeed;
  // otherwise r keeps the first failure for the box below.
  if (r) r = import.Check();
  if (r) {
    ProgressOpen(QStringLiteral("Importazione ditta in corso"), 1);
    r = import.Install(global_);
    ProgressClose();
  }
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  ShowErrorBox(QStringLiteral("Importazione effettuata con successo"), 1);
  return true;
}

}  // namespace crv
