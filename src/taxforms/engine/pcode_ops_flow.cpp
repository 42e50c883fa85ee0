#include <cmath>

#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"

// Control flow and events of form programs: If, Do, For, Goto, Gosub,
// Return, EndProgram, the event opcodes and EvExec.

namespace crv {
namespace {

void Nothing(TPCodeRun&) {}

void EvEnable(TPCodeRun& run) { run.machine.eventsEnabled = true; }
void EvDisable(TPCodeRun& run) { run.machine.eventsEnabled = false; }

void If(TPCodeRun& run) {
  if (run.Number(1) == 0) run.SkipForward(TPCodeRun::Block::If);
}

void Else(TPCodeRun& run) { run.SkipForward(TPCodeRun::Block::If); }

void Do(TPCodeRun& run) {
  if (run.Number(1) != 0) run.machine.doRegister = run.position;
  else run.SkipForward(TPCodeRun::Block::Do);
}

void Loop(TPCodeRun& run) {
  if ((run.n == 0 || run.Number(1) != 0) && run.machine.doRegister > 0) {
    const int target = run.machine.doRegister;
    run.machine.doRegister = 0;
    run.Jump(target);
  }
}

void ExitDo(TPCodeRun& run) { run.SkipForward(TPCodeRun::Block::Do); }

void For(TPCodeRun& run) {
  if (!run.IsField(1)) {
    run.Refuse(QStringLiteral("la variabile del For non è un campo"));
    return;
  }
  const double start = run.Number(2), end = run.Number(3), step = run.n == 4 ? run.Number(4) : 1;
  if (run.failed) return;
  if ((step >= 0 && start > end) || (step < 0 && start < end)) {
    run.SkipForward(TPCodeRun::Block::For);
    return;
  }
  if (run.machine.forStack.size() >= TPCodeMachine::kForDepth) {
    run.Refuse(QStringLiteral("più di 5 cicli For annidati"));
    return;
  }
  run.machine.forStack.append(
      {PCodeRounded(step), PCodeRounded(start), PCodeRounded(end), run.position, run.FieldBytes(1)});
  run.machine.forStack.last().variable.detach();  // the program may go
  run.AssignNumber(1, start);
}

void Next(TPCodeRun& run) {
  if (run.machine.forStack.isEmpty()) {
    run.quadro.ShowMessage(QStringLiteral("next without for .."));
    return;
  }
  TForLevel& level = run.machine.forStack.last();
  const bool over = level.step >= 0 ? level.current >= level.end : level.end >= level.current;
  if (over) {
    run.machine.forStack.removeLast();
    return;
  }
  level.current += level.step;
  const TFieldAddress variable = TFieldAddress::Decode(level.variable);
  const int loop = level.loopPosition;
  run.AssignAt(variable, PCodeValue{QString(), double(level.current), true});
  run.Jump(loop);
}

void ExitFor(TPCodeRun& run) {
  if (run.machine.forStack.isEmpty()) {
    run.Refuse(QStringLiteral("ExitFor senza un ciclo For"));
    return;
  }
  run.position = run.machine.forStack.last().loopPosition;
  run.SkipForward(TPCodeRun::Block::For);
  run.machine.forStack.removeLast();
}

int LabelTarget(TPCodeRun& run) {
  const int field = run.FieldNumber(1);
  return field >= 1 && field <= run.quadro.FieldCount() ? run.quadro.FieldRecord(field).ChangePc() : 0;
}

void Goto(TPCodeRun& run) { run.Jump(LabelTarget(run)); }

void Gosub(TPCodeRun& run) {
  const int target = LabelTarget(run);
  if (target == 0) return;
  if (run.machine.gosubStack.size() >= TPCodeMachine::kGosubDepth) {
    // A dropped push would return to the wrong place: the run ends.
    run.Stop(Outcome::Failure(QStringLiteral("Stack overflow ...")));
    return;
  }
  run.machine.gosubStack.append(run.position);
  run.Jump(target);
}

void Return(TPCodeRun& run) {
  if (!run.machine.gosubStack.isEmpty()) {
    const int back = run.machine.gosubStack.takeLast();
    if (back > 0) run.Jump(back);
    return;
  }
  run.machine.eventsEnabled = true;
  run.cancel = run.n == 1 && run.Number(1) == 0;
  run.quadro.SetCurrentRecTable(run.recordAtStart);
  run.End();
}

void EndProgram(TPCodeRun& run) { run.End(); }

void QueueFieldEvents(TPCodeRun& run, int code) {
  if (!run.machine.eventsEnabled) return;
  for (int k = 1; k <= run.n; ++k) {
    if (!run.IsField(k)) continue;
    const TFieldAddress field = run.Field(k);
    const double value = run.ValueAt(field).number;
    run.quadro.QueueEvent({field.field, code, value, value});
  }
}

void QueueRecordEvent(TPCodeRun& run, int code) {
  if (run.machine.eventsEnabled) run.quadro.QueueEvent({0, code, 0, 0});
}

void EvChange(TPCodeRun& run) { QueueFieldEvents(run, 13); }
void EvArrive(TPCodeRun& run) { QueueFieldEvents(run, 11); }
void EvDepart(TPCodeRun& run) { QueueFieldEvents(run, 12); }
template <int Key>
void EvKey(TPCodeRun& run) { QueueFieldEvents(run, 14 + Key); }
void EvLoad(TPCodeRun& run) { QueueRecordEvent(run, 2); }
void EvUpdate(TPCodeRun& run) { QueueRecordEvent(run, 3); }
void EvRecalc(TPCodeRun& run) { QueueRecordEvent(run, 7); }

void EvExec(TPCodeRun& run) {
  TPCodeMachine& m = run.machine;
  if (m.evExecDepth >= TPCodeMachine::kEvExecDepth) {
    run.quadro.Host().Beep();
    return;
  }
  // The dispatch runs other handlers: the event this one runs for comes back.
  const double oldValue = m.eventOldValue, newValue = m.eventNewValue, number = m.eventCurrentNumber;
  const QString text = m.eventCurrentText;
  const int eventField = run.quadro.RunningEventField();
  m.evExecPositions[m.evExecDepth] = run.position;
  ++m.evExecDepth;
  run.quadro.DispatchFieldEvents();
  --m.evExecDepth;
  run.position = m.evExecPositions[m.evExecDepth];
  m.eventOldValue = oldValue;
  m.eventNewValue = newValue;
  m.eventCurrentNumber = number;
  m.eventCurrentText = text;
  run.quadro.SetRunningEventField(eventField);
}

}  // namespace

void RegisterFlowHandlers() {
  for (int op : {PCodeNop, PCodeEndIf, PCodeSetFlag, PCodeResetFlag, PCodeSetIrpef, PCodeSetIlor, PCodeSetSsn,
                 PCodeSezEnable, PCodeSezDisable, PCodeSkip95, PCodeSkip96, PCodeSkip97, PCodeSkip98,
                 PCodeIndexCreate, PCodeShellQuadro, PCodeImpStudio, PCodeGenSOCI, PCodeGenCDC})
    RegisterPCodeHandler(op, &Nothing);
  RegisterPCodeHandler(PCodeEvEnable, &EvEnable);
  RegisterPCodeHandler(PCodeEvDisable, &EvDisable);
  RegisterPCodeHandler(PCodeIf, &If);
  RegisterPCodeHandler(PCodeElse, &Else);
  RegisterPCodeHandler(PCodeDo, &Do);
  RegisterPCodeHandler(PCodeLoop, &Loop);
  RegisterPCodeHandler(PCodeExitDo, &ExitDo);
  RegisterPCodeHandler(PCodeFor, &For);
  RegisterPCodeHandler(PCodeNext, &Next);
  RegisterPCodeHandler(PCodeExitFor, &ExitFor);
  RegisterPCodeHandler(PCodeGoto, &Goto);
  RegisterPCodeHandler(PCodeGosub, &Gosub);
  RegisterPCodeHandler(PCodeReturn, &Return);
  RegisterPCodeHandler(PCodeEndProgram, &EndProgram);
  RegisterPCodeHandler(PCodeEvChange, &EvChange);
  RegisterPCodeHandler(PCodeEvArrive, &EvArrive);
  RegisterPCodeHandler(PCodeEvDepart, &EvDepart);
  RegisterPCodeHandler(PCodeEvF1, &EvKey<0>);
  RegisterPCodeHandler(PCodeEvF2, &EvKey<1>);
  RegisterPCodeHandler(PCodeEvF3, &EvKey<2>);
  RegisterPCodeHandler(PCodeEvF4, &EvKey<3>);
  RegisterPCodeHandler(PCodeEvF5, &EvKey<4>);
  RegisterPCodeHandler(PCodeEvF6, &EvKey<5>);
  RegisterPCodeHandler(PCodeEvF7, &EvKey<6>);
  RegisterPCodeHandler(PCodeEvF8, &EvKey<7>);
  RegisterPCodeHandler(PCodeEvF9, &EvKey<8>);
  RegisterPCodeHandler(PCodeEvLoad, &EvLoad);
  RegisterPCodeHandler(PCodeEvUpdate, &EvUpdate);
  RegisterPCodeHandler(PCodeEvRecalc, &EvRecalc);
  RegisterPCodeHandler(PCodeEvExec, &EvExec);
}

}  // namespace crv
