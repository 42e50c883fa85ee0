#include "shell/startup/login_connection.h"

#include <QFile>

#include "framework/operator_boxes.h"
#include "data/company_lock.h"
#include "data/lock_ini.h"
#include "data/named_lock.h"
#include "data/user_lock.h"
#include "framework/outcome_box.h"
#include "platform/held_file.h"

namespace crv {

namespace {
// The company guard is held for a few file operations by whoever has it.
constexpr int kGuardAttempts = 40;
constexpr int kGuardPauseMs = 50;
}  // namespace

bool IsOperatorConnected(const QString& operatorCode) {
  // The session lock is ACTIVEUSER<operator>.lck in the program folder.
  HeldFile probe;
  if (!probe.Open(NamedLockFile(QStringLiteral("USER") + operatorCode, false))) return true;
  probe.CloseAndRemove();
  return false;
}

bool RemoveStaleCompanyLock(const QString& companyCode) {
  const QString path = CompanyLockFile(companyCode);
  if (!QFile::exists(path)) return true;
  HeldFile guard;
  const QString guardName = CompanyGuardLockName(companyCode);
  if (!WaitForNamedLock(guardName, guard, false, kGuardAttempts, kGuardPauseMs)) return false;
  QStringList holder;
  bool removed = false;
  if (ReadConnectKeys(path, {QStringLiteral("CODUSER")}, holder) && !IsOperatorConnected(holder[0]))
    removed = QFile::remove(path);
  ReleaseNamedLock(guardName, guard, false);
  return removed || !QFile::exists(path);
}

bool ConnectLoginOperator(const QString& operatorCode, const QString& companyCode) {
  if (!ShowOnFailure(ConnectUser(operatorCode, companyCode))) return false;
  if (ShowOnFailure(CheckCompanyLock(operatorCode, companyCode))) return true;
  if (!AskConfirmation(
          QStringLiteral("Se nessun utente è connesso alla ditta scelta forza l'accesso?"))) {
    DisconnectUser(operatorCode);
    return false;
  }
  RemoveStaleCompanyLock(companyCode);
  return true;
}

}  // namespace crv
