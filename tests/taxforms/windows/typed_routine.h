#pragma once
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

#include "framework/medit.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/quadro_viewer_dialog.h"

namespace crv::test {

// The operator of a quadro dialog, driven from a timer while the dialog is
// up: once the quadro is being edited he types `name` into its current
// field and Return (from a timer of its own: the field's routine runs
// inside the keys). Each tick first offers the screen to `meanwhile` (a box
// the routine put up, its progress window), which answers true when it
// acted there; once the keys (and the routine) are over, `after` looks at
// the quadro and the quadro is left: without saving, or with the key
// leaveWith (F2: saved), "rimasto aperto" in seen when it stays open a
// while after that key. Past 30 s he gives up ("fermo" in seen) rather
// than hang the suite.
class TypedRoutine {
 public:
  std::function<bool()> meanwhile;
  std::function<void()> after;
  Qt::Key leaveWith = Qt::Key_unknown;
  QStringList seen;

  void Run(TWinDlgFormFiscali& dialog, const QString& quadro, const QString& name) {
    TPCodeQuadro& q = dialog.Quadro();
    bool typed = false, typedAll = false, left = false;
    int ticks = 0, leftAt = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      ++ticks;
      // Leaving may take more than a tick on a busy machine: once asked,
      // the quadro is only waited for, a while after a key.
      if (left) {
        if (leftAt > 0 && q.IsOpen() && ticks - leftAt > 250) {
          seen << "rimasto aperto";
          leftAt = 0;
          q.RequestClose(2);
        }
        return;
      }
      if (ticks > 1500) {
        seen << "fermo";
        left = true;
        q.RequestClose(2);
        return;
      }
      if (meanwhile && meanwhile()) return;
      if (typed && !typedAll) return;  // the routine runs
      if (!dialog.isActiveWindow()) {  // its editors take the keys once active
        dialog.activateWindow();
        return;
      }
      TMEdit* editor = dialog.View()->CurrentEditor();
      if (!q.IsOpen() || !q.InEditLoop() || !editor || !editor->isVisible()) return;
      if (!typed) {
        typed = true;
        QTimer::singleShot(0, &driver, [editor, name, &typedAll] {
          editor->selectAll();
          QTest::keyClicks(editor, name);
          QTest::keyClick(editor, Qt::Key_Return);
          typedAll = true;
        });
        return;
      }
      if (after) after();
      left = true;
      if (leaveWith == Qt::Key_unknown) {
        q.RequestClose(2);
        return;
      }
      leftAt = ticks;
      QTimer::singleShot(0, &driver, [editor, this] { QTest::keyClick(editor, leaveWith); });
    });
    driver.start(20);
    dialog.Execute("000001", "2011", "F24", quadro, 1);
    driver.stop();
  }
};

}  // namespace crv::test
