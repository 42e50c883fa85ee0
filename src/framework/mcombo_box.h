/*
 * Adapts a Qt drop-down to the shared integer choice, converting between item index and value by a
 * fixed shift. ShowValue adds the shift, and the two methods that read the box subtract it.
 */
#pragma once
#include <QComboBox>

#include "framework/choice_value.h"

namespace crv {

using TChangeIntEvent = std::function<void(QObject* sender, int oldValue, int newValue)>;

// Drop-down choice whose value is the item index less Split (Split 1 makes
// the first two items -1 and 0, a yes/no column).
class TMComboBox : public QComboBox, public ChoiceValue<int> {
  Q_OBJECT
 public:
  explicit TMComboBox(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  int Split() const { return split_; }
  // Moves neither the current item nor the stored value, so it belongs before the first value is
  // shown.
  void SetSplit(int n) { split_ = n; }

  void Loaded() override;
  void GroupSetEditable() override { setEnabled(true); }
  void GroupSetReadOnly() override { setEnabled(false); }
  void GroupEnable() override { EnableIfEditing(); }
  void GroupDisable() override { DisableAndClear(); }

 protected:
  // With Split 1, value -1 selects item 0 and value 0 selects item 1.
  void ShowValue(int v) override { setCurrentIndex(v + split_); }
  // With no item selected Qt's index is -1, so the value becomes -1 with Split 0 and -2 with Split
  // 1.
  void TakeShownValue() override { TakeValue(currentIndex() - split_); }
  void ApplyShownValue() override { SetValue(currentIndex() - split_); }
  void Recolour() override;
  void ApplyModeColours() override { Recolour(); }
  void OpenForInsert() override;
  void OpenForChange() override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int split_ = 0;
  // Noted in Loaded and read by OpenForInsert and OpenForChange.
  bool designDisabled_ = false;
};

}  // namespace crv
