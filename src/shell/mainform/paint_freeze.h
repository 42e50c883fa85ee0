#pragma once
#include <QPointer>
#include <QWidget>

namespace crv {

// Freezes a widget's painting for a scope (nested scopes keep it frozen).
class PaintFreeze {
 public:
  explicit PaintFreeze(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
  ~PaintFreeze() { Release(); }
  // Paints again before the scope ends (a message is to be read over it).
  void Release() {
    if (w_ && !released_) w_->setUpdatesEnabled(was_);
    released_ = true;
  }
  PaintFreeze(const PaintFreeze&) = delete;
  PaintFreeze& operator=(const PaintFreeze&) = delete;

 private:
  QPointer<QWidget> w_;
  bool was_;
  bool released_ = false;
};

}  // namespace crv
