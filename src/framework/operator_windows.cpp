#include "framework/operator_windows.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>

#include "common/progress.h"
#include "data/program_runner.h"
#include "framework/message_boxes.h"
#include "framework/progress_window.h"

namespace crv {

QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

QtOperatorBoxes::~QtOperatorBoxes() { delete waitBox_; }

namespace {

// Gives the keyboard back to the window and field that had it when a box
// closes. A window manager would; without one nothing else does.
class FocusComesBack {
 public:
  FocusComesBack() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
  ~FocusComesBack() {
    if (!window_ || !window_->isVisible()) return;
    window_->activateWindow();
    if (focus_ && focus_->isVisible()) focus_->setFocus(Qt::ActiveWindowFocusReason);
  }

 private:
  QPointer<QWidget> window_, focus_;
};

// A dialog that opens takes the keyboard: a window manager would give it,
// without one the keyboard stays where it was (often a window the dialog
// blocks).
class DialogsTakeTheKeyboard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_ShowWithoutActivating)) return false;
    QMetaObject::invokeMethod(
        dialog,
        [dialog] {
          if (dialog->isVisible()) dialog->activateWindow();
        },
        Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

void QtOperatorBoxes::ErrorBox(const QString& text, int kind) {
  FocusComesBack back;
  TWinFORMERR box(DialogParent());
  box.Setup(text, kind);
  box.exec();
}

bool QtOperatorBoxes::Confirmation(const QString& text, int defaultAnswer) {
  FocusComesBack back;
  TWinFORMMSG box(DialogParent());
  box.Setup(text);
  box.SetTabOrder(defaultAnswer);
  return box.exec() == QDialog::Accepted;
}

void QtOperatorBoxes::WaitBoxShow(const QString& text) {
  if (waitBox_) return;
  waitBox_ = new TWinFormAttendi;
  if (!text.isEmpty()) waitBox_->SetMessage(text);
  waitBox_->show();
  waitBox_->repaint();
  QCoreApplication::processEvents();
}

void QtOperatorBoxes::WaitBoxClose() {
  delete waitBox_;
}

namespace {

QtOperatorBoxes* installedBoxes = nullptr;
QtProgressView* installedProgress = nullptr;

// The windows go before the application object does.
void RemoveOperatorWindows() {
  InstallOperatorBoxes(nullptr);
  InstallProgressView(nullptr);
  InstallBusyCursor({});
  delete installedBoxes;
  delete installedProgress;
  installedBoxes = nullptr;
  installedProgress = nullptr;
}

}  // namespace

void InstallOperatorWindows() {
  if (installedBoxes) return;
  installedBoxes = new QtOperatorBoxes;
  installedProgress = new QtProgressView;
  InstallOperatorBoxes(installedBoxes);
  InstallProgressView(installedProgress);
  qApp->installEventFilter(new DialogsTakeTheKeyboard(qApp));
  InstallBusyCursor([](bool on) {
    if (on)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
  qAddPostRoutine(RemoveOperatorWindows);
}

}  // namespace crv
