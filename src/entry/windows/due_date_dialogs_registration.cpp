/*
 * Fills two side-dialog slots with factories that receive the register type when a dialog is
 * wanted. Both answer types "1", "2" and "3" with a new dialog in VAT-document mode and any other
 * type with null. The dialogs are made without a parent widget, so the returned unique_ptr is
 * their owner.
 */
#include "entry/windows/due_date_dialogs_registration.h"

#include <memory>

#include "entry/windows/due_dates_dialog.h"
#include "entry/windows/reversals_dialog.h"
#include "entry/windows/side_dialog_slots.h"

namespace crv {

void RegisterDueDateSideDialogs() {
  RegisterSideDialog(SideDialogSlot::DueDates,
                     [](QWidget*, const QString& registerType) -> std::unique_ptr<TSideDialog> {
                       if (registerType != "1" && registerType != "2" && registerType != "3") return nullptr;
                       auto dialog = std::make_unique<TWinDlgScadenze>();
                       dialog->VatDocumentMode = true;
                       return dialog;
                     });
  RegisterSideDialog(SideDialogSlot::Reversals,
                     [](QWidget*, const QString& registerType) -> std::unique_ptr<TSideDialog> {
                       if (registerType != "1" && registerType != "2" && registerType != "3") return nullptr;
                       auto dialog = std::make_unique<TWinDlgStorni>();
                       dialog->VatDocumentMode = true;
                       // Type "3" gives true; "1" and "2" give false, leaving the reversal not
                       // fixed as a customer's.
                       dialog->CustomerReversal = registerType == "3";
                       return dialog;
                     });
}

}  // namespace crv
