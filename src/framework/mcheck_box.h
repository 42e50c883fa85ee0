#pragma once
#include <QCheckBox>

#include "framework/choice_control.h"

namespace crv {

using TChangeBooleanEvent = std::function<void(QObject* sender, bool oldValue, bool newValue)>;

// Tick box; ValueNum gives the -1/0 of Yes/No columns.
class TMCheckBox : public QCheckBox, public ChoiceControl {
  Q_OBJECT
 public:
  explicit TMCheckBox(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  TChangeBooleanEvent OnChangeValue;

  bool Value() const { return value_; }
  void SetValue(bool v);
  int ValueNum() const { return value_ ? -1 : 0; }
  void SetValueNum(int n) { SetValue(n == -1); }
  void EnableIfEditing();
  void DisableAndClear();
  void DoChangeValue();

  void HandleModeMessage(int message) override;
  void GroupSetEditable() override { setEnabled(true); }
  void GroupSetReadOnly() override { setEnabled(false); }
  void GroupEnable() override { EnableIfEditing(); }
  void GroupDisable() override { DisableAndClear(); }

 protected:
  void TakeShownValue() override { value_ = isChecked(); }
  void ApplyShownValue() override { SetValue(isChecked()); }
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool value_ = false;
  bool saved_ = false;
};

}  // namespace crv
