#pragma once
#include <QPointer>

#include "framework/operator_boxes.h"
#include "framework/message_boxes.h"

namespace crv {


// The real windows behind ShowErrorBox, AskConfirmation and the wait box.
class QtOperatorBoxes : public OperatorBoxes {
 public:
  ~QtOperatorBoxes() override;
  void ErrorBox(const QString& text, int kind) override;
  bool Confirmation(const QString& text, int defaultAnswer) override;
  void WaitBoxShow(const QString& text) override;
  void WaitBoxClose() override;

  TWinFormAttendi* WaitBox() const { return waitBox_; }

 private:
  QPointer<TWinFormAttendi> waitBox_;
};

// The window a box or a small dialog stands over: the one in front, else
// (a question asked while the program starts, before any window has the
// keyboard) the main window once it shows; nullptr when none shows.
QWidget* DialogParent();

// A dialog that opens takes the keyboard and gives it back to the window
// below it when it closes, also where no window manager does (installed
// once for the application by InstallOperatorWindows).
void KeepTheKeyboardWithDialogs();

// Installs the message boxes, the wait box and the progress window for the
// whole process; the program calls it once at start-up, after creating the
// application object.
void InstallOperatorWindows();

}  // namespace crv
