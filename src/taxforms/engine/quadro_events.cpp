#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/run_scope.h"

// Running the quadro's routines and its queued field events.

namespace crv {

void TPCodeQuadro::QueueEvent(const TQueuedEvent& event) {
  if (eventsOff_) return;
  if (machine_.eventQueue.size() >= TPCodeMachine::kEventQueueSize) {
    if (!machine_.queueOverflowShown) ShowMessage(QStringLiteral("Code event overflow ..."));
    machine_.queueOverflowShown = true;
    return;
  }
  machine_.eventQueue.append(event);
}

// A run stopped (its bound, a limit, a refused nesting) stops every run under way. A quadro
// opened inside another's run without a screen of its own leaves the
// telling to the run that opened it; of the rest, the first to stop tells
// the operator, once.
void TPCodeQuadro::TellRunFailure(const Outcome& run) {
  QuadroSession& session = *session_;
  if (session.Stopped()) {
    if ((Opener() && !HasScreen()) || session.run.stopTold) return;
    session.run.stopTold = true;
  }
  ShowMessage(run.Message());
}

bool TPCodeQuadro::RunEvent(int pc) {
  if (eventsBlocked_ || asTable_ || pc == 0) return false;
  // The routine and the field events it queued are one run: a routine that
  // queues itself again ends with it.
  const std::shared_ptr<QuadroSession> session = session_;
  RunScope scope(*this, *session);
  if (session->run.depth == 1) machine_.queueOverflowShown = false;  // told once a run
  int position = pc;
  bool cancel = false;
  const Outcome run = runner_ ? runner_(*this, position, cancel) : Execute(position, cancel);
  if (!run) {
    TellRunFailure(run);
    cancel = true;
  }
  if (cancel) machine_.ClearQueue();
  const bool refused = cancel || DispatchFieldEvents();
  // What the run wrote could not be kept: as if it had refused.
  if (const Outcome kept = scope.Complete(); !kept) {
    ShowMessage(kept.Message());
    return true;
  }
  return refused;
}

bool TPCodeQuadro::DispatchFieldEvents() {
  const std::shared_ptr<QuadroSession> session = session_;
  RunScope scope(*this, *session);
  if (session->run.depth == 1) machine_.queueOverflowShown = false;
  const int savedField = currentFieldNumber_;
  bool refused = false;
  if (!eventsOff_ && machine_.eventQueue.size() < TPCodeMachine::kEventQueueSize) {
    // Entries appended while dispatching are dispatched in the same pass.
    for (machine_.eventReadIndex = 0; machine_.eventReadIndex < machine_.eventQueue.size();) {
      const TQueuedEvent e = machine_.eventQueue.at(machine_.eventReadIndex++);
      if (e.code == 0) break;
      machine_.eventNewValue = e.newValue;
      machine_.eventOldValue = e.oldValue;
      const FieldValue present = GetFieldValue(e.field);
      machine_.eventCurrentText = present.text;
      machine_.eventCurrentNumber = present.number;
      const TFieldRecord& f = FieldRecord(e.field);
      const int pc = e.code == 11 ? f.ArrivePc() : e.code == 12 ? f.DepartPc() : e.code == 13 ? f.ChangePc() : 0;
      if (pc == 0) continue;
      currentFieldNumber_ = runningEventField_ = e.field;
      int position = pc;
      bool cancel = false;
      const Outcome run = runner_ ? runner_(*this, position, cancel) : Execute(position, cancel);
      refused = cancel || !run;
      if (!run) {
        // A program that failed stops the dispatch: what is queued after it
        // counts on what it did not do.
        TellRunFailure(run);
        break;
      }
    }
  }
  machine_.ClearQueue();
  currentFieldNumber_ = savedField;
  runningEventField_ = 0;
  if (const Outcome kept = scope.Complete(); !kept) {
    ShowMessage(kept.Message());
    return true;
  }
  return refused;
}

bool TPCodeQuadro::CurrentRecordEmpty() const {
  const TPTable& own = tables_[1];
  if (own.buffer.isEmpty() || own.buffer.at(0) == '#') return true;
  const int end = qMin<qsizetype>(own.emptyTestLength, own.buffer.size());
  for (int i = 1; i < end; ++i)
    if (own.buffer.at(i) != '\0') return false;
  return true;
}

bool TPCodeQuadro::RunRecordEvents(bool noClose) {
  // A secondary quadro opened without defaults skips its CREATE and LOAD.
  if (suspendRecordEvents_ || noDefaults_) return true;
  auto refuse = [&] {
    if (!noClose && !machine_.hiddenRun) CloseQuadro();
    return false;
  };
  if (CurrentRecordEmpty() && header_.CreatePc() != 0 && RunEvent(header_.CreatePc())) return refuse();
  if (header_.LoadPc() != 0 && RunEvent(header_.LoadPc())) return refuse();
  return true;
}

}  // namespace crv
