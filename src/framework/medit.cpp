/*
 * Runs a one-line entry field from the arrival of the focus until its value may be left. RunEntry
 * opens an edit; RunExit commits it and goes through the checks that can refuse the exit. Keys are
 * noted in KeyFlags, after which either the focus moves or RunExit runs while the focus stays.
 * RunExit reports through exitRefused_, and returning_ tells the next RunEntry that the field is
 * being taken back, not entered anew. The mode methods, the colour kind and the security right
 * settle whether it can be typed in.
 */
#include "framework/medit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "data/db_errors.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "framework/font_table.h"

namespace crv {
namespace {

constexpr int kIdleFrame = 0xA0A0A0;
constexpr int kFocusFrame = 0xD77800;  // blue

}  // namespace

// Searches the whole window for the label whose buddy is this field and drops the shortcut mark,
// so "&Codice" gives "Codice". The result is empty when no label points here.
QString FieldLabel(const QWidget& field) {
  if (const QWidget* window = field.window())
    for (const QLabel* label : window->findChildren<QLabel*>())
      if (label->buddy() == &field) return label->text().remove(QLatin1Char('&')).trimmed();
  return QString();
}

QString RequiredFieldName(const TMEdit& edit) {
  return edit.HelpOnLine.isEmpty() ? FieldLabel(edit) : edit.HelpOnLine;
}

TMEdit::TMEdit(QWidget* parent, TRuzevConf* conf) : QLineEdit(parent), RuzevControl(this) {
  QFont f = NamedFont(QStringLiteral("Courier"), 10);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  setFont(f);
  setFrame(false);
  setTextMargins(2, 0, 2, 0);
  setFixedHeight(21);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  SetLenVis(15);
  setFixedWidth(lenVis_ * 8 + 6);
  SetRuzevConf(conf);
}

// Allows 8 pixels a character plus the margins: 15 characters take 126 pixels, or 124 for an info
// field.
void TMEdit::SetLenVis(int n) {
  lenVis_ = n;
  setFixedWidth(infoField_ ? n * 8 + 4 : n * 8 + 6);
  Display();
}

// The kind settles more than the colour. Calculated fields stay in the Tab order, while link,
// read-only, disabled and info kinds are reached only by click. readOnlyByColour_ is merely noted
// here; InsertMode, VarMode and QueryMode apply it. The input and memo kinds leave both settings
// as they were.
void TMEdit::SetColorField(TColorField kind) {
  if (kind == colorField_) return;
  colorField_ = kind;
  switch (kind) {
    case cfNormal:
      readOnlyByColour_ = false;
      setFocusPolicy(Qt::StrongFocus);
      break;
    case cfCalc:
      readOnlyByColour_ = true;
      setFocusPolicy(Qt::StrongFocus);
      break;
    case cfInput:
    case cfMemo:
      break;
    default:  // link table, read-only, disabled, info fields
      readOnlyByColour_ = true;
      setFocusPolicy(Qt::ClickFocus);
      break;
  }
  ApplyColors();
}

void TMEdit::SetInfoField(bool on) {
  if (on == infoField_) return;
  infoField_ = on;
  setFixedHeight(on ? 14 : 21);
  // The width depends on infoField_, so it is worked out again after the flag has changed.
  SetLenVis(lenVis_);
  update();
}

void TMEdit::SetNotEnableField(bool on) {
  if (on == notEnableField_) return;
  if (on)
    DisableField();
  else
    EnableField();
}

void TMEdit::DisableField() {
  // A second call would store cfReadOnly as the old colour and lose the real one.
  if (notEnableField_) return;
  OldColorField = colorField_;
  SetColorField(cfReadOnly);
  notEnableField_ = true;
  setReadOnly(true);
  ClearValue();
}

void TMEdit::EnableField() {
  if (!notEnableField_) return;
  SetColorField(cfNormal);
  notEnableField_ = false;
  // Outside an editing mode the field stays read-only, and the next mode change decides.
  if (EditMode()) setReadOnly(false);
}

// A field switched off by DisableField ignores this and SetEditableStyle, so a change of style
// cannot open it again.
void TMEdit::SetReadOnlyStyle() {
  if (notEnableField_) return;
  OldColorField = colorField_;
  SetColorField(cfReadOnly);
  setReadOnly(true);
}

void TMEdit::SetEditableStyle() {
  if (notEnableField_) return;
  OldColorField = colorField_;
  SetColorField(cfNormal);
  setReadOnly(false);
}

void TMEdit::SetDisplayKind(int kind) {
  if (kind == displayKind_) return;
  displayKind_ = kind;
  ApplyColors();
}

void TMEdit::ApplyColors() {
  TRuzevConf* conf = RuzevConf();
  if (!conf) return;
  const TMColorField& s = conf->ColorField();
  TMColor c = s.Normal;
  // The focus colour hides the kind and the display kind until the field is left.
  if (focused_) {
    c = s.Input;
  } else {
    switch (colorField_) {
      case cfNormal:
        c = displayKind_ == 1   ? s.Number
            : displayKind_ == 2 ? s.NumberNeg
            : displayKind_ == 3 ? s.CDate
            : displayKind_ == 4 ? s.CDateToday
                                : s.Normal;
        break;
      case cfLinkTable: c = s.LinkTable; break;
      case cfDisabled: c = s.Disabled; break;
      case cfInput: c = s.Input; break;
      case cfMemo: c = s.Memo; break;
      case cfInfoField1: c = s.InfoField1; break;
      case cfInfoField2: c = s.InfoField2; break;
      case cfInfoField3: c = s.InfoField3; break;
      case cfCalc:
      case cfReadOnly: {
        const TMColor& own = colorField_ == cfCalc ? s.CalcField : s.ReadOnly;
        // A negative number keeps its warning text colour even in a calculated or read-only field;
        // the background stays that of the field's kind.
        c = {displayKind_ == 2 ? s.NumberNeg.Testo : own.Testo, own.Sfondo};
        break;
      }
    }
  }
  QPalette p = palette();
  const QColor back = ResolveColour(c.Sfondo), text = ResolveColour(c.Testo);
  // The disabled group is set too, so a disabled field shows its own colours rather than the
  // style's grey.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, back);
    p.setColor(group, QPalette::Window, back);
    p.setColor(group, QPalette::Text, text);
  }
  setPalette(p);
}

