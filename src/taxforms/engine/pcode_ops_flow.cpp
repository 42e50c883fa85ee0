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
  if (run.Number(1) != 0) run.doRegister = run.position;
  else run.SkipForward(TPCodeRun::Block::Do);
}

void Loop(TPCodeRun& run) {
  if ((run.n == 0 || run.Number(1) != 0) && run.doRegister > 0) {
    const int target = run.doRegister;
    run.doRegister = 0;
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
  // The same For met again (a Goto back before its Next) starts its loop
  // anew: the level it had, and those opened inside it, are closed.
  for (int i = int(run.loops.size()) - 1; i >= int(run.loops.size()) - run.OwnLoops(); --i) {
    if (run.loops[i].loopPosition == run.position) {
      run.loops.resize(i);
      break;
    }
  }
  if ((step >= 0 && start > end) || (step < 0 && start < end)) {
    run.SkipForward(TPCodeRun::Block::For);
    return;
  }
  if (run.loops.size() >= TPCodeMachine::kForDepth) {
    run.Refuse(QStringLiteral("più di 5 cicli For annidati"));
    return;
  }
  QByteArray variable = run.FieldBytes(1);
  variable.detach();  // the program may go
  run.loops.push_back({PCodeRounded(step), PCodeRounded(start), PCodeRounded(end), run.position, variable});
  run.AssignNumber(1, start);
}

// Next and ExitFor work on the levels of the routine they are in: a
// subroutine does not end its caller's loop.
void Next(TPCodeRun& run) {
  if (run.OwnLoops() == 0) {
    run.quadro.ShowMessage(QStringLiteral("next without for .."));
    return;
  }
  TForLevel& level = run.loops.back();
  const bool over = level.step >= 0 ? level.current >= level.end : level.end >= level.current;
  if (over) {
    run.loops.pop_back();
    return;
  }
  level.current += level.step;
  const TFieldAddress variable = TFieldAddress::Decode(level.variable);
  const int loop = level.loopPosition;
  run.AssignAt(variable, PCodeValue{QString(), double(level.current), true});
  run.Jump(loop);
}

void ExitFor(TPCodeRun& run) {
  if (run.OwnLoops() == 0) {
    run.Refuse(QStringLiteral("ExitFor senza un ciclo For"));
    return;
  }
  run.position = run.loops.back().loopPosition;
  run.SkipForward(TPCodeRun::Block::For);
  run.loops.pop_back();
}

int LabelTarget(TPCodeRun& run) {
  const int field = run.FieldNumber(1);
  return field >= 1 && field <= run.quadro.FieldCount() ? run.quadro.FieldRecord(field).ChangePc() : 0;
}

void Goto(TPCodeRun& run) { run.Jump(LabelTarget(run)); }

// A subroutine starts with no Do of its own; its caller's comes back with
// the Return. With the stack full the push is dropped (told once a run) and
// the jump made all the same: a program that calls itself without end goes
// on until its bound stops it, writing nothing.
void Gosub(TPCodeRun& run) {
  const int target = LabelTarget(run);
  if (target == 0) return;
  if (run.calls.size() >= TPCodeMachine::kGosubDepth) {
    if (!run.callsOverflowShown) run.quadro.ShowMessage(QStringLiteral("Stack overflow ..."));
    run.callsOverflowShown = true;
  } else {
    run.calls.push_back({run.position, int(run.loops.size()), run.doRegister});
    run.doRegister = 0;
  }
  run.Jump(target);
}

void Return(TPCodeRun& run) {
  if (!run.calls.empty()) {
    const TCallLevel back = run.calls.back();
    run.calls.pop_back();
    run.loops.resize(back.forBase);
    run.doRegister = back.doRegister;
    if (back.returnPosition > 0) run.Jump(back.returnPosition);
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

// The dispatch runs other handlers, each a run of its own: this run's
// position and levels stay as they are, and the event it runs for comes back.
void EvExec(TPCodeRun& run) {
  TPCodeMachine& m = run.machine;
  if (m.evExecDepth >= TPCodeMachine::kEvExecDepth) {
    run.quadro.Host().Beep();
    return;
  }
  const double oldValue = m.eventOldValue, newValue = m.eventNewValue, number = m.eventCurrentNumber;
  const QString text = m.eventCurrentText;
  const int eventField = run.quadro.RunningEventField();
  ++m.evExecDepth;
  run.quadro.DispatchFieldEvents();
  --m.evExecDepth;
  m.eventOldValue = oldValue;
  m.eventNewValue = newValue;
  m.eventCurrentNumber = number;
  m.eventCurrentText = text;
  run.quadro.SetRunningEventField(eventField);
}

}  // namespace

void RegisterFlowHandlers(PCodeDispatch& table) {
  for (int op : {PCodeNop, PCodeEndIf, PCodeSetFlag, PCodeResetFlag, PCodeSetIrpef, PCodeSetIlor, PCodeSetSsn,
                 PCodeSezEnable, PCodeSezDisable, PCodeSkip95, PCodeSkip96, PCodeSkip97, PCodeSkip98,
                 PCodeIndexCreate, PCodeShellQuadro, PCodeImpStudio, PCodeGenSOCI, PCodeGenCDC})
    table.Set(op, &Nothing);
  table.Set(PCodeEvEnable, &EvEnable);
  table.Set(PCodeEvDisable, &EvDisable);
  table.Set(PCodeIf, &If);
  table.Set(PCodeElse, &Else);
  table.Set(PCodeDo, &Do);
  table.Set(PCodeLoop, &Loop);
  table.Set(PCodeExitDo, &ExitDo);
  table.Set(PCodeFor, &For);
  table.Set(PCodeNext, &Next);
  table.Set(PCodeExitFor, &ExitFor);
  table.Set(PCodeGoto, &Goto);
  table.Set(PCodeGosub, &Gosub);
  table.Set(PCodeReturn, &Return);
  table.Set(PCodeEndProgram, &EndProgram);
  table.Set(PCodeEvChange, &EvChange);
  table.Set(PCodeEvArrive, &EvArrive);
  table.Set(PCodeEvDepart, &EvDepart);
  table.Set(PCodeEvF1, &EvKey<0>);
  table.Set(PCodeEvF2, &EvKey<1>);
  table.Set(PCodeEvF3, &EvKey<2>);
  table.Set(PCodeEvF4, &EvKey<3>);
  table.Set(PCodeEvF5, &EvKey<4>);
  table.Set(PCodeEvF6, &EvKey<5>);
  table.Set(PCodeEvF7, &EvKey<6>);
  table.Set(PCodeEvF8, &EvKey<7>);
  table.Set(PCodeEvF9, &EvKey<8>);
  table.Set(PCodeEvLoad, &EvLoad);
  table.Set(PCodeEvUpdate, &EvUpdate);
  table.Set(PCodeEvRecalc, &EvRecalc);
  table.Set(PCodeEvExec, &EvExec);
}

}  // namespace crv
