#pragma once
#include <QString>

#include <functional>

namespace crv {

// What a long run of an engine or of the storage tells about its advance:
// a phase begins with its text and the number of rows it will walk, then
// one step per row. Any may be empty. The window side maps it onto the
// progress window (framework/progress.h); engines never call that window.
// A run that may be stopped asks Stopped() after its steps; when the
// operator stopped it (Esc, confirmed) it ends with kRunStopped, having
// stored nothing.
struct RunProgress {
  std::function<void(const QString& text, int total)> phase;
  std::function<void()> step;
  std::function<bool()> stop;

  void Phase(const QString& text, int total) const {
    if (phase) phase(text, total);
  }
  void Step() const {
    if (step) step();
  }
  bool Stopped() const { return stop && stop(); }
};

inline const QString kRunStopped = QStringLiteral("Elaborazione interrotta");

}  // namespace crv
