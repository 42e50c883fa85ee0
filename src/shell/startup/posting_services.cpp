/*
 * Connects the ledger engine to the shared MainServices() table, so the main window reaches it
 * through plain function entries. Opening and closing the tables work on the module passed in, by
 * reference, so the module must outlive those two entries. The other entries build a fresh context
 * of the current company on each call and so follow a change of company without being installed
 * again. Entries that need a company test for it first and otherwise do nothing or answer false.
 */
#include "shell/startup/posting_services.h"

#include "books/account_keys.h"
#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/vat_period_status.h"
#include "ledger/engine/vat_registers.h"
#include "ledger/windows/maintenance_frame.h"
#include "shell/mainform/main_form_services.h"

namespace crv {
namespace {

bool CompanyOpen() { return CurrentCompanyOpen(); }

// The three registers share one index in both arrays: 0 purchases, 1 sales, 2 takings. Changing
// the order here would show one register's state under another's name.
void CopyStatus(const TStatusPeriodoIva& from, VatPeriodStatus& to) {
  to.periodText = from.periodName;
  to.registerState[0] = from.purchasesState;
  to.registerState[1] = from.salesState;
  to.registerState[2] = from.takingsState;
  to.registerChecked[0] = from.purchasesReady;
  to.registerChecked[1] = from.salesReady;
  to.registerChecked[2] = from.takingsReady;
  to.signText = from.mark;
  to.totalText = from.balanceText;
  to.statusText = from.stateText;
  to.consolidated = from.consolidated;
  to.note = from.note;
  to.f24Reference = from.f24Code;
}

}  // namespace

void InstallPostingServices(TDataCorvela& module) {
  MainFormServices& s = MainServices();
  s.OpenPostingTables = [&module](bool onDemand) {
    // The flag is only ever switched on here: a later call with onDemand false leaves the module
    // as an earlier call set it.
    if (onDemand) module.OpenTablesOnDemand = true;
    const Outcome opened = module.OpenTables();
    // The message is shown here, so the caller needs only the true or false result.
    if (!opened) ShowErrorBox(opened.Message());
    return bool(opened);
  };
  s.ClosePostingTables = [&module] { return bool(module.CloseTables()); };
  module.BeforeTableOpen = &ControlOpenTable;
  s.RecalculateBalances = [] {
    // Tested before the context is made, because CurrentCompanyContext describes the open company.
    // The entries below follow the same order.
    if (!CompanyOpen()) return;
    CompanyContext company = CurrentCompanyContext();
    RecalculateBalances(company);
  };
  s.RebuildAccountDescriptions = [] {
    if (!CompanyOpen()) return;
    CompanyContext company = CurrentCompanyContext();
    RebuildAccountDescriptions(company);
  };
  s.RecalculateSelfInvoiceInfo = [] {
    if (!CompanyOpen()) return;
    CompanyContext company = CurrentCompanyContext();
    RecalculateSelfInvoiceInfo(company);
  };
  s.RecalculateDepreciationFunds = [](const QString& asset) {
    if (!CompanyOpen()) return false;
    CompanyContext company = CurrentCompanyContext();
    return RecalculateDepreciationFunds(company, asset);
  };
  s.ChangeFiscalYear = [](int newYear) {
    if (!CompanyOpen()) return;
    CompanyContext company = CurrentCompanyContext();
    ChangeFiscalYear(company, newYear);
  };
  s.LastChosenAccount = [] { return LastAccountCode; };
  s.IsVatDocumentOfRegister = [](const QString& iddoc, const QString& registerKind) {
    if (!CompanyOpen()) return false;
    CompanyContext company = CurrentCompanyContext();
    // The document id arrives as text. Spaces around it are dropped, and a text that is not a
    // number becomes 0, so " 125 " looks up 125 and "abc" looks up 0.
    return IsVatDocumentOfRegister(company, iddoc.trimmed().toLongLong(), registerKind);
  };
  s.IsQuarterlyVatYear = [](const QString& year) {
    return CompanyOpen() && IsQuarterlyVatYear(CurrentCompanyContext(), year);
  };
  s.LoadVatPeriodStatus = [](const QString& year, int period, VatPeriodStatus& status) {
    if (!CompanyOpen()) return false;
    CompanyContext company = CurrentCompanyContext();
    TStatusPeriodoIva loaded;
    const Outcome r = LoadVatPeriodStatus(company, year, period, loaded);
    // Copied even when the load fails, so status then holds whatever loaded contains; the caller
    // must go by the returned value.
    CopyStatus(loaded, status);
    return bool(r);
  };
  s.LastConsolidatedVatPeriod = [](QString& year, int& period) {
    // Both results are reset first, so with no company open the caller gets an empty year and
    // period 0. When no period is found the year is emptied again, which makes the empty year the
    // sign to test, not the period.
    year.clear();
    period = 0;
    if (!CompanyOpen()) return;
    CompanyContext company = CurrentCompanyContext();
    if (!FirstOpenVatPeriod(company, &year, &period)) year.clear();
  };
}

void RemovePostingServices() {
  MainFormServices& s = MainServices();
  s.OpenPostingTables = nullptr;
  s.ClosePostingTables = nullptr;
  s.LastChosenAccount = nullptr;
  s.IsQuarterlyVatYear = nullptr;
  s.LoadVatPeriodStatus = nullptr;
  s.LastConsolidatedVatPeriod = nullptr;
}

}  // namespace crv
