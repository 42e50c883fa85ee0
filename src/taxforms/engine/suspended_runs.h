#pragma once
#include <utility>

#include "taxforms/engine/quadro_session.h"

namespace crv {

// While the operator works in a quadro that a run has shown (CHAINSHOW),
// the runs that showed it wait. What the operator does there is the
// operator's own: its runs start afresh (their own bound, their own writes
// kept when they complete, a refusal told to the operator at once), his
// time is kept out of the waiting runs' clock (OperatorTime), and the
// waiting runs go on afterwards where they were, reading the files again.
// The machine's work of the showing (the opening, its LOAD, a showing that
// ends before the operator sees it) counts for them: a program showing a
// quadro again and again meets its bound, and what the runs of the opening
// write is theirs, kept only when they complete (handDown). He sees the
// files as the waiting runs left them, and what he saves is written at once
// in place of their changes of the same records (StagedFiles). The waiting
// runs let go of what they read meanwhile (and so of the files' guards).
class SuspendedRuns {
 public:
  explicit SuspendedRuns(QuadroSession& session) : session_(session) {
    std::swap(waiting_, session_.run);
    session_.waitingClocks.push_back(&waiting_.clock);
    waiting_.files.ForgetReads();
    session_.run.files.SetUnder(&waiting_.files);
    session_.run.handDown = true;
  }
  ~SuspendedRuns() {
    session_.waitingClocks.pop_back();
    std::swap(waiting_, session_.run);
    session_.run.files.ForgetReads();
  }
  SuspendedRuns(const SuspendedRuns&) = delete;
  SuspendedRuns& operator=(const SuspendedRuns&) = delete;

 private:
  QuadroSession& session_;
  RunUnderWay waiting_;
};

}  // namespace crv
