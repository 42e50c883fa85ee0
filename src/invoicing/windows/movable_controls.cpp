/*
 * Lets the operator drag widgets with the mouse. Each widget class hands its mouse events to its
 * TMoveState, which calls the matching outside handler, grips the control on a press, shifts it on
 * each move and lets go on release. Moves without a grip shift nothing.
 */
#include "invoicing/windows/movable_controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace crv {

void TMoveState::StartMove(int x, int y) {
  if (Locked) return;
  grab_ = QPoint(x, y);
  moving_ = true;
  QApplication::setOverrideCursor(Qt::SizeAllCursor);
}

// Both points are relative to the control. At position (100, 50), gripped at (5, 5), a mouse at
// (8, 4) moves it to (103, 49), which puts the grip under the pointer again.
void TMoveState::MoveTo(int x, int y) { control_->move(control_->pos() + QPoint(x, y) - grab_); }

void TMoveState::StopMove() {
  // Override cursors form a stack, so restoring without an own StartMove could remove one set
  // elsewhere.
  if (!moving_) return;
  moving_ = false;
  QApplication::restoreOverrideCursor();
}

void TMoveState::Enter() {
  if (!HotTrack || !control_->isEnabled()) return;
  QPalette p = control_->palette();
  saved_ = p.color(QPalette::WindowText);
  p.setColor(QPalette::WindowText, ColHot);
  p.setColor(QPalette::Text, ColHot);
  control_->setPalette(p);
  hover_ = true;
  control_->update();
}

void TMoveState::Leave() {
  if (!HotTrack) return;
  // A control that was disabled on entry was never recoloured, so there is no saved colour to
  // restore.
  if (hover_) {
    QPalette p = control_->palette();
    p.setColor(QPalette::WindowText, saved_);
    p.setColor(QPalette::Text, saved_);
    control_->setPalette(p);
  }
  hover_ = false;
  control_->update();
}

void TMoveState::Press(QMouseEvent* event, bool anyButton) {
  if (OnMouseDown) OnMouseDown(control_, event);
  if (anyButton || event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    StartMove(at.x(), at.y());
  }
}

void TMoveState::Move(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(control_, event);
  if (moving_) {
    const QPoint at = event->position().toPoint();
    MoveTo(at.x(), at.y());
  }
}

void TMoveState::Release(QMouseEvent* event, bool anyButton) {
  if (OnMouseUp) OnMouseUp(control_, event);
  if (anyButton || event->button() == Qt::LeftButton) StopMove();
}

TStaticTextMove::TStaticTextMove(QWidget* parent) : QLabel(parent) {}

TImageMove::TImageMove(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

void TImageMove::SetPicture(const QPixmap& picture) {
  // Stretch is read here, so a later change shows only after the next SetPicture.
  setScaledContents(Stretch);
  setPixmap(picture);
}

TShapeMove::TShapeMove(QWidget* parent) : QFrame(parent) {}

void TShapeMove::paintEvent(QPaintEvent* event) { QFrame::paintEvent(event); }

TEditMove::TEditMove(QWidget* parent) : QLineEdit(parent) {}

void TEditMove::mousePressEvent(QMouseEvent* event) {
  // The line edit handles the event first, keeping its own caret and selection behaviour.
  QLineEdit::mousePressEvent(event);
  Move.Press(event, false);
}

void TEditMove::mouseMoveEvent(QMouseEvent* event) {
  QLineEdit::mouseMoveEvent(event);
  Move.Move(event);
}

void TEditMove::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  Move.Release(event, false);
}

void TEditMove::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (OnExit) OnExit(*this);
}

}  // namespace crv
