#include "taxlinks/windows/government_links.h"

#include "framework/progress.h"
#include "taxlinks/engine/link_opcodes.h"
#include "taxlinks/engine/link_progress.h"
#include "taxlinks/windows/telematic_import_dialog.h"

namespace crv {

void InstallGovernmentLinks() {
  RegisterLinkOpcodes();
  InstallTelematicImportDialog();
  InstallLinkProgress({[](const QString& t, int n) { ProgressOpen(t, n); }, [](const QString& t) { ProgressStep(t); },
                       [](const QString& t, int n) { ProgressOpenSub(t, n); },
                       [](const QString& t) { ProgressStepSub(t); },
                       [](const QString& t, int n) { ProgressOpenSub2(t, n); },
                       [](const QString& t) { ProgressStepSub2(t); }, [] { ProgressClose(); }});
}

}  // namespace crv
