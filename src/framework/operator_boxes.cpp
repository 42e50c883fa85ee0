/*
 * Passes messages and questions to the installed implementation, falling back on the headless one
 * so that the pointer is never null. Failures take a detour while a HeldErrorBoxes is current:
 * they are stored there, and its owner later takes them, shows them in order or reduces them to
 * one busy failure. Nested holders are chained through previous_.
 */
#include "framework/operator_boxes.h"

#include <cstdio>
#include <utility>

#include "data/busy_wait.h"
#include "framework/held_error_boxes.h"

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
HeldErrorBoxes* holder = nullptr;

}  // namespace

void InstallOperatorBoxes(OperatorBoxes* boxes) { installed = boxes ? boxes : &headless; }

bool ShowErrorBox(const QString& text, int kind) { return ShowErrorBox(FailureText(text), kind); }

bool ShowErrorBox(const FailureText& failure, int kind) {
  if (HeldErrorBoxes* held = HeldErrorBoxes::Current()) {
    held->Hold(failure, kind);
    return true;
  }
  const QString shown = OperatorFailureText(failure);
  // A failure whose operator text comes out empty opens no box.
  if (!shown.isEmpty()) installed->ErrorBox(shown, kind);
  return true;
}

void ShowNotice(const Notice& notice) { ShowErrorBox(notice.text(), notice.kind() == Notice::Done ? 1 : 0); }

void ShowNotices(const Notices& notices) {
  for (const Notice& notice : notices) ShowNotice(notice);
}

bool ShowErrorBox(const Outcome& failure, int kind) { return ShowErrorBox(failure.Reason(), kind); }

HeldErrorBoxes::HeldErrorBoxes() : previous_(holder) { holder = this; }

HeldErrorBoxes* HeldErrorBoxes::Current() { return holder; }

void HeldErrorBoxes::Hold(const FailureText& text, int kind) {
  texts_ << text;
  kinds_ << kind;
}

HeldErrorBoxes::~HeldErrorBoxes() { Release(); }

void HeldErrorBoxes::Release() {
  // Runs once, so the destructor can follow an explicit release without disturbing the chain.
  if (!holding_) return;
  holding_ = false;
  if (holder == this) holder = previous_;
}

QStringList HeldErrorBoxes::Take() {
  kinds_.clear();
  QStringList texts;
  for (const FailureText& text : std::exchange(texts_, {})) texts << text;
  return texts;
}

FailureText HeldErrorBoxes::BusyFailure() const {
  for (const FailureText& text : texts_)
    if (text.kind() == FailureKind::Busy) return text;
  return FailureText();
}

void HeldErrorBoxes::ShowHeld() {
  // Must come first, or ShowErrorBox would put each text back into this holder. With an outer
  // holder the texts move on to that one.
  Release();
  // The lists are emptied before the first box opens.
  const QList<int> kinds = std::exchange(kinds_, {});
  const QList<FailureText> texts = std::exchange(texts_, {});
  for (int i = 0; i < texts.size(); ++i) ShowErrorBox(texts[i], kinds.value(i));
}

void HeldErrorBoxes::ShowHeldOrBusy(const FailureText& failure) {
  if (!failure.isEmpty()) Hold(failure, 0);
  const FailureText busy = BusyFailure();
  if (busy.isEmpty()) {
    ShowHeld();
    return;
  }
  Release();
  // The result is dropped on purpose: the one busy box stands for everything held.
  Take();
  ShowErrorBox(busy);
}

bool AskConfirmation(const QString& text, int defaultAnswer) {
  return installed->Confirmation(text, defaultAnswer);
}

void ShowWaitBox(const QString& text) { installed->WaitBoxShow(text); }
void CloseWaitBox() { installed->WaitBoxClose(); }

}  // namespace crv
