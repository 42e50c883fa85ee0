/*
 * Binds procedure 671 to a handler that creates the overview window, wires its consultation
 * callbacks and runs it.
 */
#include "shell/overview/overview_registration.h"

#include "shell/mainform/procedure_registry.h"
#include "shell/overview/query_studio.h"

namespace crv {

void RegisterOverviewWindows() {
  RegisterProcedureAction(671, [](ProcedureHost& host) {
    // The window is local to the handler, so its callback's reference to host lasts as long as the
    // window needs it.
    TWinDlgQueryStudio window(host.HostWidget());
    window.OnConsultation = [&host](const QString& code) { host.RunConsultation(code, 0); };
    window.ConsultationAvailable = [](const QString& code) { return bool(ConsultationOf(code)); };
    window.Execute(QString());
  });
}

}  // namespace crv
