/*
 * A multi-line field whose text exists in three places: what the editor shows, the current value
 * in lines_ and the reference copy in saved_. Typing alters only the shown text; the hooks called
 * by ChoiceControl bring it into lines_, and comparing that with saved_ decides whether the field
 * counts as changed.
 */
#include "framework/mmemo.h"

#include <QKeyEvent>

#include "framework/ruzev_conf.h"

namespace crv {

TMMemo::TMMemo(QWidget* parent, TRuzevConf* conf) : QPlainTextEdit(parent), ChoiceControl(this) {
  setTabChangesFocus(true);
  setFocusPolicy(Qt::StrongFocus);
  SetWordWrap(true);
  SetRuzevConf(conf);
}

void TMMemo::Loaded() {
  saved_ = ShownLines();
  lines_ = saved_;
  ApplyColors();
}

QStringList TMMemo::ShownLines() const {
  const QString text = toPlainText();
  // Splitting an empty text would give one empty line, so an empty memo would differ from an empty
  // list.
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void TMMemo::SetWordWrap(bool on) {
  setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMMemo::ShowLines() {
  // Setting the text resets the cursor and the undo history, so it is done only on a real
  // difference.
  if (ShownLines() != lines_) setPlainText(lines_.join('\n'));
}

void TMMemo::SetValue(const QStringList& lines) {
  if (lines != lines_) {
    const QStringList old = lines_;
    lines_ = lines;
    // Without a configuration the value still changes, but no event or notification follows.
    if (RuzevConf()) {
      if (!Silent() && OnChangeValue) OnChangeValue(this, old, lines_);
      MarkNotify();
    }
  }
  ShowLines();
  ExecNotifyIfFocused();
}

void TMMemo::ExitAccepted() {
  if (restoring_) return;
  TrackChange(lines_ != saved_);
}

void TMMemo::DoChangeValue() {
  if (OnChangeValue) OnChangeValue(this, lines_, lines_);
}

void TMMemo::ApplyColors() {
  TRuzevConf* conf = RuzevConf();
  if (!conf) return;
  const TMColor& c = conf->ColorField().Memo;
  QPalette p = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, ResolveColour(c.Sfondo));
    p.setColor(group, QPalette::Text, ResolveColour(c.Testo));
  }
  setPalette(p);
}

void TMMemo::RestoreValue() {
  lines_ = saved_;
  ShowLines();
}

void TMMemo::keyPressEvent(QKeyEvent* e) {
  if (!WantReturns && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    e->ignore();  // the window's default button
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TMMemo::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  FocusGained(e->reason());
}

void TMMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  FocusLost(e->reason());
}

}  // namespace crv
