#include "printing/windows/book_print_run.h"

#include "framework/operator_boxes.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_requests.h"

namespace crv {

namespace {
const QString kNothingToPrint = QStringLiteral("Non ci sono movimenti da stampare nel periodo scelto");

// A failed step's message, or the book's "nothing to print" when it found
// no rows; false either way.
bool Stopped(const Outcome& step, bool silent, TBookPrintResult* result) {
  if (!step) result->error = step.Message();
  if (!silent) ShowErrorBox(!step ? step.Message() : kNothingToPrint);
  return false;
}
}  // namespace

bool ChooseBookPrintOptions(bool silent, const std::function<void(TPrintOptions&)>& preset,
                            const std::function<bool()>& runner) {
  if (silent || PrintOptionsChosen) return true;
  TPrintOptions& options = PrintOptions();
  if (preset) preset(options);
  const bool chosen = runner ? runner() : AskPrintOptions();
  options.ClearOneShotRequests();
  return chosen;
}

TBookOutput ChosenBookOutput(bool silent) {
  TBookOutput output;
  if (silent) return output;
  const TPrintOptions& options = PrintOptions();
  output.dotMatrix = options.DotMatrix;
  output.paperType = options.PaperType;
  output.pageLength = options.PageLength;
  output.pdf = options.Pdf && !options.Preview;
  return output;
}

bool RunBookPrint(const TBookPrintSteps& steps, bool silent, const QString& pdfFile, TBookPrintResult* result) {
  *result = {};
  bool any = false;
  if (Outcome opened = steps.open(&any); !opened || !any) return Stopped(opened, silent, result);
  if (!ChooseBookPrintOptions(silent, steps.presetOptions, steps.optionsRunner)) return false;
  {
    TOptionsChosenScope chosen;
    if (Outcome built = steps.build(ChosenBookOutput(silent), &any); !built || !any)
      return Stopped(built, silent, result);
  }
  TBookPages pages = steps.pages();
  pages.definitive = bool(steps.store);
  int printed = 0;
  if (!SendBookPages(pages, silent, pdfFile, steps.hooks, &printed)) {
    if (silent) result->error = QStringLiteral("Impossibile scrivere il file ") + pdfFile;
    return false;
  }
  result->printed = printed;
  if (printed > 0 && steps.store) {
    if (Outcome stored = steps.store(printed); !stored) {
      result->error = stored.Message();
      if (!silent) ShowErrorBox(stored.Message());
      return false;
    }
  }
  return printed > 0;
}

}  // namespace crv
