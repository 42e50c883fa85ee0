#pragma once
#include <QString>

#include <functional>

#include "common/outcome.h"

namespace crv {

// What a long run of an engine or of the storage tells about its advance:
// a phase begins with its text and the number of rows it will walk, then
// one step per row. Any may be empty. The window side maps it onto the
// progress window (framework/progress.h); engines never call that window.
// A run that may be stopped asks Stopped() after its steps; when the
// operator stopped it (Esc, confirmed) it ends with kRunStopped, having
// stored nothing.
//
// A run whose steps are long tells their advance on a second bar under the
// phase's: a sub-phase with its text and rows, then a sub-step per row (the
// tax-form programs' sub bar, the fields of one quadro written for the
// sector-study engine). A step may also give the phase a new text and count
// more than one row, and a run that keeps its window across calls (a tax-form
// program opens and closes its own) ends it with Close.
struct RunProgress {
  std::function<void(const QString& text, int total)> phase;
  std::function<void()> step;
  std::function<bool()> stop;
  std::function<void(const QString& text, int count)> titledStep;
  std::function<void(const QString& text, int total)> subPhase;
  std::function<void(const QString& text)> subStep;
  std::function<void()> close;

  void Phase(const QString& text, int total) const {
    if (phase) phase(text, total);
  }
  void Step() const {
    if (step) step();
  }
  // A step of count rows (below 1: one) that, with a text, retitles the
  // phase; without titledStep, count plain steps.
  void Step(const QString& text, int count = 1) const {
    if (titledStep) return titledStep(text, count);
    for (int i = 0; i < (count < 1 ? 1 : count); ++i) Step();
  }
  bool Stopped() const { return stop && stop(); }
  void SubPhase(const QString& text, int total) const {
    if (subPhase) subPhase(text, total);
  }
  // A sub-step; a text replaces the sub bar's line.
  void SubStep(const QString& text = QString()) const {
    if (subStep) subStep(text);
  }
  void Close() const {
    if (close) close();
  }
};

inline const QString kRunStopped = QStringLiteral("Elaborazione interrotta");
// The failure of a run the operator stopped.
inline Outcome RunStoppedFailure() { return Outcome::Failure(FailureKind::Stopped, kRunStopped); }

}  // namespace crv
