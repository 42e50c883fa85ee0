#pragma once
#include <QGroupBox>
#include <QStringList>

#include "framework/choice_value.h"
#include "framework/mcombo_box.h"

class QButtonGroup;
class QGridLayout;

namespace crv {

// A group of exclusive options; the value is the chosen item's index (-1
// for none). The group takes the focus as one field: arrow keys move the
// choice, taken on leaving; a click or an item's number chooses at once.
class TMRadioButton : public QGroupBox, public ChoiceValue<int> {
  Q_OBJECT
 public:
  explicit TMRadioButton(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  int ItemIndex() const;

 protected:
  void ShowValue(int v) override { ShowIndex(v); }
  int ClearedValue() const override { return -1; }
  // A new record starts on the first item, without a change event.
  void OpenForInsert() override;
  void TakeShownValue() override { TakeValue(ItemIndex()); }
  void ApplyShownValue() override { SetValue(ItemIndex()); }
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ShowIndex(int index);
  // A click or the item's number: the value changes now, not on leaving.
  void ChooseNow(int index);
  void Rebuild();

  QButtonGroup* group_;
  QGridLayout* grid_;
  QStringList items_;
  int columns_ = 1;
};

}  // namespace crv
