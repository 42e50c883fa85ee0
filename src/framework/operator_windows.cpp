#include "framework/operator_windows.h"

#include <QApplication>
#include <QGuiApplication>

#include "common/progress.h"
#include "data/program_runner.h"
#include "framework/guarded_action.h"
#include "framework/message_boxes.h"
#include "framework/progress_window.h"

namespace crv {

QtOperatorBoxes::~QtOperatorBoxes() { delete waitBox_; }

void QtOperatorBoxes::ErrorBox(const QString& text, int kind) {
  TWinFORMERR box(QApplication::activeWindow());
  box.Setup(text, kind);
  box.exec();
}

bool QtOperatorBoxes::Confirmation(const QString& text, int defaultAnswer) {
  TWinFORMMSG box(QApplication::activeWindow());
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
  InstallExceptionHandler({});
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
  InstallExceptionHandler(ShowException);
  InstallProgressView(installedProgress);
  InstallBusyCursor([](bool on) {
    if (on)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
  qAddPostRoutine(RemoveOperatorWindows);
}

}  // namespace crv
