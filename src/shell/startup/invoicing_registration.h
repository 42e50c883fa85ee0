#pragma once

namespace crv {

// The print-model designer joins the program: procedure 354 designs invoice
// models on the field list Fatture.txt, procedure 404 fee-invoice models on
// Label.txt (both need the operator right FATTDES, checked by the dispatch).
// The fee tariff (402) and the fee-billing parameters (403) open as
// register windows.
void RegisterInvoicingWindows();

}  // namespace crv
