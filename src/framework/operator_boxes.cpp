#include "framework/operator_boxes.h"

#include <cstdio>

namespace crv {
namespace {

class HeadlessBoxes : public OperatorBoxes {
 public:
  void ErrorBox(const QString& text, int) override {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  }
  bool Confirmation(const QString&, int defaultAnswer) override { return defaultAnswer == 1; }
  void WaitBoxShow(const QString&) override {}
  void WaitBoxClose() override {}
};

HeadlessBoxes headless;
OperatorBoxes* installed = &headless;

}  // namespace

void InstallOperatorBoxes(OperatorBoxes* boxes) { installed = boxes ? boxes : &headless; }

bool ShowErrorBox(const QString& text, int kind) {
  installed->ErrorBox(text, kind);
  return true;
}

bool AskConfirmation(const QString& text, int defaultAnswer) {
  return installed->Confirmation(text, defaultAnswer);
}

void ShowWaitBox(const QString& text) { installed->WaitBoxShow(text); }
void CloseWaitBox() { installed->WaitBoxClose(); }

}  // namespace crv
