/*
 * Installs a factory that gives window sessions a new LinkSession per call, with
 * ChooseTelematicReturn as its chooser.
 */
#include "taxlinks/windows/government_links.h"

#include "taxforms/windows/current_environment.h"
#include "taxlinks/engine/link_opcodes.h"
#include "taxlinks/windows/telematic_import_dialog.h"

namespace crv {

void InstallGovernmentLinks() {
  InstallWindowSessionLinks([] { return std::make_shared<LinkSession>(&ChooseTelematicReturn); });
}

}  // namespace crv
