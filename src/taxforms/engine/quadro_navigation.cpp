#include "taxforms/engine/pcode_quadro.h"

// Moving the quadro from record to record of its own data file.

namespace crv {

int TPCodeQuadro::OwnRecordNumber() {
  const TPTable& own = tables_[1];
  return TableRecordNumber(own.folderWord, own.name, 1, own.recordMode, own.addressingCode);
}

bool TPCodeQuadro::DeleteQuadroRecord(int record) {
  if (header_.RecordMode() == -2) return false;
  return DeleteTableRecord(1, record == 0 ? OwnRecordNumber() : record);
}

bool TPCodeQuadro::GotoFreeRecord() {
  if (header_.RecordMode() == -2) return false;
  const int free = FirstFreeRecord(1);
  if (free == 0) return false;
  SetCurrentRecTable(free);
  RunRecordEvents();
  if (!machine_.hiddenRun) RefreshAllFields();
  return true;
}

// The save before a move: nothing to save in a declaration that may not be
// changed, and the move goes on without a word.
bool TPCodeQuadro::SavedOrReadOnly() { return session_->readOnly.On() || SaveCurrentRecord(false); }

// Moves to the record that find gives on the scratch slot 29 (positioned on
// the current record when fromCurrent): only after the current record was
// saved and slot 1 reads the same record. A failed save never moves.
bool TPCodeQuadro::MoveQuadro(bool (TPCodeQuadro::*find)(int), bool fromCurrent, bool toFirstWhenNone) {
  bool moved = false;
  if (OpenTable(kScratchSlot, currentQuadro_, QString(), QString())) {
    TPTable& scratch = tables_[kScratchSlot];
    scratch.currentRecord = currentRecTable_;
    int target = 0;
    if ((this->*find)(kScratchSlot)) target = scratch.currentRecord;
    else if (toFirstWhenNone) target = 1;
    if (target > 0 && target != currentRecTable_ && SavedOrReadOnly() && ReadTableRecord(1, target)) {
      SetCurrentRecTable(target);
      if (!machine_.hiddenRun) RefreshAllFields();
      RunEvent(header_.LoadPc());
      moved = true;
    }
    CloseTable(kScratchSlot);
  }
  exit_.requested = false;
  return moved;
}

bool TPCodeQuadro::FirstQuadroRecord() {
  if (header_.RecordMode() == -2) return false;
  if (Table(1).buffer.startsWith('#') && !SavedOrReadOnly()) return false;
  MoveQuadro(&TPCodeQuadro::FirstRecord, false, true);
  return true;
}

bool TPCodeQuadro::LastQuadroRecord() {
  if (header_.RecordMode() == -2) return false;
  if (Table(1).buffer.startsWith('#') && !SavedOrReadOnly()) return false;
  MoveQuadro(&TPCodeQuadro::LastRecord, false, true);
  return true;
}

bool TPCodeQuadro::NextQuadroRecord() {
  return header_.RecordMode() != -2 && MoveQuadro(&TPCodeQuadro::NextRecord, true, false);
}

bool TPCodeQuadro::PriorQuadroRecord() {
  return header_.RecordMode() != -2 && MoveQuadro(&TPCodeQuadro::PriorRecord, true, false);
}

bool TPCodeQuadro::GotoQuadroRecord(int record) {
  if (header_.RecordMode() == -2) return false;
  if (!MultiRecord()) record = OwnRecordNumber();
  if (!ReadTableRecord(1, record)) return false;
  SetCurrentRecTable(record);
  if (!machine_.hiddenRun) Display();
  RunEvent(header_.LoadPc());
  return true;
}

}  // namespace crv
