#pragma once
#include <functional>

namespace crv {

// The data exchange joins the program: the company export and import
// (TDataExport, created once after the global data module, one splash
// step) and the online update check (TDataCenter) behind the main window's
// services, the close query among them.
void RegisterExchangeServices(const std::function<void()>& splashStep);
// Forgets what the registration installed (at the program's end).
void RemoveExchangeServices();

}  // namespace crv
