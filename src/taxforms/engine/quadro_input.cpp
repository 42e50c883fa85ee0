/*
 * Drives the operator's input on one field at a time. SetCurrentField places the editor described
 * by EditorSetupFor, and when the operator leaves it ExitField checks the typed value, offers a
 * list if needed, stores the value, runs the field's routines and only then acts on the key. Moves
 * go through MoveCurrentField, which picks an enterable slot and calls SetCurrentField again.
 * Leaving the quadro is only requested, through RequestExit and exit_, while the result tells the
 * editor whether to stay and what to show.
 */
#include <QFile>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadri_menu.h"

// The operator's current field: its editor, the moves between fields and
// what leaving a field tests, writes and runs.

namespace crv {
namespace {

// These three marks name tables the editor opens through its own link. ExitField therefore neither
// looks their values up nor opens a record list for them, and EditorSetupFor turns the mark into a
// database name.
bool TextLookupSource(const QString& source) {
  return source.startsWith(QLatin1Char('@')) || source.startsWith(QLatin1Char('#')) ||
         source.startsWith(QLatin1Char('$'));
}

}  // namespace

// Slots count from 1, and a number out of range is simply not enterable. Kinds D, E and V are
// skipped by the moves; other kinds can be entered even when EditorSetupFor makes their editor
// read-only.
bool TPCodeQuadro::CanEnterSlot(int slot) const {
  if (slot < 1 || slot > slots_.size()) return false;
  const QChar kind = FieldRecord(FieldOfSlot(slot)).KindLetter();
  return kind != QLatin1Char('D') && kind != QLatin1Char('E') && kind != QLatin1Char('V');
}

TEditorSetup TPCodeQuadro::EditorSetupFor(int slot) {
  TEditorSetup e;
  const int n = FieldOfSlot(slot);
  const TFieldRecord& f = FieldRecord(n);
  const QChar type = f.TypeChar();
  // A field with a value list or a lookup source gets the F3 hint, and if its type is A its text
  // is typed in upper case.
  const bool listed = !f.ValueList().isEmpty() || !f.LookupSource().isEmpty();
  e.slot = slot;
  e.field = n;
  switch (type.unicode()) {
    case '!':
    case '#':
      e.kind = TEditorSetup::Number;
      e.thousands = type == QLatin1Char('#') && activeSep_;
      e.decimals = qMax(0, f.Decimals());
      break;
    case '%':
    case 'R':
      e.kind = TEditorSetup::Number;
      break;
    case 'A': e.textInput = listed ? TEditorSetup::UpperCase : TEditorSetup::AsTyped; break;
    case 'B':
    case 'S':
    case 'X': e.textInput = TEditorSetup::UpperCase; break;
    case 'C': e.textInput = TEditorSetup::Digits; break;
    case 'F': e.textInput = TEditorSetup::TaxCode; break;
    case 'P': e.textInput = TEditorSetup::VatNumber; break;
    default: e.textInput = TEditorSetup::AsTyped; break;
  }
  const FieldValue value = GetFieldValue(n);
  e.number = value.number;
  e.text = e.kind == TEditorSetup::Number ? QString() : value.text;
  e.top = Slot(slot).top;
  e.left = Slot(slot).left;
  e.width = f.Width();
  // The read-only state is settled in three steps whose order matters: only kind X is open at
  // first, then autoFieldsOn opens kind A, and last a disabled input or view mode closes
  // everything but BLOCCA.EDIT, whose state stays as it was.
  e.readOnly = f.KindLetter() != QLatin1Char('X');
  QString help = FieldHelpLine(n);
  // The hint is added only when the help line does not mention F3 already, so it never appears
  // twice.
  if (!help.contains(QLatin1String("F3")) && listed)
    help = help.isEmpty() ? QStringLiteral("[F3] Lista") : help + QStringLiteral(", [F3] Lista");
  if (machine_.autoFieldsOn && f.KindLetter() == QLatin1Char('A')) e.readOnly = false;
  if (help.isEmpty()) {
    // Without other help, the field before a manual one explains the box to tick. If the field is
    // itself of kind M the second text replaces the first.
    if (FieldRecord(n + 1).KindLetter() == QLatin1Char('M'))
      help = QStringLiteral("Barrare con [X] per l'inserimento manuale del campo successivo");
    if (f.KindLetter() == QLatin1Char('M'))
      help = QStringLiteral("Barrare con [X] la casella precedente per l'inserimento manuale");
  }
  if ((machine_.inputDisabled || session_->viewMode) && f.Name() != QLatin1String("BLOCCA.EDIT")) e.readOnly = true;
  const QString source = f.LookupSource();
  if (e.kind == TEditorSetup::Text && !source.isEmpty()) {
    const QChar mark = source.at(0);
    // A link is set up only when the matching table switch is on: tableDitte_ for @, tableCodAtt_
    // for # and $. For example @USER gives database DATI_GLOBAL, table USER, key COD and
    // description USERNAME.
    const bool linked = (mark == QLatin1Char('@') && tableDitte_) ||
                        ((mark == QLatin1Char('#') || mark == QLatin1Char('$')) && tableCodAtt_);
    if (linked) {
      e.linkDatabase = mark == QLatin1Char('@')   ? QStringLiteral("DATI_GLOBAL")
                       : mark == QLatin1Char('#') ? QStringLiteral("DATI_TABELLE")
                                                  : QStringLiteral("DATI_PENNARK");
      e.linkTable = source.mid(1) == QLatin1String("OLDATT") ? QStringLiteral("OLDATT_STUDIO") : source.mid(1);
      e.linkKeyField = QStringLiteral("COD");
      e.linkDescriptionField = e.linkTable == QLatin1String("USER") ? QStringLiteral("USERNAME") : QStringLiteral("DES");
    }
  }
  e.helpLine = help.trimmed();
  return e;
}

// Slot 0 means no current field and hides the editor. Asking for the slot that is already current
// leaves its editor alone, so text being typed is not replaced by the stored value.
void TPCodeQuadro::SetCurrentField(int slot) {
  if (asTable_ || slot < 0 || slot > slots_.size()) return;
  if (slot == 0) {
    if (screen_) screen_->HideEditor();
  } else if (slot != currentField_) {
    if (screen_) {
      screen_->HideEditor();
      // The preview shows the record without input: no editor.
      if (!preview_) screen_->ShowEditor(EditorSetupFor(slot));
    }
  }
  // The slot and its field number are set together because ExitField reads both and takes them to
  // be the same field.
  currentField_ = slot;
  currentFieldNumber_ = FieldOfSlot(slot);
}

// Modes 0 and 1 look for the first and last enterable slot and scroll to that end of the form in
// any case. Modes 2 and 3 look onward and back, and scroll only when nothing is left in that
// direction. The start slot itself is a candidate, so a caller wanting a neighbour passes the
// current slot plus or minus 1. The result is 0 when none is found.
int TPCodeQuadro::FindEnterableSlot(int start, int mode) {
  auto scrollTop = [&] {
    if (screen_) screen_->SetScrollPosition(0);
  };
  auto scrollEnd = [&] {
    // The last scroll position is the range less the view plus 1, and never below 0: a range of
    // 1000 with a view of 300 gives 701, a range of 200 gives 0.
    if (screen_) screen_->SetScrollPosition(qMax(0, screen_->ScrollRange() - screen_->ViewHeight() + 1));
  };
  auto forward = [&](int from) {
    for (int s = qMax(1, from); s <= slots_.size(); ++s)
      if (CanEnterSlot(s)) return s;
    return 0;
  };
  auto backward = [&](int from) {
    for (int s = qMin(int(slots_.size()), from); s >= 1; --s)
      if (CanEnterSlot(s)) return s;
    return 0;
  };
  int found = 0;
  switch (mode) {
    case 0:
      found = CanEnterSlot(start) ? start : forward(start);
      scrollTop();
      return found;
    case 1:
      found = CanEnterSlot(start) ? start : backward(start);
      scrollEnd();
      return found;
    case 2:
      found = forward(start);
      if (!found) scrollEnd();
      return found;
    case 3:
      found = backward(start);
      if (!found) scrollTop();
      return found;
    default:
      return 0;
  }
}

// Each direction only computes a target slot; the move itself is made once, at the end, and a
// target of 0 or the current slot moves nothing. The return value concerns the text search alone
// and is false for the other directions, even after a successful move.
bool TPCodeQuadro::MoveCurrentField(int direction, const QString& text, int occurrence) {
  const int c = currentField_;
  int target = 0;
  bool found = false;
  const int count = int(slots_.size());
  auto rowOf = [&](int s) { return FieldRecord(FieldOfSlot(s)).Row(); };
  // Up and down: the field of the nearest row that covers the column, else
  // the first one met on that row.
  auto vertical = [&](bool up) {
    const int row = rowOf(c), column = FieldRecord(FieldOfSlot(c)).Column();
    int candidate = 0, candidateRow = 0;
    for (int s = up ? c - 1 : c + 1; up ? s >= 1 : s <= count; s += up ? -1 : 1) {
      if (!CanEnterSlot(s)) continue;
      const int r = rowOf(s);
      if (up ? r >= row : r <= row) continue;
      // Once a row has given a candidate, a row farther away ends the search. Going up from row 10
      // with a candidate on row 8, meeting row 7 stops the loop.
      if (candidate && (up ? r < candidateRow : r > candidateRow)) break;
      const TFieldRecord& f = FieldRecord(FieldOfSlot(s));
      // Both ends count: a field at column 20 with width 5 covers columns 20 to 24.
      if (f.Column() <= column && column <= f.Column() + f.Width() - 1) return s;
      if (!candidate) {
        candidate = s;
        candidateRow = r;
      }
    }
    // With no enterable field on another row, the move falls back to the next or previous slot,
    // which may be on the same row, or scrolls to the end of the form.
    return candidate ? candidate : FindEnterableSlot(up ? c - 1 : c + 1, up ? 3 : 2);
  };
  auto firstFrom = [&](int top) {
    for (int s = 1; s <= count; ++s)
      if (CanEnterSlot(s) && Slot(s).top >= top) return s;
    return 0;
  };
  switch (direction) {
    case 0: target = FindEnterableSlot(1, 0); break;
    case 1: target = FindEnterableSlot(count, 1); break;
    case 2:
      if (c < count) target = FindEnterableSlot(c + 1, 2);
      else if (screen_) screen_->SetScrollPosition(qMax(0, screen_->ScrollRange() - screen_->ViewHeight() + 1));
      break;
    case 3:
      if (c < 2) {
        if (screen_) screen_->SetScrollPosition(0);
      } else {
        target = FindEnterableSlot(c - 1, 3);
      }
      break;
    case 4: target = c > 0 ? vertical(true) : 0; break;
    case 5: target = c > 0 ? vertical(false) : 0; break;
    case 6:
    case 7: {
      const int height = screen_ ? screen_->ViewHeight() : 0;
      const int position = screen_ ? screen_->ScrollPosition() : 0;
      // Going down advances by the view height less 22, so that much of the old view remains:
      // position 100 with height 400 becomes 478. Going up moves a full height and stops at 0.
      const int moved = qMax(0, direction == 6 ? position - height : position + height - 22);
      if (screen_) screen_->SetScrollPosition(moved);
      // The position is read back from the screen, so the target follows where the form really
      // stands after scrolling.
      target = firstFrom(screen_ ? screen_->ScrollPosition() : moved);
      break;
    }
    case 8: {
      const QString sought = text.toUpper();
      int seen = 0;
      for (int line = 1; line <= sections_.VisibleLines(); ++line) {
        if (!sections_.GetLine(line).Text().toUpper().contains(sought)) continue;
        // Matches are counted by line, starting at 1, so a line containing the text twice counts
        // once.
        if (++seen != occurrence) continue;
        if (screen_) screen_->SetScrollPosition(qMax(0, (line - 2) * charHeight_));
        target = firstFrom((line - 1) * charHeight_);
        found = true;
        break;
      }
      break;
    }
    default:
      return false;
  }
  if (target != 0 && target != c) {
    // The handler runs before the current field changes, so it still sees the field being left.
    if (onValidField) onValidField(*this);
    SetCurrentField(target);
  }
  return found;
}

bool TPCodeQuadro::RecordMovesAllowed() const {
  return MultiRecord() && (openMode_ == 2 || (!recordGiven_ && openMode_ == 0));
}

// The present record before or after the quadro's one, looked for on the
// scratch slot; 0 when there is none.
int TPCodeQuadro::NeighbourPresentRecord(bool next) {
  int found = 0;
  // The search runs on the scratch slot, starting from the current record, so the quadro's own
  // slot keeps its position. The slot is closed again whether or not a neighbour turned up.
  if (OpenTable(kScratchSlot, currentQuadro_, QString(), QString())) {
    tables_[kScratchSlot].currentRecord = currentRecTable_;
    if (next ? NextRecord(kScratchSlot) : PriorRecord(kScratchSlot)) found = tables_[kScratchSlot].currentRecord;
    CloseTable(kScratchSlot);
  }
  return found;
}

// RunEvent answers true when the routine refuses, and this method returns the opposite. The field
// is read again after the run because the routine may have changed it, and the editor receives
// that value selected and keeps the focus.
bool TPCodeQuadro::RunKeyRoutine(int pc, TFieldExitResult& result) {
  const bool refused = RunEvent(pc);
  const FieldValue v = GetFieldValue(currentFieldNumber_);
  result.setValue = true;
  result.text = v.text;
  result.number = v.number;
  result.select = true;
  result.stay = true;
  return !refused;
}

// Tries the open slots with this table name until one gives the record. The quadro's current
// record number is remembered first and put back at the end, so a lookup cannot move the quadro to
// another record.
bool TPCodeQuadro::LookupLinkedTable(const QString& table, double number) {
  const int remembered = currentRecTable_;
  lookupRecord_ = int(number);
  bool found = false;
  for (int slot = 1; slot <= kTableSlots && !found; ++slot) {
    const TPTable& t = tables_[slot];
    if (!t.open || t.name != table) continue;
    // A record number already in tableRecord_ takes precedence over the computed one, and is
    // cleared after use so that it serves a single read.
    const int record = tableRecord_ > 0 ? tableRecord_
                                        : TableRecordNumber(t.folderWord, t.name, slot, t.recordMode, t.addressingCode);
    tableRecord_ = 0;
    found = ReadTableRecord(slot, record);
  }
  SetCurrentRecTable(remembered);
  return found;
}

bool TPCodeQuadro::OpenRecordList(const QString& table, int record, bool fromField, const QStringList& filters,
                                  const QString& startText, RecordListRequest* result, int listNumber,
                                  const QString& caption) {
  RecordListRequest request;
  request.listNumber = listNumber;
  request.caption = caption;
  request.tableName = fromField ? FieldRecord(currentFieldNumber_).LookupSource() : table;
  request.record = record;
  request.companyCode = companyCode_;
  request.linkedCompanyCode = linkedCompanyCode_;
  request.filters = filters;
  request.startText = startText;
  request.folderKind = virtualPathBin_;
  // For a linked table the list takes model and year from its slot, and the program folder from
  // the model: ANACOM uses the registry programs, a three-character model its own, as in
  // BinFolder.
  if (open_) {
    const int slot = FindLinkedTable(request.tableName);
    if (slot > 0) {
      request.model = tables_[slot].model;
      request.year = tables_[slot].year;
      if (request.model == QLatin1String("ANACOM")) request.folderKind = vPathBinAna;
      else if (request.model.size() == 3) request.folderKind = vPathBinMod;
    }
  }
  // This comes last on purpose: for a quadro whose programs are in the model folder, the
  // configuration's model and year replace those of the linked slot.
  if (virtualPathBin_ == vPathBinMod && conf_) {
    request.model = conf_->ModName();
    request.year = conf_->AnnoFisc();
  }
  request.openFile = RunFilesOpener();  // the list reads what the run wrote so far
  const bool picked = Host().ShowRecordList(*this, request);
  // The request is copied back even when the operator cancels, so only the return value tells
  // whether the picked fields mean anything.
  if (result) *result = request;
  return picked;
}

int TPCodeQuadro::SelectTableRecord(const QString& table, int listNumber, const QString& caption,
                                    const QString& key) {
  RecordListRequest picked;
  if (!OpenRecordList(table, 0, false, {}, key, &picked, listNumber, caption)) return 0;
  return picked.pickedRecord;
}

// Sources are tried in order and the first one present ends the search: the manual in the program
// folder, the help file at the field's topic, the documents of the model year, and finally a
// message.
void TPCodeQuadro::ShowDocumentation(int field) {
  const QString name = header_.DocumentationName();
  const QString manual = QuadroFilePath(ProgramFolder(), name, QStringLiteral(".pdf"));
  if (QFile::exists(manual)) {
    Host().OpenDocument(manual);
    return;
  }
  const QString help = QuadroFilePath(BinFolder(), name, QStringLiteral(".HPR"));
  if (QFile::exists(help)) {
    Host().ShowHelp(help, FieldRecord(field).HelpTopic());
    return;
  }
  const QString documents = env_.programFolder + QStringLiteral("/FISC") + env_.modelYear + QStringLiteral("/DOCUMENTI/SET");
  const QString own = QuadroFilePath(documents, name, QStringLiteral(".pdf"));
  const QString instructions = QuadroFilePath(documents, QStringLiteral("istr") + name, QStringLiteral(".pdf"));
  // The years are compared as text, which gives the right order for four-digit years. Before 2009
  // only the form's own document is tried; from 2009 on the operator chooses between instructions
  // and form.
  if (env_.modelYear < QLatin1String("2009")) {
    if (QFile::exists(own)) {
      Host().OpenDocument(own);
      return;
    }
  } else if (QFile::exists(own) || QFile::exists(instructions)) {
    const int choice = Host().SelectFromList(QStringLiteral("Consulta documentazione :") + name,
                                             {QStringLiteral("1 - Istruzioni compilazione"),
                                              QStringLiteral("2 - Modello ") + name},
                                             0);
    if (choice == 0 && QFile::exists(instructions)) Host().OpenDocument(instructions);
    if (choice == 1 && QFile::exists(own)) Host().OpenDocument(own);
    if (choice >= 0) return;
    return;
  }
  ShowMessage(QStringLiteral("Documentazione disponibile dal menù manuali"));
}

// The order is the contract here: checks and lists come first and can return before anything is
// stored, then the value is written, then the routines run, and the key acts last. A refusal at
// any stage keeps the operator on the field.
TFieldExitResult TPCodeQuadro::ExitField(const TFieldExit& input) {
  TFieldExitResult result;
  const int enteredSlot = currentField_;
  const int n = currentFieldNumber_;
  // A copy, so the routines and settings used below remain those of the field being left, even if
  // an event changes the current field or its record.
  const TFieldRecord f = FieldRecord(n);
  const QChar type = f.TypeChar();
  const bool numeric = type == QLatin1Char('!') || type == QLatin1Char('#') || type == QLatin1Char('%') ||
                       type == QLatin1Char('R');
  QString text = input.text;
  double number = input.number;
  bool listAsked = input.key == TInputKey::F3;
  auto stay = [&]() -> TFieldExitResult {
    result.stay = true;
    return result;
  };
  auto refuse = [&](const QString& message) {
    ShowMessage(message);
    return stay();
  };

  // A field that cannot be written skips the checks and the lists, but its routines still run and
  // its keys still work.
  if (input.writable) {
    if (type == QLatin1Char('X')) {
      if (const QString m = CheckBoxValue(text); !m.isEmpty()) return refuse(m);
    }
    if (type == QLatin1Char('S')) {
      if (const QString m = CheckSignValue(text); !m.isEmpty()) return refuse(m);
    }
    if (type == QLatin1Char('D')) {
      if (const QString m = CheckDateValue(text); !m.isEmpty()) return refuse(m);
    }
    if (type == QLatin1Char('%')) {
      if (const QString m = CheckIntegerRange(number); !m.isEmpty()) return refuse(m);
    }
    if (f.Maximum() > 0) {
      const bool euro2002 = euroMode_ && OwnYear() == QLatin1String("2002");
      if (const QString m = CheckMaximum(number, EffectiveMaximum(f.Maximum(), euro2002)); !m.isEmpty())
        return refuse(m);
    }
    // Zero and empty text are not looked up, so the operator can clear a field that has a list.
    const bool filled = numeric ? number != 0 : !text.isEmpty();
    if (!listAsked && filled) {
      // Numbers are looked up by their whole part: 12.7 is sought as 12.
      const QString value = numeric ? QString::number(qint64(number)) : text;
      if (!f.ValueList().isEmpty()) {
        if (LookupValueList(f.ValueList(), value)) {
          result.setValue = true;
          result.text = text;
          result.number = number;
        } else {
          // A value missing from the list is treated as if F3 had been pressed, and the list opens
          // instead of an error message.
          listAsked = true;
        }
      }
      const QString source = f.LookupSource();
      if (!listAsked && !source.isEmpty() && !TextLookupSource(source)) {
        const int remembered = currentRecTable_;
        bool foundInTable = false;
        // CODATT and COMUNI are searched by code; any other source is a linked table in which the
        // typed number leads to the record.
        if (source == QLatin1String("CODATT") || source == QLatin1String("COMUNI"))
          foundInTable = LookupCodeTable(source, value, 1);
        else
          foundInTable = LookupLinkedTable(source, number);
        SetCurrentRecTable(remembered);
        if (!foundInTable) listAsked = true;
      }
    }
    if (listAsked) {
      // The value list comes before the lookup source when a field has both. Either way the method
      // returns here: a choice goes back to the editor through result, and nothing is stored in
      // this call.
      if (!f.ValueList().isEmpty()) {
        QString code = numeric ? QString::number(qint64(number)) : text;
        if (ChooseFromList(f.ValueList(), code)) {
          result.setValue = true;
          result.text = code;
          result.number = code.toDouble();
        }
        return stay();
      }
      if (!f.LookupSource().isEmpty()) {
        if (TextLookupSource(f.LookupSource())) {
          result.openEditorLink = true;
          return stay();
        }
        RecordListRequest picked;
        if (OpenRecordList(f.LookupSource(), 0, true, {}, text, &picked)) {
          result.setValue = true;
          result.number = picked.pickedRecord;
          result.text = picked.pickedText;
        }
        return stay();
      }
    }
  }

  // Documentation is shown before the value is stored, so F5 runs no routine and the typed text
  // stays in the editor.
  if (input.key == TInputKey::F5) {
    ShowDocumentation(n);
    return stay();
  }
  machine_.eventsEnabled = true;

  bool stored = false;
  if (input.changed && input.writable) {
    FieldValue previous;
    // The answer of PutFieldValue decides whether the change routine runs further down; the
    // previous value is kept for the event's old value.
    stored = PutFieldValue(n, text, number, &previous);
    // A box governs its linked manual field. Ticked with X, the field becomes kind X and can be
    // typed into; cleared, it takes back the value of its source field and returns to kind M,
    // which the editor shows read-only.
    if (f.IsBox()) {
      const int manual = f.LinkedField();
      const bool manualOn = GetFieldText(n) == QLatin1String("X");
      if (!manualOn) {
        const FieldValue source = GetFieldValue(FieldRecord(manual).SourceField());
        PutFieldValue(manual, source.text, source.number);
      }
      SetFieldKindLetter(manual, manualOn ? QLatin1Char('X') : QLatin1Char('M'));
      // The manual field's own item shows that it is now (or no longer) typed into.
      labelItems_.SetItemText(manual, FormatFieldText(manual), manualOn ? 5 : 11);
    }
    // The value is read back after storing, so the routines see what the field now holds and not
    // what was typed.
    const FieldValue now = GetFieldValue(n);
    machine_.eventOldValue = previous.number;
    machine_.eventNewValue = now.number;
    machine_.eventCurrentNumber = now.number;
    machine_.eventCurrentText = now.text;
  }
  RefreshField(n, 12);

  // The departure routine runs on each exit that gets this far, the change routine only after a
  // stored change, and the general field events last. The first one to refuse skips the rest and
  // the key, Esc included.
  if (RunEvent(f.DepartPc())) return stay();
  if (stored && RunEvent(f.ChangePc())) return stay();
  if (DispatchFieldEvents()) return stay();

  switch (input.key) {
    case TInputKey::Esc:
      RequestExit(1);
      return stay();
    case TInputKey::F2:
    case TInputKey::ShiftF2:
      // Saving is only noted in exit_, after the exit has been requested; the field stays current.
      RequestExit(2);
      exit_.save = true;
      exit_.fromShiftF2 = input.key == TInputKey::ShiftF2;
      result.clearHelp = true;
      return stay();
    case TInputKey::F4:
    case TInputKey::F7:
      if (MultiRecord()) {
        const bool next = input.key == TInputKey::F7;
        // F7 goes forward and F4 back. Where record moves are not allowed the record is 0, and the
        // key does nothing more.
        const int record = RecordMovesAllowed() ? NeighbourPresentRecord(next) : 0;
        if (record > 0) RequestExit(next ? 3 : 4, record);
        return stay();
      }
      // A single-record quadro moves to the quadro with data before or after
      // it in the section menu.
      if (menu_) {
        // The menu is first set to this quadro, because the next or previous filled one is counted
        // from the menu's current entry.
        menu_->SetCurrentQuadro(currentQuadro_);
        if (input.key == TInputKey::F7 ? menu_->SelectNextFilled() : menu_->SelectPrevFilled()) {
          RequestExit(5);
          exit_.targetQuadro = menu_->CurrentQuadro();
          exit_.targetFolder = menu_->CurrentQuadroVirtualBin();
        }
      }
      return stay();
    case TInputKey::Enter: MoveCurrentField(2); break;
    case TInputKey::Tab: MoveCurrentField(3); break;
    case TInputKey::Up: MoveCurrentField(4); break;
    case TInputKey::Down: MoveCurrentField(5); break;
    case TInputKey::PgUp: MoveCurrentField(6); break;
    case TInputKey::PgDn: MoveCurrentField(7); break;
    case TInputKey::CtrlHome: MoveCurrentField(0); break;
    case TInputKey::CtrlEnd: MoveCurrentField(1); break;
    case TInputKey::CtrlD:
    case TInputKey::F3:
    case TInputKey::F6:
    case TInputKey::F8: {
      // F3 arrives here only if no list took it above, that is for a field without a list or
      // lookup source, or one that cannot be written. A zero address means that no routine is
      // attached to the key.
      const int pc = input.key == TInputKey::CtrlD ? f.CtrlDPc()
                     : input.key == TInputKey::F3  ? f.F3Pc()
                     : input.key == TInputKey::F6  ? f.F6Pc()
                                                   : f.F8Pc();
      if (pc != 0) {
        RunKeyRoutine(pc, result);
        return result;
      }
      break;
    }
    case TInputKey::CtrlLeft:
    case TInputKey::CtrlRight:
    case TInputKey::CtrlChar: {
      if (header_.KeyPc() < 1) {
        if (input.key == TInputKey::CtrlChar) lastShortcut_ = QString(input.keyChar);
      } else {
        lastShortcut_ = input.key == TInputKey::CtrlLeft    ? QString(QChar(174))
                        : input.key == TInputKey::CtrlRight ? QString(QChar(175))
                                                            : QString(input.keyChar);
        // The shortcut is stored before the key routine runs, and a refusal stops the jump.
        // Otherwise the code is sought in the menu, and a match asks to leave for that quadro.
        if (!lastShortcut_.isEmpty() && RunEvent(header_.KeyPc())) return stay();
      }
      if (!lastShortcut_.isEmpty() && menu_ && menu_->SelectQuadroByCode(lastShortcut_)) {
        RequestExit(5);
        exit_.targetQuadro = menu_->CurrentQuadro();
        exit_.targetFolder = menu_->CurrentQuadroVirtualBin();
        return stay();
      }
      break;
    }
    default:
      break;
  }
  // If neither the key nor a routine moved the current field, as with Enter on the last slot, the
  // editor must keep the focus.
  if (currentField_ == enteredSlot) result.stay = true;
  return result;
}

}  // namespace crv
