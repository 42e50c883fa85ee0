#pragma once
#include <QGroupBox>
#include <QStringList>

#include "framework/choice_control.h"
#include "framework/mcombo_box.h"

class QButtonGroup;
class QGridLayout;

namespace crv {

// A group of exclusive options; the value is the chosen item's index (-1
// for none). The group takes the focus as one field: arrow keys move the
// choice, taken on leaving; a click or an item's number chooses at once.
class TMRadioButton : public QGroupBox, public ChoiceControl {
  Q_OBJECT
 public:
  explicit TMRadioButton(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  TChangeIntEvent OnChangeValue;

  int Value() const { return value_; }
  void SetValue(int v);
  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  int Columns() const { return columns_; }
  void SetColumns(int n);
  int ItemIndex() const;
  void DoChangeValue();

  void HandleModeMessage(int message) override;

 protected:
  void TakeShownValue() override { value_ = ItemIndex(); }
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
  int value_ = 0;
  int saved_ = 0;
};

}  // namespace crv
