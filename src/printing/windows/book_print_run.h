#pragma once
// The run every official book's window shares (VAT registers, general
// journal, fixed-asset register): open the rows, choose the print options,
// lay the pages out, send them, and store the print only once its pages
// went out. Each step is the window's own; the order, the messages and what
// a silent (unattended) run leaves out belong to the run.
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "printing/engine/register_frame.h"
#include "printing/windows/book_output.h"

namespace crv {

struct TPrintOptions;

// The print options before a page print: a silent run or options chosen
// already (an unattended print) keep them; otherwise the book sets what it
// fixes (preset), the operator chooses (runner, else the options dialog)
// and the one-shot requests are cleared. False when the operator cancelled.
bool ChooseBookPrintOptions(bool silent, const std::function<void(TPrintOptions&)>& preset,
                            const std::function<bool()>& runner);

// Where the pages go as the options say; a silent run writes the laser
// pages to its file.
TBookOutput ChosenBookOutput(bool silent);

struct TBookPrintSteps {
  // Opens the book's rows; *any false when there is nothing to print.
  std::function<Outcome(bool* any)> open;
  std::function<void(TPrintOptions&)> presetOptions;
  std::function<bool()> optionsRunner;
  // Lays the pages out; *any false when no page was laid out.
  std::function<Outcome(const TBookOutput& output, bool* any)> build;
  // The pages laid out, once built.
  std::function<TBookPages()> pages;
  TBookOutputHooks hooks;
  // After pages went out: what the print stores (a trial print nothing).
  std::function<Outcome(int printed)> store;
};

struct TBookPrintResult {
  int printed = 0;
  QString error;  // why the run failed; empty when it had nothing to print or succeeded
};

// Tells each failure in a box unless silent; true when pages went out.
bool RunBookPrint(const TBookPrintSteps& steps, bool silent, const QString& pdfFile, TBookPrintResult* result);

}  // namespace crv
