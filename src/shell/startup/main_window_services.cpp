/*
 * Fills the company entries of the shared MainServices() table with lambdas that capture nothing,
 * so they hold no object that could go before the table does. The dialogs they need are made on
 * each call.
 */
#include "shell/startup/main_window_services.h"

#include "data/mem_dataset.h"
#include "framework/lists/list_pickers.h"
#include "shell/company/company_access.h"
#include "shell/company/company_code_dialog.h"
#include "framework/input_box.h"
#include "shell/company/open_company.h"
#include "framework/medit_str.h"

namespace crv {

QList<RecentCompany> RecentCompaniesForDisplay() {
  QList<RecentCompany> out;
  // The list is shared, so this walk moves its cursor; it goes back to the first row afterwards.
  // If reading throws, the rows gathered so far are still returned.
  TMemDataSet& list = RecentCompaniesList();
  if (!list.Active()) return out;
  try {
    for (list.First(); !list.Eof(); list.Next())
      out.append({list.FieldByName("CODDITTA")->AsString(), list.FieldByName("DES")->AsString(),
                  list.FieldByName("DATACC")->AsDateTime()});
    list.First();
  } catch (const std::exception&) {
  }
  return out;
}

void InstallCompanyServices() {
  MainFormServices& s = MainServices();
  s.OpenCompany = [](const QString& code, const QString& year) { return OpenCompany(code, year); };
  s.RecentCompanies = [] { return RecentCompaniesForDisplay(); };
  s.CompanyCodeDialog = [](QString& code) {
    TWinSelDittaCod dialog;
    // A cancelled dialog leaves the caller's code as it was.
    if (!dialog.Execute()) return false;
    code = dialog.CODDITTA->Value();
    return true;
  };
  s.InputBox = [](const QString& caption, const QString& prompt, QString& value) {
    value = InputBox(caption, prompt, value);
    return true;
  };
  s.OpenDockedList = [](const QString& list, const QString& section, QWidget* dock) {
    return OpenList(list, section, dock, QVariant(), QString());
  };
}

}  // namespace crv
