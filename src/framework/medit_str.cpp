/*
 * Holds a trimmed text that may be a code of the lookup table PTable. Typed text goes from EndEdit
 * to SetValue, and so do codes taken from the list or from a newly created record, so that the
 * code test, the description in PTableLink and the change event are handled in one place. The
 * field's own handlers come before the controller's.
 */
#include "framework/medit_str.h"

#include <QKeyEvent>

#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "common/tax_codes.h"

namespace crv {

std::function<bool()> TMEditStr::AutomaticFillActive;

QPointer<TMEditStr> TMLink::SyncField(int n) const {
  switch (n) {
    case 1: return SyncField1;
    case 2: return SyncField2;
    case 3: return SyncField3;
    case 4: return SyncField4;
    case 5: return SyncField5;
    case 6: return SyncField6;
    default: return nullptr;
  }
}

// n counts from 1; outside 1 to 9 the result is an empty string, not an error.
QString TMLink::WhereP(int n) const {
  const QString* p[] = {&WhereP1, &WhereP2, &WhereP3, &WhereP4, &WhereP5,
                        &WhereP6, &WhereP7, &WhereP8, &WhereP9};
  return n >= 1 && n <= 9 ? *p[n - 1] : QString();
}

TMEditStr::TMEditStr(QWidget* parent, TRuzevConf* conf) : TMEdit(parent, conf) {}

void TMEditStr::SetInputType(TypeEditStr type) {
  inputType_ = type;
  SetInputKind(type == esTextNum ? InputKind::DigitsOnly : InputKind::FreeText);
}

QString TMEditStr::AdjustTyped(const QString& text) const {
  switch (inputType_) {
    case esUCase:
    case esCodFisc:
    case esPIva:
      return text.toUpper();
    case esLCase:
      return text.toLower();
    default:
      // With okCheck_ on, a typed x becomes X here, the one mark CheckMarkRule accepts.
      return okCheck_ ? text.toUpper() : text;
  }
}

// Without a handler of its own or of the controller, a code counts as not found and its
// description is empty.
bool TMEditStr::TestCode(const QString& code, QString& linkDes) {
  bool okFind = false;
  linkDes.clear();
  if (OnTestRecord)
    OnTestRecord(this, PTable, code, linkDes, okFind);
  else if (RuzevConf() && RuzevConf()->OnTestRecord)
    RuzevConf()->OnTestRecord(this, PTable, code, linkDes, okFind);
  return okFind;
}

bool TMEditStr::AskList(QString& value) {
  // Starts as cancelled, so a handler must clear abort for its choice to count; a missing handler
  // works as a cancelled list.
  bool abort = true;
  if (PTable.isEmpty()) return abort;
  if (OnSelView)
    OnSelView(this, PTableTitle, PTable, value, abort);
  else if (RuzevConf() && RuzevConf()->OnSelView)
    RuzevConf()->OnSelView(this, PTableTitle, PTable, value, abort);
  return abort;
}

void TMEditStr::SetValue(const QString& text) {
  QString v = text.trimmed();
  // Runs again after a choice, because the chosen code needs its own test. With value_ A1 and ZZ
  // typed but not found, picking B2 brings a second pass that tests B2, fills the description if
  // it is found and leaves the loop. A cancelled list makes v empty, which the next pass tests
  // without opening the list again. Text equal to value_ is not tested.
  while (!PTable.isEmpty() && v != value_) {
    QString linkDes;
    const bool okFind = TestCode(v, linkDes);
    if (!okFind && focused_ && !v.isEmpty()) {
      // A typed code the table does not hold: the operator picks one.
      QString chosen = v;
      const bool aborted = AskList(chosen);
      chosen = chosen.trimmed();
      // A cancelled list, or the same missing code again, leaves nothing.
      v = aborted || chosen == v ? QString() : chosen;
      continue;
    }
    // Outside an automatic fill, a missing code set while the field lacks the focus is kept, with
    // an empty description.
    if (!okFind && !focused_ && AutomaticFillActive && AutomaticFillActive()) v.clear();
    if (PTableLink) PTableLink->SetValue(okFind ? linkDes : QString());
    break;
  }
  if (v != value_) {
    const QString old = value_;
    value_ = v;
    if (RuzevConf()) {
      if (!Silent() && OnChangeValue) OnChangeValue(this, old, v);
      MarkNotify();
    }
  }
  TrackChange(value_ != saved_);
  Display();
  ExecNotifyIfFocused();
}

void TMEditStr::Display() { setText(Allowed() ? value_ : HiddenText()); }

void TMEditStr::StoreValue() {
  saved_ = value_;
  isChange_ = false;
}

void TMEditStr::RestoreValue() {
  restoring_ = true;
  SetValue(saved_);
  isChange_ = false;
  restoring_ = false;
}

void TMEditStr::BeginEdit() {
  setText(Allowed() ? value_ : HiddenText());
  selectAll();
}

void TMEditStr::EndEdit() {
  if (!Allowed()) return;
  // Tested before SetValue, so a refusal leaves value_ as it was; with MaxChars 5, five characters
  // pass and six do not.
  if (MaxChars > 0 && text().size() > MaxChars && EditMode() && !isReadOnly()) {
    // Named as the screen names it; by its column where no label does.
    const QString label = FieldLabel(*this);
    ShowErrorBox(TextTooLongMessage(label.isEmpty() ? objectName() : label, MaxChars));
    MarkRefused();
    return;
  }
  SetValue(text());
}

bool TMEditStr::CheckMarkRule() {
  if (!okCheck_ || text().isEmpty() || text() == "X") return true;
  ShowErrorBox("Indicare [X] o lasciare vuoto il campo");
  return false;
}

void TMEditStr::WarnTaxCodes() {
  if (inputType_ == esCodFisc && !CheckTaxCode(text()))
    ShowErrorBox("Codice fiscale errato ...");
  else if (inputType_ == esPIva && !CheckVatNumber(text()))
    ShowErrorBox("Partita iva errata ...");
}

bool TMEditStr::OpenListForRequired() {
  if (PTable.isEmpty()) return false;
  SelectFromList();
  return true;
}

void TMEditStr::SelectFromList() {
  if (NotEnableField() || isReadOnly() || !EditMode()) return;
  // The list starts from the text on screen, which may not have reached value_ yet.
  QString t = text();
  KeyFlags.KeyF3 = true;
  const bool aborted = AskList(t);
  KeyFlags.KeyF3 = false;
  if (aborted) return;
  SetValue(t);
  selectAll();
}

void TMEditStr::DisplayLinked() {
  if (!RuzevConf() || Link.Table.isEmpty()) return;
  KeyFlags.KeyF4 = true;
  if (OnDisplay)
    OnDisplay(this, text());
  else if (RuzevConf()->OnDisplay)
    RuzevConf()->OnDisplay(this, text());
  KeyFlags.KeyF4 = false;
}

void TMEditStr::NewLinked() {
  if (!RuzevConf() || !EditMode() || !PTableNew || isReadOnly()) return;
  const TOnNew& handler = OnNew ? OnNew : RuzevConf()->OnNew;
  if (!handler) return;
  QString t;
  // Starts as accepted, unlike in AskList: a handler that creates nothing must set abort, or the
  // empty t clears the field.
  bool abort = false;
  KeyFlags.KeyF8 = true;
  handler(this, t, abort);
  KeyFlags.KeyF8 = false;
  if (abort) return;
  SetValue(t);
  selectAll();
}

// Fills the description again for the code already held, which SetValue would skip as unchanged.
void TMEditStr::TestLinkRecord() {
  if (PTable.isEmpty()) return;
  QString linkDes;
  const bool okFind = TestCode(value_, linkDes);
  if (PTableLink) PTableLink->SetValue(okFind ? linkDes : QString());
}

void TMEditStr::DoChangeValue() {
  if (OnChangeValue) OnChangeValue(this, value_, value_);
}

void TMEditStr::keyPressEvent(QKeyEvent* e) {
  // Shift is let through, so Shift+F3 acts as F3.
  const bool plain = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
  if (!KeyCapture() && plain) {
    switch (e->key()) {
      case Qt::Key_F3:
        if (PTable.isEmpty()) break;
        e->accept();
        SelectFromList();
        return;
      case Qt::Key_F4:
        if (Link.Table.isEmpty()) break;
        e->accept();
        DisplayLinked();
        return;
      case Qt::Key_F8:
        if (!PTableNew) break;
        e->accept();
        NewLinked();
        return;
      default:
        break;
    }
  }
  TMEdit::keyPressEvent(e);
}

TMEditStr* NewDisplayEdit(QWidget* parent, TRuzevConf* conf, const QString& name, int chars) {
  auto* e = new TMEditStr(parent, conf);
  e->setObjectName(name);
  e->SetLenVis(chars);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setMinimumWidth(chars * 8 + 8);
  return e;
}

}  // namespace crv
