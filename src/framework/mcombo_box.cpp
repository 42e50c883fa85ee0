/*
 * Gives the drop-down its look, its mode rules and its key handling, while the value itself lives
 * in ChoiceValue. Key and focus events are passed on to the shared code, which decides whether
 * Enter moves on.
 */
#include "framework/mcombo_box.h"

#include <QKeyEvent>

#include "framework/ruzev_conf.h"
#include "framework/font_table.h"

namespace crv {

TMComboBox::TMComboBox(QWidget* parent, TRuzevConf* conf) : QComboBox(parent), ChoiceValue<int>(this) {
  setEditable(false);
  setFont(NamedFont(QStringLiteral("Verdana"), 8));
  setMinimumWidth(60);
  setFixedHeight(18);
  setMaxVisibleItems(16);
  setFocusPolicy(Qt::StrongFocus);
  SetRuzevConf(conf);
}

// Has to run once the window's design has set the enabled state and before a mode changes it;
// otherwise a state set by a mode would be taken for the design's.
void TMComboBox::Loaded() {
  designDisabled_ = !isEnabled();
  Recolour();
}

// The focus colour wins over the normal one. Both the base and button roles are set, since styles
// may draw a non-editable box as a button; the disabled group keeps its own palette.
void TMComboBox::Recolour() {
  TRuzevConf* conf = RuzevConf();
  if (!conf) return;
  const TMColor& c = focused_ ? conf->ColorField().Input : conf->ColorField().ComboBox;
  QPalette p = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Base, ResolveColour(c.Sfondo));
    p.setColor(group, QPalette::Button, ResolveColour(c.Sfondo));
    p.setColor(group, QPalette::Text, ResolveColour(c.Testo));
    p.setColor(group, QPalette::ButtonText, ResolveColour(c.Testo));
  }
  setPalette(p);
}

// A combo box the window's design left disabled stays so in every mode.
void TMComboBox::OpenForInsert() {
  if (!designDisabled_) setEnabled(true);
}

void TMComboBox::OpenForChange() {
  if (!designDisabled_) setEnabled(true);
  // Comes last so that it overrides the line above: such a box opens for insert but not for
  // change.
  if (NotEnableVar) setEnabled(false);
}

void TMComboBox::keyPressEvent(QKeyEvent* e) {
  if (!EnterMovesOn(e, [this](bool forward) { focusNextPrevChild(forward); })) QComboBox::keyPressEvent(e);
}

void TMComboBox::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  FocusGained(e->reason());
}

void TMComboBox::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  FocusLost(e->reason());
}

}  // namespace crv
