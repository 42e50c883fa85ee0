#include "shell/startup/entry_registration.h"

#include "entry/windows/purchase_invoices_window.h"
#include "entry/windows/sales_invoices_window.h"
#include "entry/windows/takings_window.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterEntryWindows() {
  RegisterProcedureWindow(kPurchaseInvoicesProcedure, [] { return new TWinDOCACQ(); });
  RegisterProcedureWindow(kSalesInvoicesProcedure, [] { return new TWinDOCVEN(); });
  RegisterProcedureWindow(kTakingsProcedure, [] { return new TWinDOCCOR(); });
}

}  // namespace crv