void TMEdit::HandleModeMessage(int message) {
  switch (message) {
    case MM_COLORS: ApplyColors(); break;
    case MM_STOREVALUE: StoreValue(); break;
    case MM_RESTOREVALUE: RestoreValue(); break;
    case MM_CLEARVALUE: ClearValue(); break;
    case MM_INSERTMODE: InsertMode(); break;
    case MM_VARMODE: VarMode(); break;
    case MM_VIEWMODE: ViewMode(); break;
    case MM_QUERYMODE: QueryMode(); break;
    default: break;
  }
}

void TMEdit::Loaded() {
  TRuzevConf* conf = RuzevConf();
  // Read once here, so Security has to be set before this call. Without a configuration the field
  // is allowed; a field that is not allowed is disabled by each of the four mode methods.
  allowed_ = conf ? conf->EnableSecurity.test(Security) : true;
  QFont f = NamedFont(QStringLiteral("Courier"), 10);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  setFont(f);
  Display();
}

void TMEdit::InsertMode() {
  if (!allowed_) {
    setEnabled(false);
    return;
  }
  setReadOnly(readOnlyByColour_);
  DoActive();
  // Defaults are filled in for a new record only, and the configuration can suppress them.
  if (!(RuzevConf() && RuzevConf()->NoDefaults)) DoDefault();
}

void TMEdit::VarMode() {
  if (!allowed_) {
    setEnabled(false);
    return;
  }
  setEnabled(true);
  setReadOnly(NotEnableVar || readOnlyByColour_);
  DoActive();
}

void TMEdit::QueryMode() {
  if (!allowed_) {
    setEnabled(false);
    return;
  }
  setEnabled(true);
  setReadOnly(NotEnableQuery || readOnlyByColour_);
}

