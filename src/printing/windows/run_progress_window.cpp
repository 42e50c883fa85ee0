#include "printing/windows/run_progress_window.h"

#include "framework/operator_boxes.h"
#include "framework/progress.h"

namespace crv {

TRunProgressWindow::TRunProgressWindow(const QString& title, const QString& question) {
  ProgressOpen(title, 1);
  ProgressSetEscEnabled(true);
  progress_.phase = [](const QString& text, int total) { ProgressOpenSub(text, total); };
  progress_.step = [] { ProgressStepSub(); };
  progress_.stop = [this, question] {
    // Asked once per Esc; a No goes on. An Esc met at the last step, or
    // pressed since (during a long read), counts.
    if (stopped_) return true;
    if (!ProgressInterrupted() && !ProgressPollEsc()) return false;
    stopped_ = AskConfirmation(question);
    if (!stopped_) ProgressSetEscEnabled(true);
    return stopped_;
  };
}

TRunProgressWindow::~TRunProgressWindow() { ProgressClose(); }

}  // namespace crv
