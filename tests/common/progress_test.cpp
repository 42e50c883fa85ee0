/*
 * Checks the progress logic without a real window: a recording view counts the calls it gets and
 * keeps the last state it was asked to paint. The bar tests drive ProgressBar directly, while most
 * others go through the global Progress functions, which work on one current progress and report
 * to the installed view. The view must therefore be created before ProgressOpen. Spin is handed
 * its time in milliseconds, so its test does not wait.
 */
#include "common/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace crv {
namespace {

// Records what the window would show and plays back Esc presses.
class RecordingView : public ProgressView {
 public:
  RecordingView() { InstallProgressView(this); }
  ~RecordingView() override {
    // Close while this view is still installed, so that the call reaches it, then take it out so
    // that no pointer to a destroyed object remains.
    ProgressClose();
    InstallProgressView(nullptr);
  }
  void Open(const ProgressState&) override { ++opens; }
  // Keeps a copy, so a test sees what was last painted and not the live state.
  void Repaint(const ProgressState& s) override { ++repaints; last = s; }
  void Close() override { ++closes; }
  bool TakeEscPressed() override {
    // Taking a press uses it up: one press is reported once.
    bool pressed = escPressed;
    escPressed = false;
    return pressed;
  }
  int opens = 0, repaints = 0, closes = 0;
  bool escPressed = false;
  ProgressState last;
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
  // Steps 1, 3 and 5 do not move the bar, which spares repaints; the seventh does, so the bar ends
  // full.
  EXPECT_EQ(MovesOver(7, 7), (std::vector<int>{2, 4, 6, 7}));
}

TEST(ProgressBarTest, LargeTotalMovesByTenthsThenEveryStepNearTheEnd) {
  std::vector<int> moves = MovesOver(1000, 1000);
  // The bar waits until the counter is more than a tenth of the total past its last position, so
  // with 1000 it moves every 101 steps. The next move would be at 909, but from 900 on every step
  // moves it.
  std::vector<int> expected{101, 202, 303, 404, 505, 606, 707, 808};
  for (int c = 900; c <= 1000; ++c) expected.push_back(c);
  EXPECT_EQ(moves, expected);
}

TEST(ProgressBarTest, StepPastTheMaximumStopsAtTheMaximum) {
  ProgressBar bar;
  bar.Start(5);
  // The position stops at 5 while the counter keeps the full 9.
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
  // After 150 steps the bar last moved at 101, and that is the number shown.
  EXPECT_EQ(view.last.counterText, "101 di 1000");
  ProgressStep("altro titolo", 0);  // a count below 1 counts 1
  EXPECT_EQ(view.last.main.counter, 151);
  EXPECT_EQ(view.last.title, "altro titolo");
  ProgressStep();
  // A step without a title keeps the one set before.
  EXPECT_EQ(view.last.title, "altro titolo");
  // A larger total changes only the maximum; the position stays at 101.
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
  // With a total of 0 the steps are still counted, but no counter text is shown. The window grows
  // from 76 to 120 for the first sub-bar and not again for the second.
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
  // Pressed before the window opens: ProgressOpen must discard it, or the first polled step would
  // report an interruption.
  view.escPressed = true;
  ProgressOpen("x", 10);
  ProgressSetEscEnabled(true);
  ProgressStep();
  EXPECT_FALSE(ProgressInterrupted());
}

TEST(ProgressTest, SecondOpenReplacesTheFirst) {
  RecordingView view;
  ProgressOpen("a", 10);
  ProgressStep(3);
  ProgressOpen("b", 10);
  EXPECT_EQ(view.opens, 2);
  // The second open closes the first window and starts again from 0, dropping the 3 already
  // counted.
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(CurrentProgress()->main.counter, 0);
  ProgressClose();
  EXPECT_FALSE(ProgressIsOpen());
  ProgressStep();  // no window: nothing happens
  // One close came from the replacement and one from ProgressClose; the step in between adds none.
  EXPECT_EQ(view.closes, 2);
}

TEST(ProgressTest, SuppressedRoutinesDoNothingAndKeepAnOpenWindow) {
  RecordingView view;
  ProgressOpen("outer", 10);
  // Suppression covers opening, stepping and closing alike, so a nested routine cannot disturb the
  // outer window. It is a global switch and has to be turned off again.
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

TEST(ProgressTest, SpinAdvancesAtMostEvery86MsAndWraps) {
  ProgressState s;
  s.Spin(1000);
  EXPECT_EQ(s.spinPosition, 1);
  s.Spin(1050);
  EXPECT_EQ(s.spinPosition, 1);
  // The calls come 100 ms apart, enough for each of the 11 to advance: from 1 to 12. The next one
  // wraps to 1, not 0.
  for (int i = 1; i <= 11; ++i) s.Spin(1000 + 100 * i);
  EXPECT_EQ(s.spinPosition, 12);
  s.Spin(3000);
  EXPECT_EQ(s.spinPosition, 1);
}

}  // namespace
}  // namespace crv
