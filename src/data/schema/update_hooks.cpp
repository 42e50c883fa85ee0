/*
 * Connects the schema updaters to the running program. One function fills an environment with the
 * program's locks, progress window and instalment rules. The other registers the four databases in
 * one session and installs three hooks, each of which builds its updater with a new environment
 * when it runs. The hooks share that session, and with it its pending lists and failures.
 */
#include "data/schema/update_hooks.h"

#include <memory>

#include "common/instalments.h"
#include "common/run_values.h"
#include "data/company_lock.h"
#include "data/data_control.h"
#include "data/named_lock.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"

namespace crv {

UpdateEnvironment ProgramUpdateEnvironment(const QString& operatorCode,
                                           const QString& companyCode, UpdateNotices notices) {
  UpdateEnvironment env;
  env.notices = std::move(notices);
  // Both lock functions must work on the same held file, and std::function copies what it
  // captures. The shared pointer keeps one handle for all copies of the environment.
  auto handle = std::make_shared<HeldFile>();
  env.tryAcquireNamedLock = [handle](const QString& name) {
    return AcquireNamedLock(name, *handle, false);
  };
  env.releaseNamedLock = [handle](const QString& name) {
    ReleaseNamedLock(name, *handle, false);
  };
  env.lockCompany = [](const QString& op, const QString& company) {
    return LockCompany(op, company);
  };
  env.unlockCompany = [](const QString& op, const QString& company) {
    UnlockCompany(op, company);
  };
  // The parameter has been moved from, so the callbacks are read from their new place.
  const UpdateNotices& shown = env.notices;
  // A wait can be cancelled only while the progress window is open. The callbacks are captured by
  // value because the environment is returned from here.
  if (shown.progressIsOpen && shown.progressInterrupted)
    env.cancelWait = [open = shown.progressIsOpen, stopped = shown.progressInterrupted] { return open() && stopped(); };
  // Callbacks the caller did not give leave the environment's own values in place.
  if (shown.progressIsOpen) env.progressIsOpen = shown.progressIsOpen;
  if (shown.progressOpen) env.progressOpen = shown.progressOpen;
  if (shown.progressAddTotal) env.progressAddTotal = shown.progressAddTotal;
  if (shown.progressStep) env.progressStep = shown.progressStep;
  if (shown.progressClose) env.progressClose = shown.progressClose;
  env.instalmentClassOfPaymentType = [](int type) { return InstalmentClassOfPaymentType(type); };
  env.operatorCode = operatorCode;
  env.companyCode = companyCode;
  return env;
}

void InstallSchemaUpdateHooks(TDataControl& dc, std::function<QString()> currentCompanyCode,
                              UpdateNotices notices) {
  // The hooks own the session together, so it outlives this call. It holds pointers to the
  // connections inside dc, which must therefore exist whenever a hook runs.
  auto session = std::make_shared<SchemaSession>();
  session->SetConnection(kAliasCompany, &dc.DBDitta);
  session->SetConnection(kAliasGlobal, &dc.DBGlobal);
  session->SetConnection(kAliasTables, &dc.DBTabelle);
  session->SetConnection(kAliasRegistry, &dc.DBPennark);
  CompanyUpdateHook = [session, currentCompanyCode, notices](bool& changed, QString& version) {
    // The operator and company are read at each run, not at installation, so a later change of
    // company is followed. Without a currentCompanyCode function the code is empty.
    TDataUpdateCo updater(*session, ProgramUpdateEnvironment(
                                        OperatorCode,
                                        currentCompanyCode ? currentCompanyCode() : QString(),
                                        notices));
    updater.UpdateDatabase(changed, version);
  };
  GlobalUpdateHook = [session, notices](bool& changed, QString& version) {
    TDataUpdateGlobal updater(*session, ProgramUpdateEnvironment(OperatorCode, QString(), notices));
    updater.UpdateDatabase(changed, version);
  };
  RegistryUpdateHook = [session, notices](bool& changed, QString& version) {
    TDataUpdateAnagra updater(*session, ProgramUpdateEnvironment(OperatorCode, QString(), notices));
    updater.UpdateDatabase(changed, version);
  };
}

}  // namespace crv
