/*
 * Shows a failed outcome's message to the operator and passes success back.
 */
#include "framework/outcome_box.h"

#include "framework/operator_boxes.h"

namespace crv {

bool ShowOnFailure(const Outcome& outcome) {
  if (!outcome && !outcome.Message().isEmpty()) ShowErrorBox(outcome.Message());
  return outcome.Ok();
}

}  // namespace crv
