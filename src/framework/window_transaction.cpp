// The transaction scope of a window's record cycle and the notices that
// wait for its end.
#include <utility>

#include "framework/operator_boxes.h"
#include "framework/window_base.h"

namespace crv {

WindowTransaction::WindowTransaction(TBaseform& form) : form_(form) {
  if (form_.openTransactions_++ == 0) form_.StorageFailure.clear();
  began_ = form_.TransInit();
}

WindowTransaction::~WindowTransaction() {
  if (began_ && !committed_) {
    if (cancelTable_) form_.TableCancel();
    form_.TransAbort();
  }
  if (--form_.openTransactions_ == 0) form_.ShowHeldNotices();
}

bool WindowTransaction::Commit() {
  if (!began_ || committed_) return false;
  committed_ = form_.TransCommit();
  return committed_;
}

void TBaseform::HoldNotice(std::function<void()> notice) {
  if (openTransactions_ > 0)
    heldNotices_.push_back(std::move(notice));
  else
    notice();
}

void TBaseform::ShowHeldNotices() {
  // A notice may start another cycle step: take the list first.
  const std::vector<std::function<void()>> notices = std::exchange(heldNotices_, {});
  for (const auto& notice : notices) notice();
}

void TBaseform::ShowWindowError(const QString& text) { ShowWindowError(FailureText(text)); }

void TBaseform::ShowWindowError(const FailureText& failure) {
  HoldNotice([failure] { ShowErrorBox(failure); });
}

void TBaseform::ReportBadField(const QString& name) {
  // The question box, as the program always showed it; the answer is ignored.
  HoldNotice([name] { AskConfirmation("Nome di campo [" + name + "] errato"); });
}

}  // namespace crv
