#pragma once

namespace crv {

// Connects the office's registers to the main window at start-up: the
// companies archive (204), whose new companies open the registry dialog of
// the main window's services.
void RegisterCompanyWindows();

}  // namespace crv
