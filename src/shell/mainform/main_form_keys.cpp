// The main window's key preview: its own shortcuts first, then the keys
// aimed at the main window itself go to the window in front.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "framework/window_base.h"
#include "shell/mainform/main_form.h"

namespace crv {

namespace {

bool InsideHostedWindow(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<TBaseform*>(p)) return true;
  return false;
}

}  // namespace

bool TMainForm::MainKeyDown(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  // A button's own enable counts, not its panel's: the dashboard is
  // disabled while a window is in front and the keys still work then.
  auto press = [](QPushButton* b) {
    if (b && !b->testAttribute(Qt::WA_ForceDisabled)) emit b->clicked();
    return true;
  };
  if (ctrl && !alt && key == Qt::Key_Z) {
    RunWindowCommand(4);
    return true;
  }
  if (ctrl && !alt && key >= Qt::Key_F1 && key <= Qt::Key_F8) return press(PRESS_F[key - Qt::Key_F1 + 1]);
  if (ctrl && !alt && key == Qt::Key_F11) return press(PRESS_F[11]);
  if (ctrl && !alt && key == Qt::Key_F12) return press(BSELDITTACOD);
  if (alt && !ctrl && key == Qt::Key_L) {
    RunWindowCommand(13);
    return true;
  }
  return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  if (ke->key() == Qt::Key_CapsLock || ke->key() == Qt::Key_NumLock) return false;
  // A key travels up the parents of its target: act on its first delivery.
  QWidget* target = QApplication::focusWidget();
  if (target && target->window() == this ? w != target : w != this) return false;
  if (MainKeyDown(ke->key(), ke->modifiers())) return true;
  if (InsideHostedWindow(w)) return false;  // the window's own key preview handles it
  TBaseform* receiver = secondary_ ? secondary_.data() : current_.data();
  return receiver && receiver->FormKeyDown(ke->key(), ke->modifiers());
}

}  // namespace crv
