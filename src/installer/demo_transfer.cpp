/*
 * Builds a January export for one company and year: the selection is saved as parameters, the data
 * extracted, the run described and the transfer written. The first step that fails ends the work
 * with its Outcome. Nothing is rolled back, so the parameters file stays written even when the
 * extraction after it fails.
 */
#include "installer/demo_transfer.h"

#include <QDateTime>

#include "common/company_paths.h"
#include "common/folders.h"
#include "common/program_identity.h"
#include "data/ado_connection.h"
#include "data/installation_serial.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_template.h"

namespace crv {

Outcome ExportDemoTransfer(const QString& code, int year) {
  TMAdoConnection db;
  if (!db.Open(GetCompanyDatabasePath(code))) return Outcome::Failure(db.LastError());
  TransferSelection selection;
  selection.kind = 1;
  selection.fiscalYear = year;
  // The year is held twice, as a number in the selection and as text here; both come from the same
  // argument and must agree.
  selection.par.ANNO = QString::number(year);
  selection.par.SCELTA = 3;  // monthly: the next export proposes February
  selection.par.MESE = 1;
  selection.par.CheckFattAcq = selection.par.CheckFattVen = selection.par.CheckCorrisp =
      selection.par.CheckMOVPRIMA = true;
  // Kept as the selection dialog keeps the operator's choice.
  if (!WriteTrasfPar(TransferParametersFile(code), selection.par))
    return Outcome::Failure(QStringLiteral("File ") + TransferParametersFile(code) + QStringLiteral(" non scrivibile"));
  TransferExtract extract;
  if (Outcome r = ExtractTransfer(db, selection, &extract); !r) return r;
  const QString serial = EnsureInstallationSerial(InstallationSettingsFile());
  if (serial.isEmpty()) return Outcome::Failure(QStringLiteral("File config/installazione.ini non scrivibile"));
  TransferRun run;
  run.companyCode = code;
  run.companyFolder = GetCompanyFolder(code);
  run.companyDatabase = db.FileName();
  run.operatorCode = QStringLiteral("SYS");
  run.programKind = QString::fromLatin1(ProgramKind);
  run.templatePath = TransferTemplatePath();
  run.serial = serial;
  // The same path the selection was saved to above, so the run refers to parameters already on
  // disk.
  run.parametersFile = TransferParametersFile(code);
  run.note = QStringLiteral("Rettifiche di gennaio ") + QString::number(year);
  run.kind = selection.kind;
  // A fixed moment instead of the clock: year 2024 gives 10 February 2024, 17:30, whenever the
  // installer runs.
  run.now = QDateTime(QDate(year, 2, 10), QTime(17, 30));
  QString package;
  return WriteTransfer(db, run, extract, &package);
}

}  // namespace crv
