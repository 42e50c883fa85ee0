#include "framework/operator_windows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <algorithm>

#include "common/appexec_launcher.h"
#include "framework/progress.h"
#include "data/busy_wait.h"
#include "data/program_runner.h"
#include "framework/guarded_action.h"
#include "framework/message_boxes.h"
#include "framework/progress_window.h"
#include "framework/screen_colormap.h"
#include "framework/type_ahead.h"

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

// A dialog that opens takes the keyboard, and when it closes the keyboard
// goes back to the window below it (which gives it to its own last field).
// A window manager would do both; without one the keyboard stays where it
// was, often on a window the dialog blocks, and no key reaches anything.
class KeyboardFollowsDialogs : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow() || w->windowType() != Qt::Dialog) return false;
    if (event->type() == QEvent::Show) {
      if (w->testAttribute(Qt::WA_ShowWithoutActivating)) return false;
      const QPointer<QWidget> dialog = w;
      QMetaObject::invokeMethod(
          qApp,
          [dialog] {
            if (dialog && dialog->isVisible()) dialog->activateWindow();
          },
          Qt::QueuedConnection);
    } else {
      const QPointer<QWidget> below = w->parentWidget() ? w->parentWidget()->window() : nullptr;
      QMetaObject::invokeMethod(
          qApp,
          [below] {
            QWidget* next = QApplication::activeModalWidget();
            if (!next && below && below->isVisible()) next = below;
            if (!next) next = DialogParent();
            if (next && next->isVisible() && next != QApplication::activeWindow()) next->activateWindow();
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

void QtOperatorBoxes::ErrorBox(const QString& text, int kind) {
  TWinFORMERR box(DialogParent());
  TypeAheadBox typedAhead([&box](const QKeyEvent& key) { return box.ActsOn(key); });
  box.Setup(text, kind);
  box.exec();
}

bool QtOperatorBoxes::Confirmation(const QString& text, int defaultAnswer) {
  TWinFORMMSG box(DialogParent());
  TypeAheadBox typedAhead([&box](const QKeyEvent& key) { return box.ActsOn(key); });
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
  // Painted, not answered: the keys typed meanwhile wait in the queue, in
  // their order, for the window the work opens (a list) or the one below.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtOperatorBoxes::WaitBoxClose() {
  delete waitBox_;
}

namespace {

// The notice of a statement that waits for another workstation: a band
// across the foot of the window in front, painted at once. It is shown from
// inside the wait, where no event may be handled (the waiting statement's
// connection must not be used): an open window repaints without events.
QPointer<QLabel> busyBand;

void ShowBusyBand(bool waiting) {
  if (!waiting) {
    delete busyBand.data();
    QGuiApplication::restoreOverrideCursor();
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QWidget* host = DialogParent();
  if (!host || busyBand) return;
  busyBand = new QLabel(kWaitingForStation, host);
  busyBand->setObjectName(QStringLiteral("BusyWaitBand"));
  busyBand->setAlignment(Qt::AlignCenter);
  busyBand->setAutoFillBackground(true);
  busyBand->setStyleSheet(QStringLiteral("background: #ffffc0; color: black; border: 1px solid #808080;"));
  const int height = busyBand->sizeHint().height() + 8;
  busyBand->setGeometry(0, std::max(0, host->height() - height), host->width(), height);
  busyBand->show();
  busyBand->raise();
  // A window that freezes its painting while it opens another (the main
  // window) shows the band all the same.
  const bool frozen = !host->updatesEnabled();
  if (frozen) host->setUpdatesEnabled(true);
  busyBand->repaint();
  if (frozen) host->setUpdatesEnabled(false);
}

QtOperatorBoxes* installedBoxes = nullptr;
QtProgressView* installedProgress = nullptr;

// The windows go before the application object does.
void RemoveOperatorWindows() {
  InstallOperatorBoxes(nullptr);
  InstallExceptionHandler({});
  InstallProgressView(nullptr);
  InstallBusyCursor({});
  InstallBusyWaitView({});
  delete busyBand.data();
  delete installedBoxes;
  delete installedProgress;
  installedBoxes = nullptr;
  installedProgress = nullptr;
}

}  // namespace

void KeepTheKeyboardWithDialogs() {
  static QPointer<KeyboardFollowsDialogs> installed;
  if (installed) return;
  installed = new KeyboardFollowsDialogs(qApp);
  qApp->installEventFilter(installed);
}

void InstallOperatorWindows() {
  if (installedBoxes) return;
  installedBoxes = new QtOperatorBoxes;
  installedProgress = new QtProgressView;
  InstallOperatorBoxes(installedBoxes);
  InstallExceptionHandler(ShowException);
  InstallProgressView(installedProgress);
  KeepTheKeyboardWithDialogs();
  UseScreenColormapForWindows();
  InstallBusyCursor([](bool on) {
    if (on)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
  InstallBusyWaitView(ShowBusyBand);
  InstallSystemOpenAction([](const QUrl& url) { return QDesktopServices::openUrl(url); });
  qAddPostRoutine(RemoveOperatorWindows);
}

}  // namespace crv
