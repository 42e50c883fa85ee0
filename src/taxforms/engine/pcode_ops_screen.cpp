/*
 * Carries out the screen side of form programs: each handler reads its operands, counted from 1,
 * from the TPCodeRun and then acts on the quadro, on its host or on flags of the machine. Section
 * statuses go through GetSectionStatus and SetSectionStatus, which lend the section menu the
 * session's staged files for the length of one call. Flags left on the machine, such as
 * resultFlag, lastSelection and forceExport, carry a result on to later instructions.
 * RegisterScreenHandlers ties the opcodes to the handlers, and a handler serving several opcodes
 * looks at run.opcode where they differ.
 */
#include <cmath>

#include "common/text_routines.h"
#include "taxforms/engine/colour_kinds.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadri_menu.h"

// Form-program opcodes on the screen and the operator: field display,
// navigation, messages and choices, the request to change quadro and the
// section statuses of the section menu.

namespace crv {
namespace {

// The section menu reads and writes the status file through the files of
// the session while a quadro's status is looked at or set: as the run under
// way sees them.
class MenuInRun {
 public:
  // The old values are saved in the initialiser list, before the body overwrites them.
  MenuInRun(TQuadriMnu& menu, QuadroSession& session)
      : menu_(menu), before_(menu.runFiles), underWayBefore_(menu.runUnderWay) {
    menu_.runFiles = &session.run.files;
    menu_.runUnderWay = session.run.depth > 0;
  }
  // Runs on early returns and exceptions too. Nested objects end in reverse order, so the menu
  // gets back what the outer one had set.
  ~MenuInRun() {
    menu_.runFiles = before_;
    menu_.runUnderWay = underWayBefore_;
  }
  // A copy would restore the menu a second time, over whatever had been set since.
  MenuInRun(const MenuInRun&) = delete;
  MenuInRun& operator=(const MenuInRun&) = delete;

