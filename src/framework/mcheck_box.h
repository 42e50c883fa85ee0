/*
 * Joins a Qt tick box to the shared choice behaviour: ChoiceValue holds the value, and the
 * overrides here carry it to and from the tick.
 */
#pragma once
#include <QCheckBox>

#include "framework/choice_value.h"

namespace crv {

using TChangeBooleanEvent = std::function<void(QObject* sender, bool oldValue, bool newValue)>;

// Tick box; ValueNum gives the -1/0 of Yes/No columns.
class TMCheckBox : public QCheckBox, public ChoiceValue<bool> {
  Q_OBJECT
 public:
  explicit TMCheckBox(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  int ValueNum() const { return Value() ? -1 : 0; }
  // Only -1 ticks the box; 0, 1 or another number clears it.
  void SetValueNum(int n) { SetValue(n == -1); }

  void GroupSetEditable() override { setEnabled(true); }
  void GroupSetReadOnly() override { setEnabled(false); }
  void GroupEnable() override { EnableIfEditing(); }
  void GroupDisable() override { DisableAndClear(); }

 protected:
  // setChecked does not emit clicked, so showing a value does not come back as an operator's
  // click.
  void ShowValue(bool v) override { setChecked(v); }
  void TakeShownValue() override { TakeValue(isChecked()); }
  void ApplyShownValue() override { SetValue(isChecked()); }
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

}  // namespace crv
