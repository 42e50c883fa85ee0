#pragma once
#include <QString>

#include "taxforms/engine/quadro_session.h"

namespace crv {

// While the operator works in a quadro that a run has shown (CHAINSHOW),
// the runs that showed it wait. What the operator does there is the
// operator's own: its runs start afresh (their own instruction budget, a
// refusal told to the operator at once), and the waiting runs go on
// afterwards where they were.
class SuspendedRuns {
 public:
  explicit SuspendedRuns(QuadroSession& session)
      : session_(session), depth_(session.runDepth), spent_(session.spent), told_(session.stopTold),
        refused_(session.nestingRefused) {
    session_.runDepth = 0;
    session_.spent = 0;
    session_.stopTold = false;
    session_.nestingRefused.clear();
  }
  ~SuspendedRuns() {
    session_.runDepth = depth_;
    session_.spent = spent_;
    session_.stopTold = told_;
    session_.nestingRefused = refused_;
  }
  SuspendedRuns(const SuspendedRuns&) = delete;
  SuspendedRuns& operator=(const SuspendedRuns&) = delete;

 private:
  QuadroSession& session_;
  int depth_;
  long long spent_;
  bool told_;
  QString refused_;
};

}  // namespace crv
