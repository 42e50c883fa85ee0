#pragma once
#include <QComboBox>

#include "framework/choice_control.h"

namespace crv {

using TChangeIntEvent = std::function<void(QObject* sender, int oldValue, int newValue)>;

// Drop-down choice whose value is the item index less Split (Split 1 makes
// the first two items -1 and 0, a yes/no column).
class TMComboBox : public QComboBox, public ChoiceControl {
  Q_OBJECT
 public:
  explicit TMComboBox(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  TChangeIntEvent OnChangeValue;

  int Value() const { return value_; }
  void SetValue(int v);
  int Split() const { return split_; }
  void SetSplit(int n) { split_ = n; }
  void EnableIfEditing();
  void DisableAndClear();
  void DoChangeValue();

  void HandleModeMessage(int message) override;
  void Loaded() override;
  void GroupSetEditable() override { setEnabled(true); }
  void GroupSetReadOnly() override { setEnabled(false); }
  void GroupEnable() override { EnableIfEditing(); }
  void GroupDisable() override { DisableAndClear(); }

 protected:
  void TakeShownValue() override { value_ = currentIndex() - split_; }
  void ApplyShownValue() override { SetValue(currentIndex() - split_); }
  void Recolour() override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int value_ = 0;
  int saved_ = 0;
  int split_ = 0;
  bool designDisabled_ = false;
};

}  // namespace crv