 private:
  TQuadriMnu& menu_;
  StagedFiles* before_;
  bool underWayBefore_;
};

}  // namespace

// ---- Section statuses and the message label

void TPCodeQuadro::ShowMessageText(const QString& text) {
  if (!labelMessage_) return;
  labelMessage_->SetText(text);
  // A text of blanks alone hides the label, though the label still receives it untrimmed.
  labelMessage_->SetVisible(!text.trimmed().isEmpty());
}

int TPCodeQuadro::GetSectionStatus(const QString& quadro, int record) {
  // Without a menu the answer is 3, which IsSelected takes as not selected.
  if (!menu_) return 3;
  const MenuInRun inRun(*menu_, *session_);
  // The status is read before inRun is destroyed, so the lookup still sees the session's files.
  return menu_->GetQuadroStatus(quadro, record);
}

// A declaration that may not be changed keeps its section statuses too: the
// status file is part of it. A quadro without a status in the menu has none
// to set; a status file that cannot be written is told.
void TPCodeQuadro::SetSectionStatus(const QString& quadro, int status, int record) {
  if (!menu_ || session_->readOnly.On()) return;
  const MenuInRun inRun(*menu_, *session_);
  if (const Outcome set = menu_->SetQuadroStatus(quadro, status, record); !set && set.kind() != FailureKind::NotFound)
    ShowMessage(set.Message());
}

// 2 is the status TestPrint needs to find at least once.
void TPCodeQuadro::MarkCompiled(const QString& quadro) { SetSectionStatus(quadro, 2, 0); }
// 4 is what SelectStatus writes for ERRORI; it makes TestPrint answer with an empty text.
void TPCodeQuadro::MarkErrors(const QString& quadro) { SetSectionStatus(quadro, 4, 0); }

// Statuses 1, 2 and 4 count as selected, so a quadro marked with errors still is.
bool TPCodeQuadro::IsSelected(const QString& quadro) {
  const int status = GetSectionStatus(quadro, 0);
  return status != 0 && status != 3;
}

namespace {

// The letter is a template argument so that each kind yields a plain function for the dispatch
// table.
template <char Letter>
void SetKind(TPCodeRun& run) {
  for (int k = 1; k <= run.n; ++k) {
    const int field = run.FieldNumber(k);
    // A number outside 1 to FieldCount is passed over and the remaining operands are still
    // handled.
    if (field < 1 || field > run.quadro.FieldCount()) continue;
    run.quadro.SetFieldKindLetter(field, QLatin1Char(Letter));
    // Disabling sets a fixed colour, 7; the other opcodes derive it from the letter.
    run.quadro.RefreshField(field, run.opcode == PCodeDisable ? 7 : KindLetterColour(QLatin1Char(Letter), 12));
  }
}

void ResetQuadro(TPCodeRun& run) {
  TPTable& own = run.quadro.Table(1);
  // Clearing starts at index 1, so byte 0 of the record keeps its value. The size stays the same,
  // and the fields are refreshed only once the whole buffer is zeroed.
  for (qsizetype i = 1; i < own.buffer.size(); ++i) own.buffer[i] = '\0';
  for (int s = 1; s <= run.quadro.SlotCount(); ++s) run.quadro.RefreshField(run.quadro.Slot(s).field, 12);
}

void SezGotoHome(TPCodeRun& run) { run.quadro.MoveCurrentField(0); }
void SezGotoEnd(TPCodeRun& run) { run.quadro.MoveCurrentField(1); }

// The first operand picks which of the following ones holds the section: with operands 2, 5, 7, k
// is 2 and operand 3 is read, so section 7 is shown.
void SezAutoSel(TPCodeRun& run) {
  const int k = PCodeCut(run.Number(1));
  run.quadro.ShowSection(PCodeCut(run.Number(k + 1)));
}

// This is a text of one NUL character, not an empty text.
void SetKeyCode(TPCodeRun& run) { run.machine.lastKeyCode = QString(QChar(0)); }
void DisableAutoTrim(TPCodeRun& run) { run.machine.autoTrimOff = true; }
void EnableAutoTrim(TPCodeRun& run) { run.machine.autoTrimOff = false; }

void AutoCalc(TPCodeRun& run) {
  const QString text = run.Text(1);
  // The comparison is exact: a blank beside the X, or an empty text, switches the automatic fields
  // off.
  run.machine.autoFieldsOn = text == QLatin1String("X") || text == QLatin1String("x");
}

void Message(TPCodeRun& run) {
  if (run.machine.hiddenRun) run.quadro.ShowMessageText(run.Text(1));
}

void Error(TPCodeRun& run) {
  if (!run.machine.hiddenRun) run.quadro.Host().ShowError(OemToAnsiAccents(run.Text(1)));
}

void Enter(TPCodeRun& run) {
  if (!run.machine.hiddenRun) run.quadro.Host().ShowError(QStringLiteral("Premere Invio per proseguire..."));
}

void ConfMess(TPCodeRun& run) {
  // TableSelect writes the same flag, so a program has to test the answer before the next
  // instruction that sets it.
  run.machine.resultFlag = run.quadro.Host().Ask(OemToAnsiAccents(run.Text(1)));
}

void Beep(TPCodeRun& run) { run.quadro.Host().Beep(); }

void Select(TPCodeRun& run) {
  // Zeroed first, so that a hidden run, which shows no list, does not leave an earlier choice
  // standing.
  run.machine.lastSelection = 0;
  if (run.machine.hiddenRun) return;
  const bool menu = run.opcode == PCodeSelectMenu;
  QStringList items;
  // For the menu opcode every operand is an item; for the box the first is the title and the items
  // start at 2.
  for (int k = menu ? 1 : 2; k <= run.n; ++k) items.append(OemToAnsiAccents(run.Text(k)));
  // The items travel joined with ",": one holding a comma becomes two.
  items = items.join(QLatin1Char(',')).split(QLatin1Char(','));
  const QString title = menu ? QStringLiteral("Selezionare l'opzione") : OemToAnsiAccents(run.Text(1));
  const int chosen = run.quadro.Host().SelectFromList(title, items, -1);
  // Choices count from 1 over the split items. Operands "A,B" and "C" give three items, so picking
  // C returns index 2 and stores 3. An index outside the list, such as -1, stores 0.
  run.machine.lastSelection = chosen >= 0 && chosen < items.size() ? chosen + 1 : 0;
}

// Asks the editing loop to leave this quadro for another one.
void RunQuadro(TPCodeRun& run) {
  QString target = run.n >= 1 ? run.Text(1).trimmed() : QString();
  // A missing or blank name means the current quadro, and a missing record number means record 1.
  if (target.isEmpty()) target = run.quadro.CurrentQuadro();
  const int record = run.n >= 2 ? PCodeCut(run.Number(2)) : 1;
  // The target is filled in before RequestExit, so the request is complete by the time the exit is
  // raised.
  TExitRequest& exit = run.quadro.MutableExitRequest();
  exit.targetQuadro = target;
  exit.targetFolder = run.quadro.QuadriMnu() ? run.quadro.QuadriMnu()->GetQuadroVirtualBin(target)
                                             : run.quadro.VirtualPathBin();
  run.quadro.RequestExit(5, record);
}

void SelectStatus(TPCodeRun& run) {
  // 2 stands when no word is given and also for a word not listed below; the words are compared
  // exactly, capitals included.
  int status = 2;
  if (run.n > 1) {
    const QString word = run.Text(2);
    if (word == QLatin1String("RICHIESTO")) status = 1;
    else if (word == QLatin1String("ERRORI")) status = 4;
    else if (word == QLatin1String("NORMALE")) status = 0;
  }
  run.quadro.SetSectionStatus(run.Text(1), status, 0);
}

// Writes the same status as SelectStatus with NORMALE.
void DeSelect(TPCodeRun& run) { run.quadro.SetSectionStatus(run.Text(1), 0, 0); }
void SetError(TPCodeRun& run) { run.quadro.SetSectionStatus(run.Text(1), 4, 0); }

void IfSelect(TPCodeRun& run) {
  // The block's instructions run only for a selected quadro; otherwise the run moves forward past
  // them.
  if (!run.quadro.IsSelected(run.Text(1))) run.SkipForward(TPCodeRun::Block::If);
}

void AutoSelect(TPCodeRun& run) {
  // A quadro already selected keeps its status, so one marked 4 is not turned into 2 here.
  if (run.quadro.IsSelected(run.Text(1))) return;
  for (int k = 2; k <= run.n; ++k) {
    if (run.Number(k) != 0) {
      run.quadro.SetSectionStatus(run.Text(1), 2, 0);
      // Makes AutoExpRep hand over its values even when they equal those last exported.
      run.machine.forceExport = true;
      return;
    }
  }
}

// Operand 1 gets X when at least one listed quadro has status 2 and none has 1 or 4. Statuses 2,
// 0, 3 give X; 2, 4 give an empty text, and so do 0, 0.
void TestPrint(TPCodeRun& run) {
  bool compiled = false, blocking = false;
  for (int k = 2; k <= run.n; ++k) {
    const int status = run.quadro.GetSectionStatus(run.Text(k), 0);
    compiled = compiled || status == 2;
    blocking = blocking || status == 1 || status == 4;
  }
  run.AssignText(1, compiled && !blocking ? QStringLiteral("X") : QString());
}

}  // namespace

void RegisterScreenHandlers(PCodeDispatch& table) {
  table.Set(PCodeEnable, &SetKind<'X'>);
  table.Set(PCodeDisable, &SetKind<' '>);
  table.Set(PCodeSetVisual, &SetKind<'V'>);
  table.Set(PCodeSetInput, &SetKind<'X'>);
  table.Set(PCodeSetDisplay, &SetKind<'D'>);
  table.Set(PCodeSetEvid, &SetKind<'E'>);
  table.Set(PCodeResetQuadro, &ResetQuadro);
  table.Set(PCodeSezGotoHome, &SezGotoHome);
  table.Set(PCodeSezGotoEnd, &SezGotoEnd);
  table.Set(PCodeSezAutoSel, &SezAutoSel);
  table.Set(PCodeSetKeyCode, &SetKeyCode);
  table.Set(PCodeDisableAutoTrim, &DisableAutoTrim);
  table.Set(PCodeEnableAutoTrim, &EnableAutoTrim);
  table.Set(PCodeAutoCalc, &AutoCalc);
  table.Set(PCodeMessage, &Message);
  table.Set(PCodeError, &Error);
  table.Set(PCodeEnter, &Enter);
  table.Set(PCodeConfMess, &ConfMess);
  table.Set(PCodeBeep, &Beep);
  // Both opcodes share Select, which tells them apart by run.opcode.
  table.Set(PCodeSelectMenu, &Select);
  table.Set(PCodeSelectBox, &Select);
  table.Set(PCodeRun, &RunQuadro);
  table.Set(PCodeSelect, &SelectStatus);
  table.Set(PCodeDeSelect, &DeSelect);
  table.Set(PCodeSetError, &SetError);
  table.Set(PCodeIfSelect, &IfSelect);
  table.Set(PCodeAutoSelect, &AutoSelect);
  table.Set(PCodeTestPrint, &TestPrint);
}

}  // namespace crv
