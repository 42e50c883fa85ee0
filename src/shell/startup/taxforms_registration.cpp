/*
 * Installs one service entry that builds a new viewer for each call and destroys it on return, so
 * no viewer state carries over.
 */
#include "shell/startup/taxforms_registration.h"

#include "shell/mainform/main_form_services.h"
#include "taxforms/windows/quadro_viewer_dialog.h"

namespace crv {

void RegisterTaxFormWindows() {
  MainServices().ShowLinkedQuadro = [](const QString& year, const QString& module, const QString& key,
                                       const QString& recordNumber, const QString& settings) {
    TWinDlgFormFiscali viewer;
    viewer.ShowLinkedQuadro(year, module, key, recordNumber, settings);
  };
}

}  // namespace crv
