#pragma once
// The controls of the model designer's surface that the operator drags with
// the mouse: a text (data fields, fixed texts, separator lines, expressions,
// barcodes), a picture, a shape (the grid lines) and the in-place editor of
// a fixed text. They know nothing of models: the designer reads their
// position and size when it stores a field.
//
// Mouse down: the control's own mouse-down event runs first (the designer
// selects the field there), then the move starts unless the control is
// locked; texts and the editor move with the left button only, pictures and
// shapes with any. Mouse up: the mouse-up event runs first (the designer
// snaps and stores the field), then the move stops.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <functional>

class QMouseEvent;
class QEnterEvent;

namespace crv {

// What the four controls share: the lock, the hover colour and the move.
class TMoveState {
 public:
  explicit TMoveState(QWidget* control) : control_(control) {}

  QColor ColHot = Qt::red;  // font colour while the mouse is over the control
  bool HotTrack = false;
  bool Locked = true;       // true after creation; the creator clears it

  // Unless locked: remembers the grab point, starts moving and shows the
  // drag cursor over the whole application.
  void StartMove(int x, int y);
  void MoveTo(int x, int y);
  // When moving: stops and gives the default cursor back.
  void StopMove();
  bool Moving() const { return moving_; }

  void Enter();
  void Leave();

  // The control's mouse events, as the designer hears them.
  std::function<void(QWidget* control, QMouseEvent* event)> OnMouseDown, OnMouseUp, OnMouseMove;

  // The mouse handling of a control; anyButton: pictures and shapes.
  void Press(QMouseEvent* event, bool anyButton);
  void Move(QMouseEvent* event);
  void Release(QMouseEvent* event, bool anyButton);

 private:
  QWidget* control_;
  QPoint grab_;
  bool moving_ = false;
  bool hover_ = false;
  QColor saved_;
};

class TStaticTextMove : public QLabel {
  Q_OBJECT
 public:
  explicit TStaticTextMove(QWidget* parent = nullptr);
  TMoveState Move{this};
  int Tag = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override { Move.Press(event, false); }
  void mouseMoveEvent(QMouseEvent* event) override { Move.Move(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Move.Release(event, false); }
  void enterEvent(QEnterEvent*) override { Move.Enter(); }
  void leaveEvent(QEvent*) override { Move.Leave(); }
};

class TImageMove : public QLabel {
  Q_OBJECT
 public:
  explicit TImageMove(QWidget* parent = nullptr);
  TMoveState Move{this};
  int Tag = 0;
  bool Stretch = false;
  // Sets the picture, shown stretched to the control or at its own size.
  void SetPicture(const QPixmap& picture);

 protected:
  void mousePressEvent(QMouseEvent* event) override { Move.Press(event, true); }
  void mouseMoveEvent(QMouseEvent* event) override { Move.Move(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Move.Release(event, true); }
  void enterEvent(QEnterEvent*) override { Move.Enter(); }
  void leaveEvent(QEvent*) override { Move.Leave(); }
};

class TShapeMove : public QFrame {
  Q_OBJECT
 public:
  explicit TShapeMove(QWidget* parent = nullptr);
  TMoveState Move{this};

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override { Move.Press(event, true); }
  void mouseMoveEvent(QMouseEvent* event) override { Move.Move(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Move.Release(event, true); }
  void enterEvent(QEnterEvent*) override { Move.Enter(); }
  void leaveEvent(QEvent*) override { Move.Leave(); }
};

class TEditMove : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEditMove(QWidget* parent = nullptr);
  TMoveState Move{this};
  // Runs when the editor loses the focus.
  std::function<void(TEditMove& editor)> OnExit;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent*) override { Move.Enter(); }
  void leaveEvent(QEvent*) override { Move.Leave(); }
};

}  // namespace crv