void TMEdit::ViewMode() {
  if (!allowed_) {
    setEnabled(false);
    return;
  }
  setEnabled(true);
  // Read-only but still enabled, so the operator can enter the field and use its keys.
  setReadOnly(true);
}

// Adds a hint only where the text does not already name the key: "Codice, [F3] Lista" with
// PTableNew gains F4, and F8 as well while editing. F4 is offered outside editing too.
QString TMEdit::HelpWithHints() const {
  QString help = HelpOnLine;
  const bool editing = EditMode();
  if (!PTable.isEmpty() && editing && !HelpOnLine.contains("F3")) help += ", [F3] Lista";
  if (PTableNew && !HelpOnLine.contains("F4")) help += ", [F4] Consulta scheda";
  if (PTableNew && editing && !HelpOnLine.contains("F8")) help += ", [F8] Nuovo";
  return help;
}

void TMEdit::Refocus() {
  // With AbortSetFocus on, the field does not fetch the focus back; only the key flags are
  // dropped.
  if (RuzevConf() && RuzevConf()->AbortSetFocus) {
    ResetKeyFlags();
    return;
  }
  if (hasFocus()) {
    // The exit ran in place: the field never lost the focus.
    returning_ = false;
    if (RuzevConf()) RuzevConf()->InvalidateField = true;
  } else {
    TakeFocusBack();
  }
  // The refused text is selected whole: what the operator types next
  // replaces it rather than being added to it (or dropped by a full field).
  selectAll();
  ResetKeyFlags();
}

void TMEdit::RunEntry() {
  if (!isVisible()) return;
  TRuzevConf* conf = RuzevConf();
  if (conf) conf->CurrentControl = this;
  // After a refused exit the same edit goes on: starting a new one would take the refused text as
  // its starting point and call OnArrive again.
  if (!returning_) {
    BeginEdit();
    FireNotify(OnArrive);
    if (!HelpOnLine.isEmpty() && conf) ShowHelp(HelpWithHints());
  }
  focused_ = true;
  ApplyColors();
  returning_ = false;
  ResetKeyFlags();
  if (conf && conf->onEnterField) conf->onEnterField(this);
}

// Runs the checks in a fixed order: the commit, OnValid, the mark rule with OnDepart, and last the
// required value. The first refusal ends the exit with exitRefused_ set, which callers must read
// before they act on the key. Only when no check refuses does the field give up focused_ and
// become LastControl.
void TMEdit::RunExit() {
  if (!isVisible()) return;
  TRuzevConf* conf = RuzevConf();
  exitRefused_ = false;
  EndEdit();
  if (refused_) {
    exitRefused_ = true;
    if (focused_) {
      returning_ = true;
      Refocus();
    }
    refused_ = false;
    return;
  }
  // A true answer from OnValid means refusal. The text is emptied and committed again before the
  // focus returns, so the refused value does not stay in the field.
  if (OnValid && focused_ && !Silent() && FireConvalid(OnValid)) {
    exitRefused_ = true;
    returning_ = true;
    setText(QString());
    EndEdit();
    Refocus();
    return;
  }
  bool abort = !CheckMarkRule();
  // The handler receives the mark rule's verdict and can change it either way, so it should look
  // at abort before it acts.
  if (OnDepart) OnDepart(this, abort);
  if (abort) {
    exitRefused_ = true;
    returning_ = true;
    Refocus();
    return;
  }
  if (conf && EditMode() && !isReadOnly()) WarnTaxCodes();
  // Going back to an earlier field leaves an empty required one as it is:
  // leaving it forwards, and the save, still ask for it.
  if (conf && EditMode() && Required && IsEmpty() && !isReadOnly() && !LeftBackwards()) {
    returning_ = true;
    exitRefused_ = true;
    // With AbortSetFocus on, the exit still counts as refused, but no list, message or focus
    // change follows.
    if (!conf->AbortSetFocus) {
      // The message appears only when no list could be opened for the missing value.
      if (!OpenListForRequired()) ShowErrorBox(RequiredFieldMessage(RequiredFieldName(*this)));
      Refocus();
    }
    return;
  }
  focused_ = false;
  ApplyColors();
  if (!HelpOnLine.isEmpty()) ShowHelp(QString());
  if (conf) {
    if (!conf->AbortSetFocus) conf->InvalidateField = false;
    conf->CurrentControl = nullptr;
    conf->LastControl = this;
    if (conf->onExitField) conf->onExitField(this);
  }
}

