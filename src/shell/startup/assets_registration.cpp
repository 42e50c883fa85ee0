/*
 * Registers the fixed-asset windows as procedures and the asset summaries dialog as consultation
 * INFOCESPITI. It also lets the purchases' assets dialog open an asset card through a static hook,
 * so the dialog doesn't depend on the card's window.
 */
#include "shell/startup/assets_registration.h"

#include "assets/windows/asset_card_on_rows.h"
#include "assets/windows/asset_register_print_window.h"
#include "assets/windows/asset_register_window.h"
#include "assets/windows/asset_summaries_dialog.h"
#include "assets/windows/depreciation_update_window.h"
#include "entry/windows/assets_bought_dialog.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterAssetWindows() {
  RegisterProcedureWindow(TWinCESPITI::kProcedure, [] { return new TWinCESPITI(); });
  RegisterProcedureWindow(TWinPROSPAMM::kProcedure, [] { return new TWinPROSPAMM(); });
  RegisterProcedureWindow(TWinSTPCESP::kProcedure, [] { return new TWinSTPCESP(); });
  RegisterConsultation(QStringLiteral("INFOCESPITI"), [](const ConsultationRequest& request) {
    TWinDlgInfoCespiti dialog(request.host ? request.host->HostWidget() : nullptr);
    dialog.Execute();
    return ConsultationResult();
  });
  // The rows are passed by reference, so the card works on the dialog's own dataset and not on a
  // copy.
  TWinDlgCespAcq::OpenAssetCard = [](int mode, TMemDataSet& rows, const TRecCespiti& purchase) {
    return OpenAssetCardOnRows(mode, rows, purchase);
  };
}

}  // namespace crv
