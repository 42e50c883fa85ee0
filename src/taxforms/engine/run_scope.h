#pragma once
#include "common/outcome.h"

namespace crv {

class TPCodeQuadro;
struct QuadroSession;

// A run's hold on its session: the outermost hold starts the run (its
// clock, no stop, nothing written yet) and ends it, keeping what it wrote
// into the declaration's files when it completed and nothing when it was
// stopped; the holds inside it belong to the same run.
class RunScope {
 public:
  // The session is the one the caller holds for the run.
  RunScope(TPCodeQuadro& quadro, QuadroSession& session);
  // Ends the run now when this is the outermost hold: its writes are kept
  // (or, stopped, forgotten). The failure says why what it wrote could not
  // be kept (another station changed a record it changed, a write failed):
  // nothing of it was written. A hold inside the run answers success.
  Outcome Complete();
  // A hold not completed completes here and tells the operator of a failure.
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  TPCodeQuadro& quadro_;
  QuadroSession& session_;
  bool outermost_ = false;
  bool completed_ = false;
};

}  // namespace crv
