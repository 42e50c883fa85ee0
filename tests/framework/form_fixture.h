#pragma once
// A shown, active test window with a controller and a help line, and
// helpers to drive it with real key events on the offscreen platform.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "support/settle_events.h"

namespace crv::testing {

class TestForm : public QWidget {
 public:
  TestForm() {
    conf = new TRuzevConf(this);
    layout = new QVBoxLayout(this);
    help = new QLabel(this);
    conf->OnHelpOnLine = [this](TRuzevConf*, const QString& text) {
      help->setText(text);
      helpLog << text;
    };
    resize(400, 300);
  }
  // Adds a control to the form (creation order = registration order).
  template <typename T>
  T* Add(const QString& name) {
    auto* w = new T(this, conf);
    w->setObjectName(name);
    layout->insertWidget(layout->count() - 0, w);
    return w;
  }
  // Shows and activates the window so that focus events flow.
  bool Open() {
    layout->addWidget(help);
    conf->FormLoaded();
    show();
    activateWindow();
    return QTest::qWaitForWindowActive(this);
  }
  TRuzevConf* conf;
  QVBoxLayout* layout;
  QLabel* help;
  QStringList helpLog;
};

inline void Type(QWidget* w, const QString& text) {
  QTest::keyClicks(w, text);
  Settle();
}

inline void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(w, key, mods);
  Settle();
}

// Gives a control the focus as a click would, and lets its entry run.
inline void FocusOn(QWidget* w) {
  w->setFocus(Qt::MouseFocusReason);
  Settle();
}

}  // namespace crv::testing
