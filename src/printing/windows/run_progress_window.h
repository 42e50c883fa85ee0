#pragma once
// A long print or list run on the progress window, with Esc: the window
// opens with the run's title, each phase of the run shows on its bar with
// its text and count, each step moves it, and Esc asks the question; a Yes
// stops the run (which then stores nothing). The window closes with the
// scope.
#include <QString>

#include "ledger/engine/maintenance_runs.h"

namespace crv {

class TRunProgressWindow {
 public:
  explicit TRunProgressWindow(const QString& title,
                              const QString& question = QStringLiteral("Interrompi la stampa?"));
  ~TRunProgressWindow();
  TRunProgressWindow(const TRunProgressWindow&) = delete;
  TRunProgressWindow& operator=(const TRunProgressWindow&) = delete;

  const RunProgress& Progress() const { return progress_; }
  // The operator stopped the run.
  bool Stopped() const { return stopped_; }

 private:
  RunProgress progress_;
  bool stopped_ = false;
};

}  // namespace crv
