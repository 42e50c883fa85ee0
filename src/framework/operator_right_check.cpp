/*
 * Asks OperatorMayUse about an option and, when wanted, reports a refusal through ShowOnFailure.
 */
#include "framework/operator_right_check.h"

#include "data/operator_rights.h"
#include "framework/outcome_box.h"

namespace crv {

bool CheckOperatorRight(const QString& option, bool showMessage) {
  const Outcome allowed = OperatorMayUse(option);
  return showMessage ? ShowOnFailure(allowed) : allowed.Ok();
}

}  // namespace crv
