/*
 * Fills the Intrastat slot with a factory that builds the dialog for register types "1" and "2"
 * and returns null for other types, leaving those without one.
 */
#include "entry/windows/intrastat_dialog_registration.h"

#include <memory>

#include "entry/windows/intrastat_dialog.h"
#include "entry/windows/side_dialog_slots.h"

namespace crv {

void RegisterIntrastatSideDialog() {
  RegisterSideDialog(SideDialogSlot::Intrastat,
                     [](QWidget*, const QString& registerType) -> std::unique_ptr<TSideDialog> {
                       if (registerType != "1" && registerType != "2") return nullptr;
                       return std::make_unique<TWinDlgIntra>(registerType);
                     });
}

}  // namespace crv
