#pragma once

namespace crv {

// Puts the withholding, payment-table and accruals dialogs in the
// side-dialog slots of the document windows (side_dialog_slots.h): a VAT
// document window gets them in document mode, the journal (register "")
// in journal mode.
void RegisterWithholdingSideDialogs();

}  // namespace crv
