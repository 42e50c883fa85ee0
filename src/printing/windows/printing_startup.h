#pragma once

namespace crv {

// Installs the printing windows at start-up: the print options dialog and
// the grid print the framework's windows reach through PrintGridReport.
void InstallPrinting();

}  // namespace crv
