#include "shell/startup/entry_registration.h"

#include "entry/windows/due_date_dialogs_registration.h"
#include "entry/windows/purchase_invoices_window.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterEntryWindows() {
  RegisterDueDateSideDialogs();
  RegisterProcedureWindow(kPurchaseInvoicesProcedure, [] { return new TWinDOCACQ(); });
}

}  // namespace crv
