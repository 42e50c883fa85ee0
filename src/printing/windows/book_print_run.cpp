/*
 * Drives one book print through the steps its window supplies: open, options, layout, output,
 * store. The pages take one of two paths: painted into a PDF stream while build lays them out, or
 * laid out first and then handed to SendBookPages. Both paths end in a printed count, and the
 * store step runs only when that count is above zero. Any earlier stop returns false with nothing
 * stored.
 */
#include "printing/windows/book_print_run.h"

#include <memory>

#include "common/output_files.h"
#include "framework/appexec_view.h"
#include "framework/operator_boxes.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_outputs.h"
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
  // Cleared after a cancel too, so a request meant for this print does not reach the next one.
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
  // Preview wins over PDF when both are set, the same precedence SendBookPages follows.
  output.pdf = options.Pdf && !options.Preview;
  return output;
}

namespace {

// Where a print goes straight into a PDF file, painted as it is laid out:
// a silent run, or the options' PDF of one copy (a preview, a printer, the
// port and copies read the pages more than once). Empty otherwise.
QString StreamedPdfPath(const TBookOutput& output, bool silent, const QString& pdfFile, const QString& title) {
  if (silent) return pdfFile;
  const TPrintOptions& options = PrintOptions();
  // Without a title no path is made here; the print then goes through SendBookPages, which falls
  // back on the store's own title.
  if (output.dotMatrix || options.Preview || !options.Pdf || options.Copies > 1 || title.isEmpty()) return {};
  return DefaultPdfPath(title);
}

}  // namespace

bool RunBookPrint(const TBookPrintSteps& steps, bool silent, const QString& pdfFile, TBookPrintResult* result) {
  *result = {};
  bool any = false;
  if (Outcome opened = steps.open(&any); !opened || !any) return Stopped(opened, silent, result);
  if (!ChooseBookPrintOptions(silent, steps.presetOptions, steps.optionsRunner)) return false;
  // The presence of a store step is what makes the print definitive; it also makes the PDF
  // durable.
  const bool definitive = bool(steps.store);
  // Declared outside the layout block because build gets only a raw pointer to it and Finish is
  // called after the block ends.
  std::unique_ptr<TPdfPageStream> stream;
  QString streamPath;
  {
    TOptionsChosenScope chosen;
    TBookOutput output = ChosenBookOutput(silent);
    // The pages step is called here before build, so it must already give the title. The page
    // count is taken from the second call, after build.
    streamPath = StreamedPdfPath(output, silent, pdfFile, steps.pages().title);
    if (!streamPath.isEmpty()) {
      const TPrintOptions& options = PrintOptions();
      TPdfOutput range{.durable = definitive};
      // A silent run leaves the range at its defaults, so the operator's page limits do not cut
      // its file.
      if (!silent) {
        range.fromPage = options.FromPage;
        range.toPage = options.ToPage;
      }
      stream = std::make_unique<TPdfPageStream>(streamPath, range);
      output.stream = stream.get();
    }
    if (Outcome built = steps.build(output, &any); !built || !any) {
      if (!silent) DropUnwrittenOutputFile(streamPath);
      return Stopped(built, silent, result);
    }
  }
  TBookPages pages = steps.pages();
  pages.definitive = definitive;
  int printed = 0;
  if (stream) {
    // The stream must finish without error before the pages count as printed, since the store step
    // relies on that count.
    if (Outcome written = stream->Finish(); !written) {
      if (!silent) DropUnwrittenOutputFile(streamPath);
      result->error = written.Message();
      if (!silent) ShowErrorBox(written.Message());
      return false;
    }
    if (!silent) ShowWrittenFile(streamPath);
    printed = pages.count;
  } else if (!SendBookPages(pages, silent, pdfFile, steps.hooks, &printed)) {
    if (silent) result->error = QStringLiteral("Impossibile scrivere il file ") + pdfFile;
    return false;
  }
  result->printed = printed;
  // A preview closed without printing arrives here with 0: nothing is stored and the run returns
  // false with an empty error.
  if (printed > 0 && steps.store) {
    // The pages are already out when storing fails, so the run returns false while result->printed
    // keeps their count.
    if (Outcome stored = steps.store(printed); !stored) {
      result->error = stored.Message();
      if (!silent) ShowErrorBox(stored.Message());
      return false;
    }
  }
  return printed > 0;
}

}  // namespace crv
