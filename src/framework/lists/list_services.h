#pragma once

namespace crv {

// Connects the windows to the list engine: fills the list side of
// ListServices() (menus, key defaults, pickers, section test, LookupKey,
// the search box and the short choice). The code lookups fill their own
// entries. Called once at program start, and by tests.
void InstallListServices();

}  // namespace crv
