#include "framework/mcheck_box.h"

#include <QKeyEvent>
#include <QMetaObject>

#include "framework/ruzev_conf.h"

namespace crv {

TMCheckBox::TMCheckBox(QWidget* parent, TRuzevConf* conf) : QCheckBox(parent), ChoiceControl(this) {
  setFocusPolicy(Qt::StrongFocus);
  // A click sets the value from the new tick state at once.
  connect(this, &QCheckBox::clicked, this, [this](bool on) { SetValue(on); });
  SetRuzevConf(conf);
}

void TMCheckBox::SetValue(bool v) {
  if (v != value_) {
    const bool old = value_;
    value_ = v;
    if (RuzevConf()) {
      if (!Silent() && OnChangeValue) OnChangeValue(this, old, v);
      MarkNotify();
    }
  }
  setChecked(v);
  TrackChange(value_ != saved_);
  ExecNotifyIfFocused();
}

void TMCheckBox::EnableIfEditing() {
  if (EditMode()) setEnabled(true);
}

void TMCheckBox::DisableAndClear() {
  if (!EditMode()) return;
  setEnabled(false);
  SetValue(false);
}

void TMCheckBox::DoChangeValue() {
  if (OnChangeValue) OnChangeValue(this, value_, value_);
}

void TMCheckBox::HandleModeMessage(int message) {
  switch (message) {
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
      SetValue(false);
      break;
    case MM_INSERTMODE:
      setEnabled(true);
      FireNotify(OnActive);
      if (!(RuzevConf() && RuzevConf()->NoDefaults)) FireNotify(OnDefault);
      break;
    case MM_VARMODE:
      if (!NotEnableVar) setEnabled(true);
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

void TMCheckBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    QMetaObject::invokeMethod(this, [this] { focusNextPrevChild(true); }, Qt::QueuedConnection);
    return;
  }
  QCheckBox::keyPressEvent(e);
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
