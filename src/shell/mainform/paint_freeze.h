#pragma once
#include <QPointer>
#include <QWidget>

namespace crv {

// Freezes a widget's painting for a scope (nested scopes keep it frozen).
class PaintFreeze {
 public:
  explicit PaintFreeze(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
  ~PaintFreeze() {
    if (w_) w_->setUpdatesEnabled(was_);
  }
  PaintFreeze(const PaintFreeze&) = delete;
  PaintFreeze& operator=(const PaintFreeze&) = delete;

 private:
  QPointer<QWidget> w_;
  bool was_;
};

}  // namespace crv
