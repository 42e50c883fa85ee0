/*
 * Runs the import in one blocking call: opens the foreign database, shows the progress window,
 * lets the engine drive it through three callbacks, then shows the report or the failure. The
 * callbacks hold a reference to the local form, which outlives the import call.
 */
#include "exchange/windows/teamsystem_import_window.h"

#include <QProgressBar>

#include "data/ado_connection.h"
#include "exchange/engine/foreign_database.h"
#include "exchange/engine/teamsystem_import.h"
#include "exchange/windows/registry_run_form.h"
#include "framework/operator_boxes.h"

namespace crv {

void RunTeamSystemImport(const QString& contaPath, TMAdoConnection& global, TMAdoConnection& registry,
                         TMAdoConnection& tables, const QString& operatorCode) {
  QString error;
  std::unique_ptr<ForeignDatabase> foreign = OpenForeignDatabase(contaPath, &error);
  if (!foreign) {
    ShowErrorBox(error);
    return;
  }
  TRegistryRunForm form(QStringLiteral(" Importa dati anagrafici da TeamSystem"), true);
  form.setObjectName("WinImportAnaTeam");
  TeamSystemProgress progress;
  progress.company = [&form](int done, int total, const QString& code, const QString& name) {
    // A call with an empty code fills the company bar and leaves the last company's texts
    // standing.
    if (code.isEmpty())
      form.ProgressMain->setValue(form.ProgressMain->maximum());
    else
      form.ShowCompany(code, name, done, total);
    form.ProgressSub->setValue(0);
  };
  progress.subjectHeading = [&form](const QString& heading) { form.ShowSubjectHeading(heading); };
  progress.subject = [&form](int done, int total, const QString& code, const QString& name) {
    form.ShowSubject(code, name, done, total);
  };
  form.SetBusy(true);
  form.show();
  TeamSystemReport report;
  const Outcome r = ImportTeamSystemRegistries(*foreign, global, registry, tables, operatorCode, &report, progress);
  // Busy is cleared before close(), which the form would otherwise ignore.
  form.SetBusy(false);
  form.close();
  ShowErrorBox(r ? report.Message() : r.Message(), r ? 1 : 0);
}

}  // namespace crv
