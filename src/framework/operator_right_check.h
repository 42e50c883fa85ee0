#pragma once
#include <QString>

namespace crv {

// Whether the logged-in operator may use the option (OperatorMayUse); with
// showMessage a refusal is shown in the error box.
bool CheckOperatorRight(const QString& option, bool showMessage);

}  // namespace crv
