#pragma once
#include <QString>

#include <functional>

#include "common/run_progress.h"

namespace crv {

// One bar of the progress window: a counter of work done and a bar that
// moves only about ten times per run, so that a step called once per record
// stays cheap.
struct ProgressBar {
  int counter = 0;
  double position = 0;
  double maximum = 0;
  double step = 1;
  bool visible = false;

  void Start(int total);
  // Adds count to the counter and moves the bar when the counter has gone a
  // step past it or reached the last step; returns whether it moved.
  bool Advance(int count);
  // "position di maximum", both rounded to whole numbers.
  QString MainCounterText() const;
  // "position / maximum", empty while the maximum is below 1.
  QString SubCounterText() const;
};

struct ProgressSubBar {
  ProgressBar bar;
  QString lineText;     // the line above the bar
  QString counterText;  // rewritten only when the bar moves
};

// Everything the progress window shows, kept apart from the window so that
// the arithmetic runs (and is tested) without a screen.
struct ProgressState {
  static constexpr int kSpinPositions = 12;
  static constexpr qint64 kSpinIntervalMs = 86;  // 0.000001 day

  QString title;
  ProgressBar main;
  QString counterText;
  ProgressSubBar sub;
  ProgressSubBar sub2;
  bool subStarted = false;
  bool sub2Started = false;
  bool escEnabled = false;
  bool interrupted = false;
  int spinPosition = 0;
  qint64 lastSpinMs = -1;  // -1: never spun
  int height = 76;

  void SetTitle(const QString& text);
  void ShowCounter();
  void Spin(qint64 nowMs);
  // Whether the two states draw the same window (counters, the spin clock
  // and the Esc flag are not drawn).
  bool LooksLike(const ProgressState& other) const;
};

// The screen side of the progress window, installed by the window framework.
// With none installed the routines keep their state and show nothing.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void Open(const ProgressState& state) = 0;
  // Called at the end of every routine: draw the state at once.
  virtual void Repaint(const ProgressState& state) = 0;
  virtual void Close() = 0;
  // Whether Esc is down or has been pressed since the previous query.
  virtual bool TakeEscPressed() = 0;
};

// Installs the view (not owned); nullptr restores the headless one.
void InstallProgressView(ProgressView* view);

// The view is repainted only when what it shows has changed, and at most
// once per interval: a job calls the step routines once per record, far
// more often than a screen can show. Opening the window or a sub bar and
// switching Esc polling repaint at once. Esc is polled at every step
// whether or not the view is repainted.
inline constexpr qint64 kProgressRepaintIntervalMs = 40;

// The milliseconds clock of the spinner and of the repaint pacing; nullptr
// restores the steady clock (tests install their own).
void InstallProgressClock(std::function<qint64()> nowMs);

// The progress routines. Each does nothing while progress is suppressed;
// all but ProgressOpen do nothing while no progress window is open.
void ProgressOpen(const QString& title, int total);
void ProgressOpenSub(const QString& lineText, int total);
void ProgressOpenSub2(const QString& lineText, int total);
// A count below 1 counts 1. An empty title leaves the title as it is.
void ProgressStep(const QString& title, int count = 1);
void ProgressStep(int count = 1);
void ProgressStepSub(const QString& lineText = QString());
void ProgressStepSub2(const QString& lineText = QString());
void ProgressSetPosition(const QString& title, int position);
void ProgressSetPosition(int position);
void ProgressAddTotal(const QString& title, int count);
void ProgressAddTotal(int count);
void ProgressClose();

// Turns every progress routine into a no-op (a job that runs nested code
// reporting progress of its own sets it around that code).
bool ProgressSuppressed();
void SetProgressSuppressed(bool on);

// The open progress window: whether there is one, Esc polling, and whether
// Esc was seen at the latest step (a job looks right after each step).
bool ProgressIsOpen();
void ProgressSetEscEnabled(bool on);
bool ProgressInterrupted();
// Polls Esc now, without a step: for a job back from a long read, whose Esc
// would otherwise be dropped by the next bar it opens. Returns what
// ProgressInterrupted() then says.
bool ProgressPollEsc();
// Marks the start and end of an external-program or export phase; the
// window shows nothing for it.
inline void ProgressSetActivity(bool on, int kind) {}
// Whether the open window has started its first sub bar.
bool ProgressSubStarted();
// The open window's state (nullptr when none), for views and tests.
const ProgressState* CurrentProgress();

// An engine run's advance (RunProgress) on the progress window for a scope:
// its phases on a window of their own, or on the sub bar when another
// run's window is already open; a window opened here closes with the scope
// (or at the run's Close). A second phase of the run goes onto the sub bar
// and its steps follow it. The run's sub-phases go onto the sub bar under
// the window's own phase, or onto the second sub bar under another run's.
//
//   ProgressWindowRun shown;
//   run.Progress = shown.Progress();
//   Outcome r = run.RunSettlement(...);
class ProgressWindowRun {
 public:
  ProgressWindowRun();
  ~ProgressWindowRun();
  ProgressWindowRun(const ProgressWindowRun&) = delete;
  ProgressWindowRun& operator=(const ProgressWindowRun&) = delete;
  const RunProgress& Progress() const { return progress_; }

 private:
  bool nested_;
  bool opened_ = false;
  bool phaseOnSub_ = false;
  RunProgress progress_;
};

// The progress routines as a RunProgress, one to one: a phase opens the
// window (replacing one already open), a step steps its bar with the text
// as its title, a sub-phase opens its sub bar, Close closes it. The tax-form
// programs drive their window through it, as their opcodes ask.
RunProgress ProgressWindowRoutines();

}  // namespace crv
