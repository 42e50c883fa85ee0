#include "printing/windows/run_progress_window.h"

#include "common/operator_boxes.h"
#include "common/progress.h"

namespace crv {

TRunProgressWindow::TRunProgressWindow(const QString& title, const QString& question) {
  ProgressOpen(title, 1);
  ProgressSetEscEnabled(true);
  progress_.phase = [](const QString& text, int total) { ProgressOpenSub(text, total); };
  progress_.step = [] { ProgressStepSub(); };
  progress_.stop = [this, question] {
    // Asked once per Esc; a No goes on.
    if (stopped_ || !ProgressInterrupted()) return stopped_;
    stopped_ = AskConfirmation(question);
    if (!stopped_) ProgressSetEscEnabled(true);
    return stopped_;
  };
}

TRunProgressWindow::~TRunProgressWindow() { ProgressClose(); }

}  // namespace crv
