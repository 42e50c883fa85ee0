#include "printing/windows/print_requests.h"

#include "common/operator_boxes.h"
#include "printing/engine/print_options.h"

namespace crv {

bool AskPrintOptions() {
  PrintOptions().Pdf = true;
  return true;
}

void ShowPagePreview(TPageStore&, std::function<Outcome(TPageStore&)>) {}

bool PrintGridOnDotMatrix(TDBGrid&, const QString&) { return false; }

}  // namespace crv
