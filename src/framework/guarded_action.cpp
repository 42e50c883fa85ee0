/*
 * Turns an exception into its box text and shows it unless empty.
 */
#include "framework/guarded_action.h"

#include "framework/operator_boxes.h"

namespace crv {

void ShowException(const std::exception& error) {
  const QString text = ExceptionText(error);
  if (!text.isEmpty()) ShowErrorBox(text);
}

}  // namespace crv
