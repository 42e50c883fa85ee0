#pragma once
#include <exception>

#include "data/db_errors.h"

namespace crv {

// Shows an exception's text in the error box (nothing for EAbort): the
// application's exception handler that InstallOperatorWindows installs.
void ShowException(const std::exception& error);

// Runs an operator action at a widget boundary: EAbort ends it silently, an
// EDatabaseError (or any std::exception) is shown through the error box.
// Returns false when the action ended with an exception.
template <class F>
bool RunGuarded(F&& action) {
  try {
    action();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    ShowException(e);
    return false;
  }
}

}  // namespace crv
