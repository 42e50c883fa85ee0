#include "taxforms/engine/run_scope.h"

#include "data/failure_reason.h"
#include "taxforms/engine/pcode_quadro.h"

namespace crv {

RunScope::RunScope(TPCodeQuadro& quadro, QuadroSession& session) : quadro_(quadro), session_(session) {
  RunUnderWay& run = session_.run;
  if (run.depth++ > 0) return;
  outermost_ = true;
  run.stopped = Outcome::Success();
  run.stopTold = false;
  run.sinceLook = 0;
  run.files.Discard();
  run.globalNamesAdded = 0;
  run.serial = ++session_.runsStarted;
  run.clock.Start();
}

Outcome RunScope::Complete() {
  if (completed_) return Outcome::Success();
  completed_ = true;
  RunUnderWay& run = session_.run;
  --run.depth;
  if (!outermost_) return Outcome::Success();
  // Either way the run's files are let go (closed) here.
  if (!run.stopped.Ok()) {
    run.files.Discard();
    return Outcome::Success();
  }
  // What the slots read and wrote in the run is the files as stored once
  // the run is kept.
  const auto keep = [&] {
    for (TPCodeQuadro* q : session_.quadri) q->KeepWhatTheRunRead(run.serial);
    return Outcome::Success();
  };
  if (run.files.Empty()) {
    run.files.Discard();
    return keep();
  }
  // A run of a quadro being shown by another, before its operator has it:
  // what it wrote is the showing run's.
  if (run.handDown && run.files.Layered()) {
    run.files.HandDown();
    return keep();
  }
  const Outcome kept = run.files.Commit(session_.commitPoint, nullptr, quadro_.FileWaitThroughHost());
  if (kept) return keep();
  return FailureWithReason(QStringLiteral("Le modifiche del programma del quadro ") + quadro_.CurrentQuadro().trimmed() +
                               QStringLiteral(" non sono state salvate"),
                           kept);
}

RunScope::~RunScope() {
  if (const Outcome kept = Complete(); !kept) quadro_.ShowMessage(kept.Message());
}

}  // namespace crv
