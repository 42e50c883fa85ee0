#pragma once
#include <QString>

namespace crv {

// The company locks as a window meets them (data/company_lock.h): what they
// released of stations that are gone is told to the operator at once.

// LockCompany; a refusal stays silent, the caller says what it needs.
bool LockCompanyTelling(const QString& operatorCode, const QString& companyCode);
// CheckCompanyLock with its refusal shown; true when the company may open.
bool CheckCompanyLockShown(const QString& operatorCode, const QString& companyCode);

}  // namespace crv
