#pragma once
#include <utility>

#include "taxforms/engine/quadro_session.h"

namespace crv {

// While the operator works in a quadro that a run has shown (CHAINSHOW),
// the runs that showed it wait, their clock stopped. What the operator does
// there is the operator's own: its runs start afresh (their own bound, their
// own writes kept when they complete, a refusal told to the operator at
// once), and the waiting runs go on afterwards where they were. He sees the
// files as the waiting runs left them, and what he saves is written at once
// in place of their changes of the same records (StagedFiles).
class SuspendedRuns {
 public:
  explicit SuspendedRuns(QuadroSession& session) : session_(session) {
    std::swap(waiting_, session_.run);
    session_.run.files.SetUnder(&waiting_.files);
    waiting_.clock.Pause();
  }
  ~SuspendedRuns() {
    std::swap(waiting_, session_.run);
    session_.run.clock.Resume();
  }
  SuspendedRuns(const SuspendedRuns&) = delete;
  SuspendedRuns& operator=(const SuspendedRuns&) = delete;

 private:
  QuadroSession& session_;
  RunUnderWay waiting_;
};

}  // namespace crv
