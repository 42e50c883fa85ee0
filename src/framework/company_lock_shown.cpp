/*
 * Wraps the company lock calls so that the notices about released locks are shown before the
 * result is handled, whether or not the lock was obtained.
 */
#include "framework/company_lock_shown.h"

#include "data/company_lock.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"

namespace crv {

bool LockCompanyTelling(const QString& operatorCode, const QString& companyCode) {
  Notices released;
  const bool locked = LockCompany(operatorCode, companyCode, &released);
  ShowNotices(released);
  return locked;
}

bool CheckCompanyLockShown(const QString& operatorCode, const QString& companyCode) {
  Notices released;
  const Outcome r = CheckCompanyLock(operatorCode, companyCode, &released);
  ShowNotices(released);
  return ShowOnFailure(r);
}

}  // namespace crv