void TMEdit::PostKey(int key, const QString& text) {
  // Posted rather than sent, so the key is handled after the current event has finished; the event
  // queue owns the new event.
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
}

bool TMEdit::TabExitsInPlace(const QKeyEvent& key) const {
  return key.key() == Qt::Key_Tab && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) &&
         OnExitTab && !keyCapture_;
}

bool TMEdit::ExitsInPlaceOn(const QKeyEvent& key) const {
  return TabExitsInPlace(key) || RuzevControl::ExitsInPlaceOn(key);
}

// Tab is caught here because Qt turns it into a focus change before keyPressEvent would see it. A
// plain Tab with an OnExitTab handler leaves in place; in key capture the exit runs but the focus
// stays. Otherwise the key is noted and Qt moves the focus.
bool TMEdit::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (TabExitsInPlace(*ke)) {
      ResetKeyFlags();
      KeyFlags.KeyTab = true;
      ExitInPlace(false, OnExitTab);
      return true;
    }
    if (ke->key() == Qt::Key_Tab && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      ResetKeyFlags();
      KeyFlags.KeyTab = true;
      if (keyCapture_) {
        SetLeavingBackwards(false);
        RunExit();
        if (!exitRefused_) MarkExitedInPlace();
        return true;
      }
    }
  }
  return QLineEdit::event(e);
}

// Turns a function, arrow or control key into a flag and runs the exit without moving the focus.
// The flags are gathered in a local copy, so a key that is not captured leaves KeyFlags untouched.
// True means that the key is used up, even if the exit was refused.
bool TMEdit::CaptureKey(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier,
             alt = mods & Qt::AltModifier;
  TKeyFlags f;
  bool captured = true;
  if (key == Qt::Key_Escape) {
    f.KeyEsc = true;
  } else if (alt && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))) {
    f.KeyAlt = true;
    f.AltKeyCode = key;
  } else if (!shift && !ctrl && key == Qt::Key_PageUp) {
    f.KeyPgUp = true;
  } else if (!shift && !ctrl && key == Qt::Key_PageDown) {
    f.KeyPgDn = true;
  } else if (!shift && !ctrl && key == Qt::Key_Up) {
    f.KeyArrowUp = true;
  } else if (!shift && !ctrl && key == Qt::Key_Down) {
    f.KeyArrowDown = true;
  } else if (!shift && !ctrl && key >= Qt::Key_F2 && key <= Qt::Key_F9) {
    // Qt numbers the function keys in sequence, so F5 gives index 3, the place of KeyF5; the order
    // of this table must follow the keys.
    bool* fkeys[] = {&f.KeyF2, &f.KeyF3, &f.KeyF4, &f.KeyF5, &f.KeyF6, &f.KeyF7, &f.KeyF8, &f.KeyF9};
    *fkeys[key - Qt::Key_F2] = true;
  } else if (shift && !ctrl && key == Qt::Key_F2) {
    f.KeyShiftF2 = true;
  } else if (ctrl && key == Qt::Key_PageUp) {
    f.KeyCtrlPgUp = true;
  } else if (ctrl && key == Qt::Key_PageDown) {
    f.KeyCtrlPgDn = true;
  } else if (ctrl && key == Qt::Key_End) {
    f.KeyCtrlEnd = true;
  } else if (ctrl && key == Qt::Key_Home) {
    f.KeyCtrlHome = true;
  } else if (ctrl && key == Qt::Key_Left) {
    f.KeyCtrlLeft = true;
  } else if (ctrl && key == Qt::Key_Right) {
    f.KeyCtrlRight = true;
  } else if (ctrl && key == Qt::Key_D) {
    f.KeyCtrlD = true;
  } else {
    captured = false;
  }
  if (!captured) return false;
  // Set before RunExit, so that handlers called during the exit can see which key caused it.
  KeyFlags = f;
  e->accept();
  SetLeavingBackwards(false);
  RunExit();
  if (!exitRefused_) MarkExitedInPlace();
  return true;
}

