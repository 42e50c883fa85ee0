#pragma once

namespace crv {

// Puts the due-date and reversal dialogs in the side-dialog slots of the
// document windows (purchases, sales, takings): VAT-document mode, and
// for the takings a reversal that is always a customer's.
void RegisterDueDateSideDialogs();

}  // namespace crv
