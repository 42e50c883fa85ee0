#pragma once
#include <QList>

#include "shell/mainform/main_form_services.h"

namespace crv {

// The company side of the main window's services: opening a company,
// the recently used companies, the company-code dialog, the input box and
// the docked list the company choice opens.
void InstallCompanyServices();

// RecentCompaniesList as the main window shows it, newest first.
QList<RecentCompany> RecentCompaniesForDisplay();

}  // namespace crv
