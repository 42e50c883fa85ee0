#include "framework/mcombo_box.h"

#include <QKeyEvent>
#include <QMetaObject>

#include "framework/ruzev_conf.h"
#include "framework/font_table.h"

namespace crv {

TMComboBox::TMComboBox(QWidget* parent, TRuzevConf* conf) : QComboBox(parent), ChoiceControl(this) {
  setEditable(false);
  setFont(NamedFont(QStringLiteral("Verdana"), 8));
  setMinimumWidth(60);
  setFixedHeight(18);
  setMaxVisibleItems(16);
  setFocusPolicy(Qt::StrongFocus);
  SetRuzevConf(conf);
}

void TMComboBox::Loaded() {
  designDisabled_ = !isEnabled();
  Recolour();
}

void TMComboBox::SetValue(int v) {
  if (v != value_) {
    const int old = value_;
    value_ = v;
    if (RuzevConf()) {
      if (!Silent() && OnChangeValue) OnChangeValue(this, old, v);
      MarkNotify();
    }
  }
  setCurrentIndex(v + split_);
  TrackChange(value_ != saved_);
  ExecNotifyIfFocused();
}

void TMComboBox::EnableIfEditing() {
  if (EditMode()) setEnabled(true);
}

void TMComboBox::DisableAndClear() {
  if (!EditMode()) return;
  setEnabled(false);
  SetValue(0);
}

void TMComboBox::DoChangeValue() {
  if (OnChangeValue) OnChangeValue(this, value_, value_);
}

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

void TMComboBox::HandleModeMessage(int message) {
  switch (message) {
    case MM_COLORS:
      Recolour();
      break;
    case MM_STOREVALUE:
      saved_ = value_;
      isChange_ = false;
      break;
    case MM_RESTOREVALUE:
      restoring_ = true;
      SetValue(saved_);
      isChange_ = false;
      restoring_ = false;
      break;
    case MM_CLEARVALUE:
      SetValue(0);
      break;
    case MM_INSERTMODE:
      if (!designDisabled_) setEnabled(true);
      FireNotify(OnActive);
      if (!(RuzevConf() && RuzevConf()->NoDefaults)) FireNotify(OnDefault);
      break;
    case MM_VARMODE:
      if (!designDisabled_) setEnabled(true);
      if (NotEnableVar) setEnabled(false);
      FireNotify(OnActive);
      break;
    case MM_QUERYMODE:
      if (!NotEnableQuery) setEnabled(true);
      break;
    case MM_VIEWMODE:
      setEnabled(false);
      break;
    default:
      break;
  }
}

void TMComboBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    QMetaObject::invokeMethod(this, [this] { focusNextPrevChild(true); }, Qt::QueuedConnection);
    return;
  }
  QComboBox::keyPressEvent(e);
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
