#pragma once
#include <QString>

#include "common/run_progress.h"

namespace crv {

class TPCodeQuadro;

// What a run of the government links works with, handed to it as a value:
// the model year that picks the engines, layouts and files; the program
// folder; the operator's folder of the files exchanged with the government's
// programs; the sector-study engines' folders and their exchange folders (a
// run changes its own copy: the engine folder it found, its exchange
// folder); and the progress window it reports to.
struct LinkRun {
  QString modelYear;
  QString programFolder;
  QString exchangeFolder;
  QString geriFolder, geriLinkFolder, geriAsFolder, geriAsLinkFolder;
  RunProgress progress;

  // The model year compared as text with a four-digit year; an empty year
  // is earlier than every year.
  bool YearFrom(const QString& year) const { return modelYear.compare(year) >= 0; }
  bool YearBefore(const QString& year) const { return modelYear.compare(year) < 0; }
};

// The progress window a link run opens for a scope: its phase, closed
// however the run ends (or earlier by Close).
class ProgressWindow {
 public:
  explicit ProgressWindow(const RunProgress& progress) : progress_(progress) {}
  ProgressWindow(const RunProgress& progress, const QString& title, int total) : progress_(progress) {
    Open(title, total);
  }
  ~ProgressWindow() { Close(); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  void Open(const QString& title, int total) {
    progress_.Phase(title, total);
    open_ = true;
  }
  void Close() {
    if (open_) progress_.Close();
    open_ = false;
  }

 private:
  const RunProgress& progress_;
  bool open_ = false;
};

// The run of a quadro's programs: its environment's year and folders and its
// session's progress window.
LinkRun LinkRunOf(const TPCodeQuadro& quadro);

}  // namespace crv