void TMEdit::EnterPressed(bool backwards) {
  ResetKeyFlags();
  KeyFlags.KeyEnter = true;
  // As Tab, and with Shift as Shift+Tab: the focus moves and the exit runs
  // from there.
  const bool next = !backwards;
  if (!OnExitEnter) {
    // Queued so that the key press ends before the focus moves and the exit starts.
    QMetaObject::invokeMethod(this, [this, next] { focusNextPrevChild(next); }, Qt::QueuedConnection);
    return;
  }
  ExitInPlace(backwards, OnExitEnter);
}

// Runs the exit and then the handler while the focus stays here. A refused exit never reaches the
// handler. The handler sets moveOn when the focus should go on as usual; otherwise it stays where
// the handler left it.
void TMEdit::ExitInPlace(bool backwards, const TConvalidEvent& then) {
  // Kept aside because the exit and the handler may reset KeyFlags; the flags are put back for the
  // focus move that follows.
  const TKeyFlags key = KeyFlags;
  const bool next = !backwards;
  SetLeavingBackwards(backwards);
  RunExit();
  if (exitRefused_) return;
  MarkExitedInPlace();
  bool moveOn = false;
  then(this, moveOn);
  if (moveOn) {
    KeyFlags = key;
    QMetaObject::invokeMethod(this, [this, next] { focusNextPrevChild(next); }, Qt::QueuedConnection);
  }
}

// Key capture has first choice, then Enter, and the rest is treated as typing. Typed text passes
// the field's input filter one character at a time before it reaches the line edit.
void TMEdit::keyPressEvent(QKeyEvent* e) {
  if (keyCapture_ && CaptureKey(e)) return;
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    e->accept();
    if (keyCapture_) {
      ResetKeyFlags();
      KeyFlags.KeyEnter = true;
      SetLeavingBackwards(false);
      RunExit();
      if (!exitRefused_) MarkExitedInPlace();
      return;
    }
    EnterPressed(e->modifiers() & Qt::ShiftModifier);
    return;
  }
  ClearExitedInPlace();
  const QString typed = e->text();
  // Control characters such as Backspace, and keys held with Ctrl or Alt, skip the filter and go
  // to the line edit as they are.
  const bool printable = !typed.isEmpty() && typed.at(0) >= QChar(' ') &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (!printable) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  QString filtered;
  for (QChar c : typed) filtered += FilterTypedText(inputKind_, c, negativeAllowed_);
  filtered = AdjustTyped(filtered);
  e->accept();
  // The event is already accepted, so a character that is filtered out is swallowed here and does
  // not travel on to the parent widget.
  if (filtered.isEmpty() || isReadOnly()) return;
  if (filtered == typed) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  // Text changed by the filter cannot go through the original key event, which still holds what
  // was typed; insert replaces the selection just as typing does.
  insert(filtered);
}

void TMEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  FocusGained(e->reason());
  update();
}

void TMEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  FocusLost(e->reason());
  update();
}

void TMEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  // A double click acts as F3. RunEntry must have completed first, which focused_ shows.
  if (focused_) PostKey(Qt::Key_F3);
}

void TMEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (infoField_) return;
  QPainter p(this);
  p.setPen(ResolveColour(hasFocus() || mouseOver_ ? kFocusFrame : kIdleFrame));
  // Qt draws a rectangle's outline one pixel beyond its width and height, so it is shrunk by one
  // to keep the right and bottom edges visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMEdit::enterEvent(QEnterEvent* e) {
  QLineEdit::enterEvent(e);
  mouseOver_ = true;
  update();
}

void TMEdit::leaveEvent(QEvent* e) {
  QLineEdit::leaveEvent(e);
  mouseOver_ = false;
  update();
}

}  // namespace crv
