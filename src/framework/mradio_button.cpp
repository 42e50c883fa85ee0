/*
 * Shows a list of captions as radio buttons in a grid and treats them as one field, whose value is
 * the checked button's index. Arrow keys move only the check mark, which the base class later
 * reads through TakeShownValue or ApplyShownValue; clicks and digits go through ChooseNow and set
 * the value directly. The buttons refuse the focus, so the group's own key and focus handlers
 * serve them all.
 */
#include "framework/mradio_button.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

#include "framework/ruzev_conf.h"
#include "framework/font_table.h"

namespace crv {

TMRadioButton::TMRadioButton(QWidget* parent, TRuzevConf* conf)
    : QGroupBox(parent), ChoiceValue<int>(this) {
  setFont(NamedFont(QStringLiteral("Arial Narrow"), 10));
  setMinimumSize(60, 40);
  setFocusPolicy(Qt::StrongFocus);
  group_ = new QButtonGroup(this);
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(6, 2, 6, 2);
  grid_->setVerticalSpacing(0);
  // A click enters the group (the field) before it changes the choice, and
  // the choice clicked takes effect at once, as the operator sees it.
  connect(group_, &QButtonGroup::idPressed, this, [this](int) { setFocus(Qt::MouseFocusReason); });
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { ChooseNow(id); });
  SetRuzevConf(conf);
}

void TMRadioButton::SetItems(const QStringList& items) {
  items_ = items;
  Rebuild();
}

void TMRadioButton::SetColumns(int n) {
  columns_ = qMax(1, n);
  Rebuild();
}

void TMRadioButton::Rebuild() {
  for (QAbstractButton* b : group_->buttons()) {
    group_->removeButton(b);
    delete b;
  }
  // Rounded up, and filled column by column: five items in two columns give three rows, and item 3
  // goes to row 0 of column 1.
  const int rows = (items_.size() + columns_ - 1) / columns_;
  for (int i = 0; i < items_.size(); ++i) {
    auto* b = new QRadioButton(items_[i], this);
    b->setFocusPolicy(Qt::NoFocus);
    group_->addButton(b, i);
    grid_->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
  }
  // The new buttons start unchecked, so the mark is put back from the stored value; an arrow move
  // not yet taken is dropped.
  ShowIndex(Value());
}

int TMRadioButton::ItemIndex() const { return group_->checkedId(); }

void TMRadioButton::ShowIndex(int index) {
  if (QAbstractButton* b = group_->button(index)) {
    b->setChecked(true);
    return;
  }
  // No item chosen.
  group_->setExclusive(false);
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
  // the loop.
  for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
  group_->setExclusive(true);
}

void TMRadioButton::ChooseNow(int index) {
  // Digits arrive unchecked: with three items, 3 is ignored.
  if (!isEnabled() || index < 0 || index >= items_.size()) return;
  SetValue(index);
}

void TMRadioButton::OpenForInsert() {
  setEnabled(true);
  restoring_ = true;
  SetValue(0);
  restoring_ = false;
}

void TMRadioButton::keyPressEvent(QKeyEvent* e) {
  const int n = items_.size();
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EnterMovesOn(e, [this](bool forward) { focusNextPrevChild(forward); });
      return;
    case Qt::Key_Down:
    case Qt::Key_Right:
      // Stops at the ends without wrapping. With nothing chosen the index is -1, so either
      // direction lands on item 0.
      if (n) ShowIndex(qMin(ItemIndex() + 1, n - 1));
      e->accept();
      return;
    case Qt::Key_Up:
    case Qt::Key_Left:
      if (n) ShowIndex(qMax(ItemIndex() - 1, 0));
      e->accept();
      return;
    case Qt::Key_0: case Qt::Key_1: case Qt::Key_2: case Qt::Key_3: case Qt::Key_4:
    case Qt::Key_5: case Qt::Key_6: case Qt::Key_7: case Qt::Key_8: case Qt::Key_9:
      // The item's number, as its caption shows it ("&1 - ..."): chosen at once.
      if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        ChooseNow(e->key() - Qt::Key_0);
        e->accept();
        return;
      }
      QGroupBox::keyPressEvent(e);
      return;
    default:
      QGroupBox::keyPressEvent(e);
  }
}

void TMRadioButton::focusInEvent(QFocusEvent* e) {
  QGroupBox::focusInEvent(e);
  FocusGained(e->reason());
}

void TMRadioButton::focusOutEvent(QFocusEvent* e) {
  QGroupBox::focusOutEvent(e);
  FocusLost(e->reason());
}

}  // namespace crv
