#include <QFile>

#include <cmath>

#include "data/ado_table.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_numbers.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadri_menu.h"

// The life of an open quadro: its opening for the operator, the editing
// loop and what ends it, the values carried into other quadri, and the
// record-table commands of the form programs.

namespace crv {
namespace {

// Exports appended by the routines of the quadri they fill make the walk
// start again; a program that never stops appending is stopped here.
constexpr int kMaxCarryWalks = 100;

}  // namespace

void TPCodeQuadro::RequestExit(int action, int record) {
  exit_.requested = true;
  exit_.action = action;
  exit_.targetRecord = record;
  if (waitingForOperator_) Host().StopWaiting(*this);
}

void TPCodeQuadro::SetActiveTest(bool on) {
  activeTest_ = on;
  if (on) OpenAndEdit(true, 0, 0);
  else CloseQuadro();
}

void TPCodeQuadro::RaiseStatus(const QString& quadro, int record) {
  if (GetSectionStatus(quadro, record) == 1) SetSectionStatus(quadro, 2, record);
}

void TPCodeQuadro::EnterFieldIfValid(int field) {
  const int slot = SlotOfField(field);
  if (!CanEnterSlot(slot)) return;
  if (onValidField) onValidField(*this);
  SetCurrentField(slot);
}

bool TPCodeQuadro::OpenModel(int record) {
  machine_.inputDisabled = false;
  displayOff_ = false;
  machine_.hiddenRun = false;
  recordGiven_ = false;
  editingRecord_ = 0;
  if (!QFile::exists(QuadroFilePath(BinFolder(), currentQuadro_, QStringLiteral(".MOD")))) return false;
  header_ = LoadDefHeaderFrom(BinFolder(), currentQuadro_);
  if (header_.RecordMode() == 1 && record <= 0) {
    bool result = false;
    const QString year = annoFisc_, model = modName_, company = companyCode_, name = currentQuadro_;
    RecordListRequest list;
    list.tableName = name;
    list.companyCode = company;
    list.folderKind = virtualPathBin_;
    // A declaration that may not be changed is only consulted: no new
    // record, no deletion is offered.
    list.allowEdit = !session_->readOnly.On();
    list.openFile = RunFilesOpener();
    while (Host().ShowRecordList(*this, list)) {
      // A new record opens on the first free one (mode 1); a chosen record
      // is consulted (mode 2), which a read-only declaration allows and
      // where the operator may move from record to record.
      const int mode = list.action == 1 ? 1 : list.action == 3 ? 3 : 2;
      result = OpenAndEdit(true, list.pickedRecord, mode);
      SetAnnoFisc(year);
      SetModName(model);
      SetCompanyCode(company);
      currentQuadro_ = name;
      const int picked = list.pickedRecord;
      list = RecordListRequest();
      list.tableName = name;
      list.record = picked;
      list.companyCode = company;
      list.folderKind = virtualPathBin_;
      list.allowEdit = !session_->readOnly.On();
      list.openFile = RunFilesOpener();
    }
    if (annoFisc_ > QLatin1String("2001") && name == QLatin1String("IVAINT")) {
      currentQuadro_ = QStringLiteral("IVABASE");
      OpenAndEdit(true, record, 0);
    }
    currentQuadro_.clear();
    return result;
  }
  return OpenAndEdit(true, record, 0);
}

bool TPCodeQuadro::OpenAndEdit(bool show, int record, int mode) {
  SetCurrentField(0);
  machine_.autoFieldsOn = false;
  displayOff_ = machine_.hiddenRun = !show;
  if (show && screen_) screen_->MeasureCharacterCell();
  recordGiven_ = record > 0 || mode != 0;
  editingRecord_ = 0;
  SetCurrentRecTable(record);
  if (show && mode != 3) editing_ = true;
  (void)OpenModelFiles(mode);  // a refusal is shown inside; open_ tells the rest
  if (!open_) {
    if (activeTest_) activeTest_ = false;
    else {
      CloseQuadro();
      currentQuadro_.clear();
    }
    editing_ = false;
    return false;
  }
  // The record the opening read is the one its LOAD routine filled: it is
  // read again only when the opening ended on another.
  if (MultiRecord() && record > 0) {
    if (record != currentRecTable_) {
      SetCurrentRecTable(record);
      ReadTableRecord(1, OwnRecordNumber());
    }
    if (show) RefreshAllFields();
  }
  editingRecord_ = currentRecTable_;
  if (!show) return true;
  bool result = false;
  if (mode == 3) {
    if (Host().Ask(QStringLiteral("Cancellare il record corrente?"), false)) {
      if (!RunEvent(header_.DeletePc()) && DeleteQuadroRecord(0))
        ShowMessage(QStringLiteral("Record cancellato"));
      else
        ShowMessage(QStringLiteral("Non è possibile cancellare il record"));
    }
  } else {
    result = EditLoop();
  }
  editing_ = false;
  CloseQuadro();
  currentQuadro_.clear();
  return result;
}

bool TPCodeQuadro::EditLoop() {
  QString name = currentQuadro_;
  const QString title = labelInfoQuadro_ ? labelInfoQuadro_->Text() : QString();
  bool result = false;
  bool reopen = false;
  while (true) {
    exit_ = TExitRequest();
    exit_.targetFolder = virtualPathBin_;
    machine_.lastKeyCode.clear();
    if (reopen) {
      reopen = false;
      currentQuadro_ = name;
      (void)OpenModelFiles(0);  // a refusal is shown inside; open_ tells the rest
      if (!open_) break;
    }
    if (!exit_.requested) {
      // The operator's keys and clicks come through the host's event loop;
      // they end the wait with an exit request.
      waitingForOperator_ = true;
      session_->run.handDown = false;  // from here on the runs are the operator's
      Host().WaitForOperator(*this);
      waitingForOperator_ = false;
    }
    if (!exit_.requested) break;  // the application is quitting: leave without saving
    const TExitRequest asked = exit_;
    if (asked.action == 1) {
      if (RunEvent(header_.AbortPc())) continue;
      if (session_->readOnly.On() || Host().Ask(QStringLiteral("Confermi uscita senza salvare"), false)) break;
      continue;
    }
    if (asked.action == 2) {
      saving_ = true;
      const bool cancelled = RunEvent(header_.OkPc());
      saving_ = false;
      if (cancelled || !WriteOwnRecord()) continue;
      RaiseStatus(currentQuadro_, editingRecord_);
      CarryValues(currentQuadro_);
      if (exit_.action == 5 && !exit_.targetQuadro.isEmpty()) {
        exit_.requested = true;
      } else {
        if (!machine_.lastKeyCode.isEmpty()) continue;
        result = true;
        break;
      }
    }
    const TExitRequest now = exit_;
    if (now.action == 3 || now.action == 4) {
      RunEvent(header_.OkPc());
      if (!SaveBeforeMove(false)) continue;
      SetCurrentRecTable(now.targetRecord);
      ReadTableRecord(1, OwnRecordNumber());
      RefreshAllFields();
      RunRecordEvents(true);
      continue;
    }
    if (now.action != 5) continue;
    const QString target = now.targetQuadro;
    if (target.isEmpty() || target == currentQuadro_) continue;
    if (target.startsWith(QLatin1String("@EDITOR="))) {
      const QString notes = name + DataFileExt(14);
      if (Host().EditNotes({DatiFolder() + QLatin1Char('/') + notes, BinFolder() + QLatin1Char('/') + notes,
                            header_.Title(), session_->readOnly.On()}))
        RefreshAllFields();
      continue;
    }
    const int status = GetSectionStatus(target, 0);
    if (status == 0) {
      if (session_->readOnly.On()) {
        ShowMessage(QStringLiteral("Quadro ") + target + QStringLiteral(" non presente\rModello non modificabile"));
        continue;
      }
      if (!Host().Ask(QStringLiteral("Quadro ") + target + QStringLiteral(" non richiesto\rAttivare il quadro?"), true))
        continue;
    }
    RunEvent(header_.OkPc());
    if (!SaveBeforeMove(true)) continue;
    CloseQuadro();
    currentQuadro_.clear();
    name = target;
    virtualPathBin_ = now.targetFolder;
    SetCurrentRecTable(now.targetRecord);
    if (status == 0) {
      ActivateQuadro(target, editingRecord_);
      SetSectionStatus(target, 1, editingRecord_);
    }
    reopen = true;
  }
  CarryValues(currentQuadro_);
  CloseQuadro();
  if (labelInfoQuadro_) labelInfoQuadro_->SetText(title);
  return result;
}

// The save before a move to another record or quadro: in a declaration
// that may not be changed there is nothing to save, and the move goes on
// without a word; a write that fails is said and the quadro stays.
bool TPCodeQuadro::SaveBeforeMove(bool raiseStatus) {
  if (session_->readOnly.On()) return true;
  if (!WriteOwnRecord()) return false;
  if (raiseStatus) RaiseStatus(currentQuadro_, editingRecord_);
  CarryValues(currentQuadro_);
  return true;
}

bool TPCodeQuadro::RequestClose(int kind) {
  if (!open_) return true;
  if (displayOff_) {
    if (kind == 1) SaveCurrentRecord(false);
    CloseQuadro();
    return true;
  }
  if (kind == 1) {
    RequestExit(2);
    exit_.save = true;
  } else {
    RequestExit(1);
  }
  return false;
}

bool TPCodeQuadro::ActivateQuadro(const QString& name, int record) {
  const QString remembered = currentQuadro_;
  const bool displayWasOff = displayOff_;
  const bool other = name != currentQuadro_;
  if (other) {
    CloseQuadro();
    displayOff_ = true;
    currentQuadro_ = name;
    (void)OpenModelFiles(0);  // a refusal is shown inside; open_ tells the rest
  }
  bool activated = false;
  bool carried = false;
  if (open_ && !RunEvent(header_.UpdatePc()) && !RunEvent(header_.OkPc())) {
    WriteOwnRecord();
    if (!machine_.exports.isEmpty()) {
      CarryValues(name);
      carried = true;
    }
    if (GetSectionStatus(name, record) == 0) SetSectionStatus(name, 1, record);
    activated = true;
  }
  if (other || carried) {
    CloseQuadro();
    displayOff_ = false;
    currentQuadro_ = remembered;
    if (!remembered.isEmpty()) (void)OpenModelFiles(0);  // a refusal is shown inside
  }
  displayOff_ = displayWasOff;
  return activated;
}

// Completes a quadro filled by the walk: its routines (when it is required),
// its record written and its status raised to "with data".
void TPCodeQuadro::CompleteCarried(const QString& quadro, bool runRoutines, bool clearEditing) {
  const int status = GetSectionStatus(quadro, 0);
  if (status != 0 && runRoutines) {
    RunEvent(header_.UpdatePc());
    if (clearEditing) editing_ = false;
    RunEvent(header_.OkPc());
  }
  WriteOwnRecord();
  if (status != 0 && status != 2 && (clearEditing ? status != 4 : true)) SetSectionStatus(quadro, 2, 0);
  CloseQuadro();
}

bool TPCodeQuadro::CarriedFieldFits(const QByteArray& operand) const {
  if (operand.isEmpty() || operand.at(0) != 1) return false;
  const TFieldAddress a = TFieldAddress::Decode(operand);
  if (a.field < 1 || a.field > FieldCount()) return false;
  if (a.storage == 4 || a.storageType == kStorageRecordNo) return true;
  const int slot = a.Slot();
  if (slot < 1 || slot > kTableSlots) return false;
  const TPTable& t = tables_[slot];
  return t.secondary || (t.open && FieldFitsRecord(int(t.buffer.size()), a.position, a.length, a.storageType));
}

void TPCodeQuadro::CarryValues(const QString& quadro) {
  (void)quadro;
  // Nothing is carried into a declaration that may not be changed: every
  // quadro of the walk would refuse its save.
  if (session_->readOnly.On()) machine_.exports.clear();
  if (machine_.exports.isEmpty()) return;
  displayOff_ = true;
  if (labelMessage_) labelMessage_->SetVisible(false);
  QString opened;
  bool applies = false;
  for (int walk = 0; walk < kMaxCarryWalks && !machine_.exports.isEmpty(); ++walk) {
    for (int i = 0; i < machine_.exports.size(); ++i) {
      const TExportEntry entry = machine_.exports.at(i);
      if (entry.quadro != opened) {
        if (!opened.isEmpty()) {
          // The remaining entries first, then what the routines append.
          machine_.exports = machine_.exports.mid(i);
          i = 0;
          CompleteCarried(opened, true, true);
        }
        currentQuadro_ = entry.quadro;
        (void)OpenModelFiles(0);  // a refusal is shown inside; open_ tells the rest
        opened = entry.quadro;
        applies = open_;
      }
      // The reference was compiled for the target: one that names no field
      // of its table, or lies outside its record, is skipped.
      if (applies && CarriedFieldFits(entry.fieldOperand)) {
        PutFieldText(entry.fieldOperand, entry.text, entry.number);
        DispatchFieldEvents();
      }
    }
    machine_.exports.clear();
    if (!opened.isEmpty()) CompleteCarried(opened, true, false);
    opened.clear();
  }
  machine_.exports.clear();
  if (labelMessage_) labelMessage_->SetVisible(false);
  displayOff_ = false;
}

bool TPCodeQuadro::LookupCodeTable(const QString& table, const QString& key, int indexChoice) {
  lookupRecord_ = 0;
  TMAdoTable* t = table == QLatin1String("CODATT")   ? tableCodAtt_
                  : table == QLatin1String("COMUNI") ? tableComuni_
                                                     : nullptr;
  if (!t) return false;
  try {
    t->SetIndexName(table == QLatin1String("CODATT") || indexChoice == 1 ? QStringLiteral("PrimaryKey")
                                                                         : QStringLiteral("FindKey"));
    if (!t->Active()) t->Open();
    if (!SeekKey(*t, TKeyValues{TKeyValue(key)})) return false;
    lookupRecord_ = t->FieldByName(QStringLiteral("AUTOIDREC"))->AsInteger();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TPCodeQuadro::RunTableCommand(const QString& table, const QString& command, const TTableOperands& ops) {
  machine_.lastTableNumber = 0;
  machine_.resultFlag = false;
  const int slot = TableSlotNamed(table);
  if (!slot) return false;
  TPTable& t = tables_[slot];
  TPCodeQuadro* target = t.secondary ? &t.secondary->Quadro() : this;
  const int targetSlot = t.secondary ? 1 : slot;
  auto value = [&](int k) { return k <= ops.count && ops.value ? ops.value(k) : FieldValue(); };
  auto recordNumber = [&] {
    if (tableRecord_ > 0) {
      const int r = tableRecord_;
      tableRecord_ = 0;
      return r;
    }
    const TPTable& own = target->tables_[targetSlot];
    return target->TableRecordNumber(own.folderWord, own.name, targetSlot, own.recordMode, own.addressingCode);
  };
  bool answer = false;
  if (command == QLatin1String("RESET")) {
    target->ClearTableBuffer(targetSlot);
    answer = true;
  } else if (command == QLatin1String("ERASE")) {
    if (ReadOnlyRefusesDeletion()) return false;
    target->ClearTableBuffer(targetSlot);
    target->EraseDataFile(target->tables_[targetSlot]);
    answer = true;
  } else if (command == QLatin1String("PUT") || command == QLatin1String("AUTOPUT")) {
    const int r = recordNumber();
    if (t.secondary) {
      target->SetCurrentRecTable(r);
      answer = t.secondary->SaveRecord();
    } else {
      answer = WriteTableRecord(slot, r);
    }
  } else if (command == QLatin1String("GET") || command == QLatin1String("AUTOGET")) {
    const int r = recordNumber();
    answer = t.secondary ? t.secondary->GotoRecord(r) : ReadTableRecord(slot, r);
  } else if (command == QLatin1String("DEL")) {
    answer = t.secondary ? t.secondary->DeleteRecord(target->CurrentRecTable()) : DeleteTableRecord(slot, recordNumber());
  } else if (command == QLatin1String("NREC")) {
    machine_.lastTableNumber = target->RecordCount(targetSlot);
    answer = true;
  } else if (command == QLatin1String("LAST")) {
    answer = target->LastRecord(targetSlot);
    machine_.lastTableNumber = answer ? target->tables_[targetSlot].currentRecord : 0;
  } else if (command == QLatin1String("LOCATE") || command == QLatin1String("INSERT")) {
    if (t.secondary) {
      int found = target->LocateRecord(value(3).text, value(4).text);
      if (found <= 0 && command == QLatin1String("INSERT") && target->GotoFreeRecord()) found = target->CurrentRecTable();
      machine_.lastTableNumber = found;
      answer = found > 0;
    }
  } else if (command == QLatin1String("CSUM")) {
    double sum = 0;
    const int count = target->RecordCount(targetSlot);
    for (int r = 1; r <= count; ++r) {
      if (!target->ReadTableRecord(targetSlot, r)) continue;
      if (ops.count < 4 || value(4).number != 0) sum += value(3).number;
    }
    machine_.lastTableNumber = sum;
    answer = true;
  } else if (command == QLatin1String("COPYREC")) {
    const int files = target->RecordCount(targetSlot);
    int field = ops.operand ? TFieldAddress::Decode(ops.operand(1)).field : 0;
    // Record numbers: held where "-s" and the counts still fit an int.
    const int s = ProgramInt(value(3).number, 1'000'000'000), e = ProgramInt(value(4).number, 1'000'000'000);
    const int first = s < 0 ? 1 : qMax(1, s);
    const int last = s < 0 ? files : (e <= 0 ? files : qMin(e, files));
    int ordinal = 0;
    for (int r = first; r <= last; ++r) {
      if (!target->ReadTableRecord(targetSlot, r) || value(5).number == 0) continue;
      ++ordinal;
      if (s < 0 && ordinal < -s) continue;
      for (int k = 6; k <= ops.count; ++k) {
        const FieldValue v = value(k);
        if (v.text != QLatin1String("@SKIP")) {
          const bool recordNo = v.text == QLatin1String("@REC");
          const QString text = recordNo ? QString::number(r) : v.numeric() ? GeneralNumberText(v.number) : v.text;
          PutFieldText(FieldAddress(field).Encode(), text, recordNo ? r : v.number);
        }
        ++field;
      }
      if (s < 0 && ordinal >= e) break;
    }
    answer = true;
  }
  machine_.resultFlag = answer;
  return answer;
}

}  // namespace crv
