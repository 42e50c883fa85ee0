/*
 * Holds the run's single options object, built at the first call of PrintOptions and shared by
 * every later caller.
 */
#include "printing/engine/print_options.h"

namespace crv {

bool PrintOptionsChosen = false;
QString SelectedPrinterName;
int SelectedBinCode = 0;

void TPrintOptions::ClearOneShotRequests() {
  NoPageRange = SingleCopy = NoPdf = NoDotMatrix = NoPreview = NoPrintDate = ForcePortrait = false;
}

TPrintOptions& PrintOptions() {
  static TPrintOptions options;
  return options;
}

}  // namespace crv
