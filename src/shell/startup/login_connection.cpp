/*
 * Registers the operator first and checks the company's lock second, so a refusal at the question
 * has a registration to undo.
 */
#include "shell/startup/login_connection.h"

#include "data/company_lock.h"
#include "data/user_lock.h"
#include "framework/company_lock_shown.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"

namespace crv {

bool ConnectLoginOperator(const QString& operatorCode, const QString& companyCode) {
  if (!ShowOnFailure(ConnectUser(operatorCode, companyCode))) return false;
  if (CheckCompanyLockShown(operatorCode, companyCode)) return true;
  if (!AskConfirmation(
          QStringLiteral("Se nessun utente è connesso alla ditta scelta forza l'accesso?"))) {
    DisconnectUser(operatorCode);
    return false;
  }
  Notices released;
  // The result is ignored on purpose: after a Yes the log-in continues whatever this finds, and
  // only the notices matter.
  CheckCompanyLock(operatorCode, companyCode, &released);
  ShowNotices(released);
  return true;
}

}  // namespace crv
