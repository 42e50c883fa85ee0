/*
 * Brings the common registry to the program's schema version, then imports the companies'
 * registries into it while a form shows the progress. Both steps reach the databases through one
 * session, by alias, so the three connections are registered before either starts. A version that
 * falls short stops the run before any conversion.
 */
#include "exchange/windows/registry_conversion_window.h"

#include <QProgressBar>

#include <exception>

#include "data/ado_connection.h"
#include "data/schema/registry_import.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/update_protocol.h"
#include "data/schema/structure_routines.h"
#include "exchange/windows/registry_run_form.h"
#include "framework/operator_boxes.h"

namespace crv {

void RunRegistryConversion(TMAdoConnection& global, TMAdoConnection& registry, TMAdoConnection& tables,
                           const QString& operatorCode) {
  SchemaSession session;
  session.SetConnection(QString::fromLatin1(kAliasGlobal), &global);
  session.SetConnection(QString::fromLatin1(kAliasRegistry), &registry);
  session.SetConnection(QString::fromLatin1(kAliasTables), &tables);
  // The registry has just been replaced by its empty copy, which may be
  // older than the program: it is brought to the current version first.
  TDataUpdateAnagra update(session);
  const QString version =
      UpdateDatabaseVersion(registry, [&update](bool& changed, QString& v) { update.UpdateDatabase(changed, v); });
  if (version != QLatin1String(RegistrySchemaVersion)) {
    ShowErrorBox(QStringLiteral("Anagrafica comune ferma alla versione ") + version);
    return;
  }
  TWinConvAnaCorvela conversion(session);
  conversion.operatorCode = operatorCode;
  TRegistryRunForm form(QStringLiteral(" Conversione anagrafica in corso"), false);
  form.setObjectName("WinConvAnaCorvela");
  // An empty code is taken as the end of the run and fills the bar; otherwise the company and its
  // position are shown.
  conversion.onCompany = [&form](int done, int total, const QString& code, const QString& name) {
    if (code.isEmpty())
      form.ProgressMain->setValue(form.ProgressMain->maximum());
    else
      form.ShowCompany(code, name, done, total);
  };
  form.SetBusy(true);
  form.show();
  QString failure;
  try {
    conversion.ImportCompanyRegistries();
  } catch (const std::exception& e) {
    // The exception is held as text, so the form is released and closed on failure too, and the
    // message appears only afterwards.
    failure = QString::fromUtf8(e.what());
  }
  form.SetBusy(false);
  form.close();
  if (!failure.isEmpty()) ShowErrorBox(failure);
}

}  // namespace crv
