/*
 * Connects the document entry windows, with their side dialogs, to the main window. The journal
 * also gets a set of functions for the tax package's F24 forms: open the package, choose a form,
 * read it, mark it as posted, show it. Showing a form passes from the journal's link to the hook
 * on TWinDlgCompter and from there to the main window's quadro viewer.
 */
#include "shell/startup/entry_registration.h"

#include "entry/windows/asset_side_dialogs_registration.h"
#include "entry/windows/document_preselection_dialog.h"
#include "entry/windows/due_date_dialogs_registration.h"
#include "entry/windows/intrastat_dialog_registration.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/purchase_invoices_window.h"
#include "entry/windows/sales_invoices_window.h"
#include "entry/windows/takings_window.h"
#include "entry/windows/tax_registers_window.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_side_dialogs.h"
#include "common/run_values.h"
#include "books/paracon.h"
#include "framework/lists/list_pickers.h"
#include "books/f24_package.h"
#include "books/fiscal_database.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"
#include "data/data_control.h"
#include "taxforms/windows/current_environment.h"
#include "taxlinks/engine/link_fisc.h"

namespace crv {
namespace {

// The journal lists the tax package's F24 forms in its database and reads
// and marks them through the tax-return link.
void RegisterJournalF24Link() {
  JournalF24Link& f24 = JournalF24();
  // A link object is built for each call, so it works with the tax environment and company current
  // at that moment.
  f24.MarkPosted = [](const QString& key, bool posted, const QDate& date) {
    return TLinkFisc(CurrentTaxFormEnvironment(), DataControl->DBFiscali)
        .MarkF24Posted(CurrentCompanyCode, key, posted, date);
  };
  f24.OpenPackage = [](QString* company) { return OpenF24Package(CurrentCompanyCode, company); };
  f24.ClosePackage = [] { CloseFiscalDatabase(); };
  f24.ChooseForm = [](const QString& company, const QString& caption, JournalF24Form* chosen) {
    LinkWhereParams.ClearParams();
    // The company is the list's first parameter. ClearParams comes before it so that values left
    // by an earlier list don't filter this one.
    LinkWhereParams.params[0] = company;
    if (!OpenListWindow(QStringLiteral("MODF24"), QStringLiteral("DEFAULT"), nullptr, caption, QString(), QString(),
                        QVariant(), QString()))
      return false;
    // The list leaves the chosen row's key in LookupKey, and the form's state is read from it. On
    // cancel or a failed read the function returns false and *chosen is not touched.
    F24FormState state;
    if (!ReadF24FormState(company, LookupKey, &state)) return false;
    *chosen = {state.IDKEY, state.FILENAME, state.NRREC, state.OKCONT, state.NOPAG, state.sent};
    return true;
  };
  f24.ReadForm = [](const QString& company, const JournalF24Form& form, TRecF24* read) {
    return TLinkFisc(CurrentTaxFormEnvironment(), DataControl->DBFiscali)
        .ReadF24(company, form.IDKEY.mid(3, 4), form.NRREC, form.FILENAME, RecParaF24, RecParacon.CASSA, read);
  };
  f24.ShowForm = [](const QString& year, const QString& key) {
    // The hook is tested at each call, so it may be set after this link, as RegisterEntryWindows
    // does.
    if (TWinDlgCompter::ShowF24Form) TWinDlgCompter::ShowF24Form(year, QStringLiteral("F24"), key);
  };
}

}  // namespace

void RegisterEntryWindows() {
  RegisterWithholdingSideDialogs();
  RegisterDueDateSideDialogs();
  RegisterIntrastatSideDialog();
  RegisterAssetSideDialogs();
  RegisterProcedureWindow(kPurchaseInvoicesProcedure, [] { return new TWinDOCACQ(); });
  RegisterProcedureWindow(kSalesInvoicesProcedure, [] { return new TWinDOCVEN(); });
  RegisterProcedureWindow(kTakingsProcedure, [] { return new TWinDOCCOR(); });
  RegisterProcedureWindow(kGeneralJournalProcedure, [] { return new TWinDocGio(); });
  RegisterJournalF24Link();
  // The VAT-document lists' preselection form, one for the whole run.
  static TWinSELATT* const preselection = new TWinSELATT();
  (void)preselection;
  RegisterProcedureWindow(kTaxesToPayProcedure, [] { return new TWinVERSTRIB(); });
  RegisterProcedureWindow(kWithholdingCodesProcedure, [] { return new TWinCODRIT(); });
  // The F24 of a withholding, a tax payment or a journal entry opens in the
  // quadro viewer.
  TWinDlgCompter::ShowF24Form = [](const QString& year, const QString& form, const QString& key) {
    // The viewer is looked up when a form is shown, so the service may be supplied later. Until
    // then the request has no effect.
    if (MainServices().ShowLinkedQuadro) MainServices().ShowLinkedQuadro(year, form, key, QString(), QString());
  };
}

}  // namespace crv
