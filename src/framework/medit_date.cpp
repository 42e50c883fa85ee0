#include "framework/medit_date.h"

#include <QKeyEvent>

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "framework/edit_values.h"
#include "framework/ruzev_conf.h"

namespace crv {
namespace {

QString ShortDate(const QDate& d) { return d.toString("dd/MM/yyyy"); }

// dd<sep>mm<sep>yyyy, the shape the edit shows a date in.
bool IsCompleteDateText(const QString& t, QChar sep) {
  if (t.size() != 10 || t.at(2) != sep || t.at(5) != sep) return false;
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!t.at(i).isDigit()) return false;
  return true;
}

}  // namespace

TMEditDate::TMEditDate(QWidget* parent, TRuzevConf* conf) : TMEdit(parent, conf) {
  SetInputKind(InputKind::Date);
  SetDisplayKind(3);
  SetLenVis(10);
}

void TMEditDate::SetValue(const QDateTime& d) {
  const QDateTime v = d.isValid() ? d : QDateTime();
  if (v != value_) {
    const QDateTime old = value_;
    value_ = v;
    if (RuzevConf()) {
      if (!Silent() && OnChangeValue) OnChangeValue(this, old, v);
      MarkNotify();
    }
  }
  SetDisplayKind(value_.isValid() && value_ == QDateTime(Today(), QTime(0, 0)) ? 4 : 3);
  TrackChange(value_ != saved_);
  Display();
  // A date put into the field the operator is in (a window's default, a
  // carried value) is offered as BeginEdit offers it: digits typed next
  // replace it instead of landing past its end.
  if (hasFocus() && !endingEdit_) OfferForTyping();
  ExecNotifyIfFocused();
}

void TMEditDate::OfferForTyping() {
  selectAll();
  setSelection(0, 2);
}

void TMEditDate::SetValueFromText(const QString& text) { SetValue(ReadDateText(text, Today())); }

int TMEditDate::GetYear() const {
  if (!value_.isValid()) return 0;
  const int y = value_.date().year();
  return y < 100 ? y + 1900 : y;
}

void TMEditDate::DoChangeValue() {
  if (OnChangeValue) OnChangeValue(this, value_, value_);
}

void TMEditDate::Display() {
  if (!Allowed())
    setText(HiddenText());
  else
    setText(value_.isValid() ? ShortDate(value_.date()) : QString());
}

void TMEditDate::StoreValue() {
  saved_ = value_;
  isChange_ = false;
}

void TMEditDate::RestoreValue() {
  restoring_ = true;
  SetValue(saved_);
  isChange_ = false;
  restoring_ = false;
}

void TMEditDate::BeginEdit() {
  if (value_.isValid())
    setText(ShortDate(value_.date()));
  else if (!DefaultToDay || NotEnableField())
    setText(QString());
  else if (!RuzevConf() || EditMode())
    setText(ShortDate(Today()));  // offered: taken when the field is left
  OfferForTyping();
}

void TMEditDate::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  const QChar sep('/');
  const bool digit = typed.size() == 1 && typed.at(0).isDigit() &&
                     !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // A selection reaching past the day is replaced as usual (the operator
  // chose to retype the whole field).
  const bool overwrite = digit && !isReadOnly() && Allowed() && IsCompleteDateText(text(), sep) &&
                         (!hasSelectedText() || selectionStart() + selectedText().size() <= 2);
  if (!overwrite) {
    TMEdit::keyPressEvent(e);
    return;
  }
  int pos = hasSelectedText() ? selectionStart() : cursorPosition();
  if (pos < 10 && text().at(pos) == sep) ++pos;
  if (pos >= 10) {
    e->accept();
    return;
  }
  QString t = text();
  t[pos] = typed.at(0);
  setText(t);
  ++pos;
  if (pos < 10 && t.at(pos) == sep) ++pos;
  setCursorPosition(pos);
  e->accept();
}

void TMEditDate::EndEdit() {
  if (!Allowed()) return;
  const QString typed = text().trimmed();
  if (typed.isEmpty()) {
    SetValue(QDateTime());
    return;
  }
  const QString completed = CompleteDateText(typed);
  setText(completed);
  endingEdit_ = true;
  SetValue(ReadDateText(completed, Today()));
  endingEdit_ = false;
  if (!value_.isValid() && focused_) {
    setText(QString());
    ShowErrorBox("Data errata");
    MarkRefused();
  }
}

}  // namespace crv
