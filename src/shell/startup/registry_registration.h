#pragma once

namespace crv {

// Connects the common registry windows to the main window at start-up:
// the domiciles for deeds (procedure 208), the registry dialog of procedure
// 209 and of the "Ditte" button, and the registry search. Without the
// registry database (it is optional) nothing is registered and those
// commands stay disabled.
void RegisterRegistryWindows();

}  // namespace crv
