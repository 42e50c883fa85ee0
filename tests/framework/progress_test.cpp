#include "framework/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace crv {
namespace {

// Records what the window would show and plays back Esc presses. Its clock
// moves on by stepMs at every reading: a second by default, so that every
// change is repainted.
class RecordingView : public ProgressView {
 public:
  RecordingView() {
    InstallProgressView(this);
    InstallProgressClock([this] { return nowMs += stepMs; });
  }
  ~RecordingView() override {
    ProgressClose();
    InstallProgressView(nullptr);
    InstallProgressClock(nullptr);
  }
  void Open(const ProgressState&) override { ++opens; }
  void Repaint(const ProgressState& s) override {
    ++repaints;
    last = s;
    paintedAt.push_back(nowMs);
    painted.push_back(s);
  }
  void Close() override { ++closes; }
  bool TakeEscPressed() override {
    bool pressed = escPressed;
    escPressed = false;
    return pressed;
  }
  int opens = 0, repaints = 0, closes = 0;
  bool escPressed = false;
  ProgressState last;
  qint64 nowMs = 0;
  qint64 stepMs = 1000;
  std::vector<qint64> paintedAt;
  std::vector<ProgressState> painted;
};

// Bar positions after each step, recording only the steps where it moved.
std::vector<int> MovesOver(int total, int steps) {
  ProgressBar bar;
  bar.Start(total);
  std::vector<int> moves;
  for (int i = 0; i < steps; ++i)
    if (bar.Advance(1)) moves.push_back(static_cast<int>(bar.position));
  return moves;
}

TEST(ProgressBarTest, SmallTotalMovesEverySecondStepAndAtTheEnd) {
  EXPECT_EQ(MovesOver(7, 7), (std::vector<int>{2, 4, 6, 7}));
}

TEST(ProgressBarTest, LargeTotalMovesByTenthsThenEveryStepNearTheEnd) {
  std::vector<int> moves = MovesOver(1000, 1000);
  std::vector<int> expected{101, 202, 303, 404, 505, 606, 707, 808};
  for (int c = 900; c <= 1000; ++c) expected.push_back(c);
  EXPECT_EQ(moves, expected);
}

TEST(ProgressBarTest, StepPastTheMaximumStopsAtTheMaximum) {
  ProgressBar bar;
  bar.Start(5);
  EXPECT_TRUE(bar.Advance(9));
  EXPECT_EQ(bar.position, 5);
  EXPECT_EQ(bar.counter, 9);
}

TEST(ProgressTest, MainCounterShowsBarPositionNotCounter) {
  RecordingView view;
  ProgressOpen("Stampa", 1000);
  EXPECT_EQ(view.last.title, "Stampa");
  EXPECT_EQ(view.last.counterText, "0 di 1000");
  for (int i = 0; i < 150; ++i) ProgressStep();
  EXPECT_EQ(view.last.counterText, "101 di 1000");
  ProgressStep("altro titolo", 0);  // a count below 1 counts 1
  EXPECT_EQ(view.last.main.counter, 151);
  EXPECT_EQ(view.last.title, "altro titolo");
  ProgressStep();
  EXPECT_EQ(view.last.title, "altro titolo");
  ProgressAddTotal(500);
  EXPECT_EQ(view.last.counterText, "101 di 1500");
  ProgressSetPosition("", 1400);
  EXPECT_EQ(view.last.counterText, "1400 di 1500");
}

TEST(ProgressTest, EmptyTitleGivesDefault) {
  RecordingView view;
  ProgressOpen("", 3);
  EXPECT_EQ(view.last.title, "elaborazione in corso ...");
}

TEST(ProgressTest, SubBarsCountAndShowTheirCounter) {
  RecordingView view;
  ProgressOpen("x", 10);
  EXPECT_EQ(view.last.height, 76);
  ProgressOpenSub("MOVIVA", 0);
  EXPECT_TRUE(ProgressSubStarted());
  EXPECT_EQ(view.last.height, 120);
  EXPECT_EQ(view.last.sub.counterText, "");
  ProgressStepSub();
  ProgressStepSub("RIGIVA");
  EXPECT_EQ(view.last.sub.bar.counter, 2);
  EXPECT_EQ(view.last.sub.lineText, "RIGIVA");
  EXPECT_EQ(view.last.sub.counterText, "");

  ProgressOpenSub2("righe", 4);
  EXPECT_EQ(view.last.sub2.counterText, "0 / 4");
  EXPECT_EQ(view.last.height, 120);
  ProgressStepSub2();
  EXPECT_EQ(view.last.sub2.counterText, "0 / 4");  // not moved yet
  ProgressStepSub2();
  EXPECT_EQ(view.last.sub2.counterText, "2 / 4");
}

TEST(ProgressTest, EscIsSeenOnlyWhilePollingAndAtTheLatestStep) {
  RecordingView view;
  ProgressOpen("x", 10);
  view.escPressed = true;
  ProgressStep();
  EXPECT_FALSE(ProgressInterrupted());
  EXPECT_TRUE(view.escPressed) << "not polled while Esc polling is off";
  ProgressSetEscEnabled(true);
  EXPECT_TRUE(view.last.escEnabled);
  ProgressStep();
  EXPECT_TRUE(ProgressInterrupted());
  ProgressStep();
  EXPECT_FALSE(ProgressInterrupted()) << "recomputed at every step";
}

TEST(ProgressTest, OpenDiscardsAnEarlierEscPress) {
  RecordingView view;
  view.escPressed = true;
  ProgressOpen("x", 10);
  ProgressSetEscEnabled(true);
  ProgressStep();
  EXPECT_FALSE(ProgressInterrupted());
}

TEST(ProgressTest, AnEscPressedDuringALongReadIsSeenByAPollBeforeTheNextBar) {
  RecordingView view;
  ProgressOpen("x", 1);
  ProgressSetEscEnabled(true);
  ProgressOpenSub("lettura", 0);
  view.escPressed = true;  // while the job was busy reading
  EXPECT_FALSE(ProgressInterrupted());
  EXPECT_TRUE(ProgressPollEsc());
  EXPECT_TRUE(ProgressInterrupted());
  EXPECT_FALSE(ProgressPollEsc()) << "one press, one answer";
  // Not polled, the next bar drops it.
  view.escPressed = true;
  ProgressOpenSub("calcolo", 5);
  ProgressStepSub();
  EXPECT_FALSE(ProgressInterrupted());
}

TEST(ProgressTest, SecondOpenReplacesTheFirst) {
  RecordingView view;
  ProgressOpen("a", 10);
  ProgressStep(3);
  ProgressOpen("b", 10);
  EXPECT_EQ(view.opens, 2);
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(CurrentProgress()->main.counter, 0);
  ProgressClose();
  EXPECT_FALSE(ProgressIsOpen());
  ProgressStep();  // no window: nothing happens
  EXPECT_EQ(view.closes, 2);
}

TEST(ProgressTest, SuppressedRoutinesDoNothingAndKeepAnOpenWindow) {
  RecordingView view;
  ProgressOpen("outer", 10);
  SetProgressSuppressed(true);
  ProgressOpen("inner", 5);
  ProgressStep();
  ProgressClose();
  SetProgressSuppressed(false);
  ASSERT_TRUE(ProgressIsOpen());
  EXPECT_EQ(CurrentProgress()->title, "outer");
  EXPECT_EQ(CurrentProgress()->main.counter, 0);
  EXPECT_EQ(view.opens, 1);
}

// A 1,000-step run repaints only what changed, at most once per interval,
// however fast or slow the steps come.
TEST(ProgressTest, AThousandStepRunIsRepaintedAtMostOncePerInterval) {
  struct Case {
    qint64 msPerStep;
    int atMost;   // repaints, the opening's included
    int atLeast;
  } cases[] = {
      {0, 1, 1},      // all at once: only the opening
      {1, 1 + 1000 / int(kProgressRepaintIntervalMs), 10},  // a one-second run
      {20, 1 + 20000 / int(kProgressRepaintIntervalMs), 100},
  };
  for (const Case& c : cases) {
    RecordingView view;
    view.stepMs = c.msPerStep;
    ProgressOpen("Analisi", 1000);
    for (int i = 0; i < 1000; ++i) ProgressStep();
    SCOPED_TRACE(c.msPerStep);
    EXPECT_LE(view.repaints, c.atMost);
    EXPECT_GE(view.repaints, c.atLeast);
    for (size_t i = 1; i < view.painted.size(); ++i) {
      EXPECT_GE(view.paintedAt[i] - view.paintedAt[i - 1], kProgressRepaintIntervalMs);
      EXPECT_FALSE(view.painted[i].LooksLike(view.painted[i - 1])) << "repainted unchanged at " << i;
    }
    // What is painted is the state of its moment: the counter text follows the bar.
    EXPECT_EQ(view.painted.back().counterText, view.painted.back().main.MainCounterText());
  }
}

TEST(ProgressTest, AnUnchangedWindowIsNotRepainted) {
  RecordingView view;
  view.stepMs = 100;  // past the interval, and the spinner is not touched here
  ProgressOpen("x", 100);
  for (int i = 0; i < 50; ++i) ProgressSetPosition("x", 7);
  EXPECT_EQ(view.repaints, 2);  // the opening, then position 7 once
  EXPECT_EQ(view.last.counterText, "7 di 100");
}

TEST(ProgressTest, OpeningASubBarAndEscPollingRepaintAtOnce) {
  RecordingView view;
  view.stepMs = 0;
  ProgressOpen("x", 100);
  ProgressOpenSub("MOVIVA", 10);
  ProgressSetEscEnabled(true);
  EXPECT_EQ(view.repaints, 3);
  EXPECT_TRUE(view.last.subStarted);
  EXPECT_TRUE(view.last.escEnabled);
}

// Esc is looked at in every step, painted or not.
TEST(ProgressTest, EscIsSeenAtTheStepEvenWithoutARepaint) {
  RecordingView view;
  view.stepMs = 0;
  ProgressOpen("x", 1000);
  ProgressSetEscEnabled(true);
  const int repaints = view.repaints;
  for (int i = 1; i <= 1000; ++i) {
    view.escPressed = i == 500;
    ProgressStep();
    ASSERT_EQ(ProgressInterrupted(), i == 500) << i;
  }
  EXPECT_EQ(view.repaints, repaints);
}

// A run's sub-phases go under its own phase: on the sub bar of the window
// it opened, its steps staying on the main bar; on the second sub bar when
// another run's window was open first. Close ends only a window it opened.
TEST(ProgressTest, ARunsSubPhasesGoUnderItsPhase) {
  RecordingView view;
  {
    ProgressWindowRun shown;
    const RunProgress& p = shown.Progress();
    p.Phase("Calcolo", 4);
    p.SubPhase("QUADRO-S", 3);
    p.SubStep();
    p.SubStep("riga");
    p.Step("Ripresa calcolo", 2);
    EXPECT_EQ(view.last.title, "Ripresa calcolo");
    EXPECT_EQ(view.last.main.counter, 2);
    EXPECT_EQ(view.last.sub.bar.counter, 2);
    EXPECT_EQ(view.last.sub.lineText, "riga");
    p.Close();
    EXPECT_FALSE(ProgressIsOpen());
    p.Phase("Di nuovo", 1);  // a new window after the run closed its own
    EXPECT_EQ(view.opens, 2);
  }
  EXPECT_FALSE(ProgressIsOpen());

  ProgressOpen("Programma", 10);
  {
    ProgressWindowRun inner;
    const RunProgress& p = inner.Progress();
    p.Phase("Calcolo", 5);
    p.Step("", 2);
    p.SubPhase("QUADRO", 4);
    p.SubStep();
    p.Close();
    EXPECT_TRUE(ProgressIsOpen());  // the outer window stays
    EXPECT_EQ(view.last.title, "Programma");
    EXPECT_EQ(view.last.main.counter, 0);
    EXPECT_EQ(view.last.sub.bar.counter, 2);
    EXPECT_EQ(view.last.sub2.bar.counter, 1);
  }
  EXPECT_TRUE(ProgressIsOpen());
}

TEST(ProgressTest, SpinAdvancesAtMostEvery86MsAndWraps) {
  ProgressState s;
  s.Spin(1000);
  EXPECT_EQ(s.spinPosition, 1);
  s.Spin(1050);
  EXPECT_EQ(s.spinPosition, 1);
  for (int i = 1; i <= 11; ++i) s.Spin(1000 + 100 * i);
  EXPECT_EQ(s.spinPosition, 12);
  s.Spin(3000);
  EXPECT_EQ(s.spinPosition, 1);
}

}  // namespace
}  // namespace crv
