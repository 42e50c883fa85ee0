#pragma once
#include <QDateTime>
#include <QString>

namespace crv {

class TMemDataSet;

// The logged-in operator's recently opened companies, newest first:
// CODDITTA, DES (from DITTE), DATACC. The main window's list shows it: it
// holds the latest kRecentCompaniesShown, however long the history.
TMemDataSet& RecentCompaniesList();
inline constexpr int kRecentCompaniesShown = 15;

// Records that the operator opened the company now (LASDITTE), firing
// first the data module's first-access-of-the-day events, then refreshes
// RecentCompaniesList. Every station serialises this through the named
// lock "STARTCONTROL" in the program folder. True when the LASDITTE row
// was written.
bool RecordCompanyAccess(const QString& operatorCode, const QString& companyCode);

// Fills RecentCompaniesList for the operator (once per company opening);
// false when the query failed.
bool LoadRecentCompanies(const QString& operatorCode);

}  // namespace crv
