/*
 * Keeps the state of a single progress window for the whole process and decides when the installed
 * view redraws it. A step routine turns the spinner, polls Esc, advances a bar and then hands the
 * state to PaintWhenChanged, which compares it with the copy painted last. ProgressOpen has to
 * come first, since the step and sub bar routines find no state to work on until then.
 * ProgressWindowRun and ProgressWindowRoutines put an engine run's callbacks on these routines.
 * The state sits in plain globals without a lock, so the calls belong on one thread.
 */
#include "framework/progress.h"

#include <QtMath>
#include <algorithm>
#include <chrono>
#include <memory>

namespace crv {

void ProgressBar::Start(int total) {
  counter = 0;
  maximum = total;
  position = 0;
  // Up to 10 units the step is 1; beyond that it is a tenth of the total, so 250 gives 25.
  step = total <= 10 ? 1.0 : total / 10.0;
  visible = true;
}

bool ProgressBar::Advance(int count) {
  counter += count;
  // With a maximum of 250 and a step of 25, counts 1 to 25 leave the bar at 0 and 26 moves it to
  // 26; from 225 on each call moves it, so the end is reached exactly.
  if (counter > position + step || counter >= maximum - step) {
    position = std::min<double>(counter, maximum);
    return true;
  }
  return false;
}

QString ProgressBar::MainCounterText() const {
  return QString::number(qRound64(position)) + " di " + QString::number(qRound64(maximum));
}

QString ProgressBar::SubCounterText() const {
  if (maximum < 1) return QString();
  return QString::number(qRound64(position)) + " / " + QString::number(qRound64(maximum));
}

void ProgressState::SetTitle(const QString& text) {
  title = text.isEmpty() ? QStringLiteral("elaborazione in corso ...") : text;
}

void ProgressState::ShowCounter() { counterText = main.MainCounterText(); }

// The first turn goes from 0 to 1, and after 12 comes 1 again, so 0 is seen only before the first
// turn. Calls less than 86 ms after the last turn change nothing.
void ProgressState::Spin(qint64 nowMs) {
  if (lastSpinMs >= 0 && nowMs - lastSpinMs < kSpinIntervalMs) return;
  lastSpinMs = nowMs;
  spinPosition = spinPosition >= kSpinPositions ? 1 : spinPosition + 1;
}

namespace {

bool SameBar(const ProgressBar& a, const ProgressBar& b) {
  return a.position == b.position && a.maximum == b.maximum && a.visible == b.visible;
}

bool SameSub(const ProgressSubBar& a, const ProgressSubBar& b) {
  return SameBar(a.bar, b.bar) && a.lineText == b.lineText && a.counterText == b.counterText;
}

}  // namespace

// A field added to the window's drawing must be compared here too, or a change in it alone would
// not be repainted by PaintWhenChanged.
bool ProgressState::LooksLike(const ProgressState& o) const {
  return title == o.title && counterText == o.counterText && SameBar(main, o.main) &&
         SameSub(sub, o.sub) && SameSub(sub2, o.sub2) && subStarted == o.subStarted &&
         sub2Started == o.sub2Started && escEnabled == o.escEnabled && spinPosition == o.spinPosition &&
         height == o.height;
}

namespace {

class HeadlessProgressView : public ProgressView {
 public:
  void Open(const ProgressState&) override {}
  void Repaint(const ProgressState&) override {}
  void Close() override {}
  bool TakeEscPressed() override { return false; }
};

HeadlessProgressView headless;
ProgressView* view = &headless;
std::unique_ptr<ProgressState> window;
bool suppressed = false;
std::function<qint64()> clock;
// What the view shows now, and when it was last repainted (-1: not yet).
ProgressState painted;
qint64 paintedAtMs = -1;

qint64 NowMs() {
  if (clock) return clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Paint(const ProgressState& state, qint64 nowMs) {
  view->Repaint(state);
  // The copy is what PaintWhenChanged compares against; a change skipped within the interval still
  // differs from it at the next call.
  painted = state;
  paintedAtMs = nowMs;
}

// Repaints when the window would look different, unless it was repainted
// less than an interval ago (the next call after it shows the change).
void PaintWhenChanged(const ProgressState& state, qint64 nowMs) {
  if (state.LooksLike(painted)) return;
  if (paintedAtMs >= 0 && nowMs - paintedAtMs < kProgressRepaintIntervalMs) return;
  Paint(state, nowMs);
}

void PaintNow(const ProgressState& state) { Paint(state, NowMs()); }

// The open window, or nullptr when a routine must do nothing.
ProgressState* Active() { return suppressed ? nullptr : window.get(); }

void PollEsc(ProgressState& state) {
  if (!state.escEnabled) return;
  // Cleared first because the poll may process events, and code run by them would otherwise read
  // the previous answer.
  state.interrupted = false;
  state.interrupted = view->TakeEscPressed();
}

void StartSub(ProgressState& state, ProgressSubBar& sub, const QString& lineText, int total) {
  state.interrupted = false;
  // The answer is thrown away: an Esc pressed before this bar opened must not interrupt its work.
  view->TakeEscPressed();
  sub.lineText = lineText;
  sub.bar.Start(total);
  sub.counterText = sub.bar.SubCounterText();
}

void StepSub(ProgressState& state, ProgressSubBar& sub, const QString& lineText) {
  const qint64 now = NowMs();
  state.Spin(now);
  PollEsc(state);
  if (sub.bar.Advance(1)) sub.counterText = sub.bar.SubCounterText();
  if (!lineText.isEmpty()) sub.lineText = lineText;
  PaintWhenChanged(state, now);
}

}  // namespace

void InstallProgressView(ProgressView* v) { view = v ? v : &headless; }

void InstallProgressClock(std::function<qint64()> nowMs) { clock = std::move(nowMs); }

void ProgressOpen(const QString& title, int total) {
  if (suppressed) return;
  if (window) {
    view->Close();
    window.reset();
  }
  window = std::make_unique<ProgressState>();
  ProgressState& s = *window;
  s.spinPosition = 0;
  s.escEnabled = false;
  s.interrupted = false;
  view->TakeEscPressed();
  s.main.Start(total);
  s.SetTitle(title);
  s.ShowCounter();
  view->Open(s);
  // Renews the painted copy as well; otherwise the next step would be compared with the previous
  // window's picture.
  PaintNow(s);
}

void ProgressOpenSub(const QString& lineText, int total) {
  ProgressState* s = Active();
  if (!s) return;
  StartSub(*s, s->sub, lineText, total);
  // Makes room for the sub bar; the height stays until the window is opened anew.
  s->height = 120;
  s->subStarted = true;
  PaintNow(*s);
}

void ProgressOpenSub2(const QString& lineText, int total) {
  ProgressState* s = Active();
  if (!s) return;
  StartSub(*s, s->sub2, lineText, total);
  s->sub2Started = true;
  PaintNow(*s);
}

void ProgressStep(const QString& title, int count) {
  ProgressState* s = Active();
  if (!s) return;
  const qint64 now = NowMs();
  s->Spin(now);
  PollEsc(*s);
  // The counter shows the bar position: rewritten only when the bar moves.
  if (s->main.Advance(std::max(count, 1))) s->ShowCounter();
  if (!title.isEmpty()) s->SetTitle(title);
  PaintWhenChanged(*s, now);
}

void ProgressStep(int count) { ProgressStep(QString(), count); }

void ProgressStepSub(const QString& lineText) {
  ProgressState* s = Active();
  if (!s) return;
  StepSub(*s, s->sub, lineText);
}

void ProgressStepSub2(const QString& lineText) {
  ProgressState* s = Active();
  if (!s) return;
  StepSub(*s, s->sub2, lineText);
}

void ProgressSetPosition(const QString& title, int position) {
  ProgressState* s = Active();
  if (!s) return;
  s->main.counter = position;
  s->main.position = position;
  if (!title.isEmpty()) s->SetTitle(title);
  s->ShowCounter();
  PaintWhenChanged(*s, NowMs());
}

void ProgressSetPosition(int position) { ProgressSetPosition(QString(), position); }

void ProgressAddTotal(const QString& title, int count) {
  ProgressState* s = Active();
  if (!s) return;
  // The step keeps the size Start gave it: a total of 100 raised to 200 still moves the bar after
  // more than 10 units.
  s->main.maximum += count;
  s->main.visible = true;
  if (!title.isEmpty()) s->SetTitle(title);
  s->ShowCounter();
  PaintWhenChanged(*s, NowMs());
}

void ProgressAddTotal(int count) { ProgressAddTotal(QString(), count); }

void ProgressClose() {
  if (!Active()) return;
  view->Close();
  window.reset();
}

bool ProgressSuppressed() { return suppressed; }
void SetProgressSuppressed(bool on) { suppressed = on; }

bool ProgressIsOpen() { return window != nullptr; }

void ProgressSetEscEnabled(bool on) {
  // Tests the window rather than Active, so the switch also works while progress is suppressed.
  // Painting at once matters because the Qt view turns its key filter on or off in Repaint.
  if (!window) return;
  window->escEnabled = on;
  window->interrupted = false;
  PaintNow(*window);
}

bool ProgressInterrupted() { return window && window->interrupted; }

bool ProgressPollEsc() {
  ProgressState* s = Active();
  if (!s) return false;
  PollEsc(*s);
  return s->interrupted;
}
bool ProgressSubStarted() { return window && window->subStarted; }
const ProgressState* CurrentProgress() { return window.get(); }

// Whether another window is open is decided once, here, and holds for the scope. The callbacks
// capture this, which is why the class cannot be copied.
ProgressWindowRun::ProgressWindowRun() : nested_(ProgressIsOpen()) {
  progress_.phase = [this](const QString& text, int total) {
    if (nested_ || opened_) {
      // Stays set until close, so later steps go to the sub bar and sub-phases to the second one.
      phaseOnSub_ = true;
      return ProgressOpenSub(text, total);
    }
    ProgressOpen(text, total);
    opened_ = true;
  };
  progress_.step = [this] {
    if (nested_ || phaseOnSub_)
      ProgressStepSub();
    else
      ProgressStep();
  };
  progress_.titledStep = [this](const QString& text, int count) {
    if (nested_ || phaseOnSub_) {
      // A sub bar advances one unit per call, so a count of 3 becomes three calls; the empty text
      // after the first keeps the line.
      for (int i = 0; i < std::max(count, 1); ++i) ProgressStepSub(i == 0 ? text : QString());
    } else {
      ProgressStep(text, count);
    }
  };
  progress_.subPhase = [this](const QString& text, int total) {
    if (nested_ || phaseOnSub_) ProgressOpenSub2(text, total);
    else ProgressOpenSub(text, total);
  };
  progress_.subStep = [this](const QString& text) {
    if (nested_ || phaseOnSub_) ProgressStepSub2(text);
    else ProgressStepSub(text);
  };
  progress_.close = [this] {
    // A nested run leaves the other run's window open. Clearing the flags lets a later phase open
    // a new window.
    if (opened_) ProgressClose();
    opened_ = phaseOnSub_ = false;
  };
}

ProgressWindowRun::~ProgressWindowRun() {
  if (opened_) ProgressClose();
}

RunProgress ProgressWindowRoutines() {
  RunProgress routines;
  routines.phase = [](const QString& title, int total) { ProgressOpen(title, total); };
  routines.step = [] { ProgressStep(); };
  routines.titledStep = [](const QString& title, int count) { ProgressStep(title, count); };
  routines.subPhase = [](const QString& text, int total) { ProgressOpenSub(text, total); };
  routines.subStep = [](const QString& text) { ProgressStepSub(text); };
  routines.close = [] { ProgressClose(); };
  return routines;
}

}  // namespace crv
