#include "shell/startup/entry_registration.h"

#include "entry/windows/asset_side_dialogs_registration.h"
#include "entry/windows/due_date_dialogs_registration.h"
#include "entry/windows/intrastat_dialog_registration.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/purchase_invoices_window.h"
#include "entry/windows/sales_invoices_window.h"
#include "entry/windows/takings_window.h"
#include "entry/windows/tax_registers_window.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_side_dialogs.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterEntryWindows() {
  RegisterWithholdingSideDialogs();
  RegisterDueDateSideDialogs();
  RegisterIntrastatSideDialog();
  RegisterAssetSideDialogs();
  RegisterProcedureWindow(kPurchaseInvoicesProcedure, [] { return new TWinDOCACQ(); });
  RegisterProcedureWindow(kSalesInvoicesProcedure, [] { return new TWinDOCVEN(); });
  RegisterProcedureWindow(kTakingsProcedure, [] { return new TWinDOCCOR(); });
  RegisterProcedureWindow(kGeneralJournalProcedure, [] { return new TWinDocGio(); });
  RegisterProcedureWindow(kTaxesToPayProcedure, [] { return new TWinVERSTRIB(); });
  RegisterProcedureWindow(kWithholdingCodesProcedure, [] { return new TWinCODRIT(); });
  // The F24 of a withholding opens in the tax forms once they offer it.
  static const auto plain = TWinDlgCompter::ShowF24Form;  // the plain view, taken once
  TWinDlgCompter::ShowF24Form = [](const QString& year, const QString& form, const QString& key) {
    if (MainServices().ShowLinkedQuadro) MainServices().ShowLinkedQuadro(year, form, key);
    else if (plain) plain(year, form, key);
  };
}

}  // namespace crv
