#pragma once

namespace crv {

// The print-model designer joins the program: procedure 354 designs invoice
// models on the field list Fatture.txt, procedure 404 fee-invoice models on
// Label.txt (both need the operator right FATTDES, checked by the dispatch).
// The fee tariff (402), the fee-billing parameters (403), the billing
// memo cards (405) and the pro-forma (406) and final fee invoices (407)
// open as register windows, the automatic fee issue (408) as a processing
// window.
void RegisterInvoicingWindows();

}  // namespace crv
