#pragma once
// A progress window for tests: records what it was asked to show and, when
// told, has the operator press Esc at the first step of a given phase.
#include <QStringList>

#include "framework/progress.h"

namespace crv::test {

class RecordingProgressView : public ProgressView {
 public:
  RecordingProgressView() { InstallProgressView(this); }
  ~RecordingProgressView() override { InstallProgressView(nullptr); }
  RecordingProgressView(const RecordingProgressView&) = delete;
  RecordingProgressView& operator=(const RecordingProgressView&) = delete;

  void Open(const ProgressState& state) override { titles << state.title; }
  void Repaint(const ProgressState& state) override {
    if (!state.subStarted || (!lines.isEmpty() && lines.last() == state.sub.lineText)) return;
    lines << state.sub.lineText;
    if (state.sub.lineText == escIn) armed_ = true;
  }
  void Close() override { ++closes; }
  bool TakeEscPressed() override {
    const bool pressed = armed_;
    armed_ = false;
    return pressed;
  }

  QString escIn;  // the phase whose first step meets Esc
  QStringList titles, lines;
  int closes = 0;

 private:
  bool armed_ = false;
};

}  // namespace crv::test
