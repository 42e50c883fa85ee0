#include "taxforms/engine/run_scope.h"

#include "taxforms/engine/pcode_quadro.h"

namespace crv {

RunScope::RunScope(TPCodeQuadro& quadro, QuadroSession& session) : quadro_(quadro), session_(session) {
  RunUnderWay& run = session_.run;
  if (run.depth++ > 0) return;
  run.stopped.clear();
  run.stopTold = false;
  run.sinceLook = 0;
  run.files.Discard();
  run.globalNamesAdded = 0;
  run.clock.Start();
}

RunScope::~RunScope() {
  RunUnderWay& run = session_.run;
  if (--run.depth > 0) return;
  run.reads.Forget();  // the run's files closed before its writes
  if (run.files.Empty()) return;
  if (!run.stopped.isEmpty()) {
    run.files.Discard();
    return;
  }
  if (const Outcome kept = run.files.Commit(); !kept) quadro_.ShowMessage(kept.Message());
}

}  // namespace crv
