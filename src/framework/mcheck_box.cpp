#include "framework/mcheck_box.h"

#include <QKeyEvent>

namespace crv {

TMCheckBox::TMCheckBox(QWidget* parent, TRuzevConf* conf) : QCheckBox(parent), ChoiceValue<bool>(this) {
  setFocusPolicy(Qt::StrongFocus);
  // A click sets the value from the new tick state at once.
  connect(this, &QCheckBox::clicked, this, [this](bool on) { SetValue(on); });
  SetRuzevConf(conf);
}

void TMCheckBox::keyPressEvent(QKeyEvent* e) {
  if (!EnterMovesOn(e, [this](bool forward) { focusNextPrevChild(forward); })) QCheckBox::keyPressEvent(e);
}

void TMCheckBox::focusInEvent(QFocusEvent* e) {
  QCheckBox::focusInEvent(e);
  FocusGained(e->reason());
}

void TMCheckBox::focusOutEvent(QFocusEvent* e) {
  QCheckBox::focusOutEvent(e);
  FocusLost(e->reason());
}

}  // namespace crv
