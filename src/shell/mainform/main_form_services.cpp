/*
 * Supplies the main window's table of service calls with the entries filled from here: opening a
 * company, listing the recent ones, a few dialogs and the link to the tax-return package. The
 * table is one static object, built on the first call of MainServices, and every caller gets a
 * reference to that same object. Entries not set here stay empty until other code assigns them
 * through the reference, so callers test an entry before using it.
 */
#include "shell/mainform/main_form_services.h"

#include <QVariant>

#include "data/mem_dataset.h"
#include "framework/lists/list_pickers.h"
#include "framework/medit_str.h"
#include "shell/company/company_access.h"
#include "shell/company/company_code_dialog.h"
#include "framework/input_box.h"
#include "shell/company/open_company.h"
#include "books/fiscal_database.h"
#include "shell/fiscal_link/fiscal_link.h"
#include "common/run_values.h"
#include "books/company_values.h"
#include "common/program_identity.h"

namespace crv {

namespace {

QList<RecentCompany> ReadRecentCompanies() {
  QList<RecentCompany> list;
  TMemDataSet& rows = RecentCompaniesList();
  if (!rows.Active()) return list;
  rows.First();
  while (!rows.Eof()) {
    list << RecentCompany{rows.FieldValue("CODDITTA").toString().trimmed(), rows.FieldValue("DES").toString().trimmed(),
                          rows.FieldValue("DATACC").toDateTime()};
    rows.Next();
  }
  // The dataset is reached by reference and not owned here, so its cursor goes back to the first
  // row instead of staying at the end.
  rows.First();
  return list;
}

}  // namespace

MainFormServices& MainServices() {
  static MainFormServices services = [] {
    MainFormServices s;
    s.OpenDockedList = [](const QString& list, const QString& section, QWidget* dock) {
      return OpenList(list, section, dock, QVariant(QString()), QString());
    };
    s.OpenCompany = [](const QString& code, const QString& year) { return OpenCompany(code, year); };
    s.RecentCompanies = ReadRecentCompanies;
    s.InputBox = [](const QString& caption, const QString& prompt, QString& value) {
      value = InputBox(caption, prompt, QString());
      return true;
    };
    s.CompanyCodeDialog = [](QString& code) {
      TWinSelDittaCod dialog;
      if (!dialog.Execute()) return false;
      code = dialog.CODDITTA->Value();
      return true;
    };
    s.TaxReturnYear = [] { return QString::fromLatin1(ProgramYear); };
    s.LinkToFiscalProgram = [](const QString& module) {
      const TFiscalLinkCaller caller{OperatorCode, OperatorPassword, CurrentCompanyCode, CompanyDatabasePath};
      LinkToFiscalProgram(caller, QString::fromLatin1(ProgramYear), module, QString(), QString(), QString(), false);
    };
    // False means the package's database did not open, and linked is then left as it was. A code
    // without a match gives true with linked false, so a caller has to look at both.
    s.FindFiscalCompany = [](const QString& companyCode, bool& linked) {
      if (!OpenFiscalDatabase()) return false;
      linked = !FindFiscalCompany(companyCode).isEmpty();
      CloseFiscalDatabase();
      return true;
    };
    return s;
  }();
  return services;
}

}  // namespace crv
