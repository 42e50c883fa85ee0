#pragma once

namespace crv {

// Connects the office's registers to the main window at start-up: the
// groups of companies (202), the operators (203), the companies archive
// (204), whose new companies open the registry dialog of the main window's
// services, and the register heading data of the open company (252).
void RegisterCompanyWindows();

}  // namespace crv
