#pragma once
#include <functional>

#include "framework/choice_control.h"
#include "framework/ruzev_conf.h"

class QObject;

namespace crv {

// A choice control whose value is one plain value (the tick of a check
// box, the index of a combo box or radio group): its change event, the
// setter that tracks the change against the stored value, and the store,
// restore and clear of the mode messages. The control shows the value.
template <typename V>
class ChoiceValue : public ChoiceControl {
 public:
  using ChoiceControl::ChoiceControl;

  std::function<void(QObject* sender, V oldValue, V newValue)> OnChangeValue;

  V Value() const { return value_; }
  void SetValue(V v) {
    if (v != value_) {
      const V old = value_;
      value_ = v;
      if (RuzevConf()) {
        if (!Silent() && OnChangeValue) OnChangeValue(Widget(), old, v);
        MarkNotify();
      }
    }
    ShowValue(v);
    TrackChange(value_ != saved_);
    ExecNotifyIfFocused();
  }
  void DoChangeValue() {
    if (OnChangeValue) OnChangeValue(Widget(), value_, value_);
  }

 protected:
  // Puts the value on the screen.
  virtual void ShowValue(V v) = 0;
  // The value of an empty field.
  virtual V ClearedValue() const { return V(); }
  // The value as the control shows it, without events.
  void TakeValue(V v) { value_ = v; }

  void StoreValue() override { saved_ = value_; }
  void RestoreValue() override { SetValue(saved_); }
  void ClearValue() override { SetValue(ClearedValue()); }

 private:
  V value_ = V();
  V saved_ = V();
};

}  // namespace crv
