/*
 * Adds up a thread's processor time: spent_ holds the finished stretches, since_ the start of the
 * open one.
 */
#include "taxforms/engine/run_clock.h"

#include <ctime>

namespace crv {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void RunClock::Start() {
  spent_ = 0;
  paused_ = 0;
  since_ = -1;
}

double RunClock::Seconds() const {
  if (paused_ > 0) return spent_;
  const double now = ThreadCpuSeconds();
  if (since_ < 0) since_ = now;
  return spent_ + (now - since_);
}

void RunClock::Pause() {
  // Before any first look since_ is negative, and there is no stretch to add.
  if (paused_++ == 0 && since_ >= 0) spent_ += ThreadCpuSeconds() - since_;
}

void RunClock::Resume() {
  if (paused_ > 0 && --paused_ == 0) since_ = ThreadCpuSeconds();
}

}  // namespace crv
