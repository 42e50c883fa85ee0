#pragma once
#include <QPointer>

#include "common/operator_boxes.h"

namespace crv {

class TWinFormAttendi;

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

// Installs the message boxes, the wait box and the progress window for the
// whole process; the program calls it once at start-up, after creating the
// application object.
void InstallOperatorWindows();

}  // namespace crv
