#include "data/schema/update_hooks.h"

#include <memory>

#include "common/instalments.h"
#include "common/progress.h"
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
  env.cancelWait = [] { return ProgressIsOpen() && ProgressInterrupted(); };
  env.progressIsOpen = [] { return ProgressIsOpen(); };
  env.progressOpen = [](const QString& title, int total) { ProgressOpen(title, total); };
  env.progressAddTotal = [](const QString& title, int amount) { ProgressAddTotal(title, amount); };
  env.progressStep = [] { ProgressStep(); };
  env.progressClose = [] { ProgressClose(); };
  env.instalmentClassOfPaymentType = [](int type) { return InstalmentClassOfPaymentType(type); };
  env.operatorCode = operatorCode;
  env.companyCode = companyCode;
  return env;
}

void InstallSchemaUpdateHooks(TDataControl& dc, std::function<QString()> currentCompanyCode,
                              UpdateNotices notices) {
  auto session = std::make_shared<SchemaSession>();
  session->SetConnection(kAliasCompany, &dc.DBDitta);
  session->SetConnection(kAliasGlobal, &dc.DBGlobal);
  session->SetConnection(kAliasTables, &dc.DBTabelle);
  session->SetConnection(kAliasRegistry, &dc.DBPennark);
  CompanyUpdateHook = [session, currentCompanyCode, notices](bool& changed, QString& version) {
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
