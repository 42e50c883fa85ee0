#include "entry/windows/withholding_side_dialogs.h"

#include "entry/windows/accruals_dialog.h"
#include "entry/windows/payment_table_dialog.h"
#include "entry/windows/side_dialog_slots.h"
#include "entry/windows/withholding_dialog.h"

namespace crv {

void RegisterWithholdingSideDialogs() {
  // The dialogs are windows of their own while they show: no parent.
  RegisterSideDialog(SideDialogSlot::Withholding, [](QWidget*, const QString& registerType) {
    auto dialog = std::make_unique<TWinDlgCompter>();
    dialog->OKGIOCON = registerType.isEmpty();
    dialog->OKMOVIVA = !dialog->OKGIOCON;
    return std::unique_ptr<TSideDialog>(std::move(dialog));
  });
  RegisterSideDialog(SideDialogSlot::PaymentTable, [](QWidget*, const QString& registerType) {
    // A payment table belongs to an invoice of the purchase or sales register.
    if (registerType != QLatin1String("1") && registerType != QLatin1String("2")) return std::unique_ptr<TSideDialog>();
    return std::unique_ptr<TSideDialog>(std::make_unique<TWinDlgTabPag>());
  });
  RegisterSideDialog(SideDialogSlot::Accruals, [](QWidget*, const QString&) {
    return std::unique_ptr<TSideDialog>(std::make_unique<TWinDlgRatei>());
  });
}

}  // namespace crv
