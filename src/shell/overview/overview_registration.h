#pragma once

namespace crv {

// Registers the office overview with the main window's dispatch
// (procedure 671); called once at start-up.
void RegisterOverviewWindows();

}  // namespace crv
