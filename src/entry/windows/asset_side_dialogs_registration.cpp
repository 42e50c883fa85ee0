/*
 * Registers two factories that pick a side dialog by the register type of the window asking for
 * it, and return null where that type has none.
 */
#include "entry/windows/asset_side_dialogs_registration.h"

#include <memory>

#include "entry/windows/assets_bought_dialog.h"
#include "entry/windows/assets_sold_dialog.h"
#include "entry/windows/side_dialog_slots.h"
#include "entry/windows/used_goods_dialog.h"

namespace crv {

void RegisterAssetSideDialogs() {
  RegisterSideDialog(SideDialogSlot::UsedGoods,
                     [](QWidget*, const QString& registerType) -> std::unique_ptr<TSideDialog> {
                       // Types "1", "2" and "3" share one dialog class; its constructor argument
                       // is true only for "1", the purchase.
                       if (registerType != "1" && registerType != "2" && registerType != "3") return nullptr;
                       return std::make_unique<TWinDlgBeniUsati>(registerType == "1");
                     });
  RegisterSideDialog(SideDialogSlot::Assets,
                     [](QWidget*, const QString& registerType) -> std::unique_ptr<TSideDialog> {
                       // Buying and selling assets use separate dialog classes, and type "3" gets
                       // neither.
                       if (registerType == "1") return std::make_unique<TWinDlgCespAcq>();
                       if (registerType == "2") return std::make_unique<TWinDlgCespVen>();
                       return nullptr;
                     });
}

}  // namespace crv
