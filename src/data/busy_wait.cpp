#include "data/busy_wait.h"

namespace crv {

namespace {
std::function<void(bool)>& View() {
  static std::function<void(bool)> view;
  return view;
}
}  // namespace

bool IsCompanyBusy(const QString& failure) {
  return failure.contains(kCompanyBusyWrite) || failure.contains(kCompanyBusyRead);
}

void InstallBusyWaitView(std::function<void(bool waiting)> view) { View() = std::move(view); }

void ShowBusyWait(bool waiting) {
  if (View()) View()(waiting);
}

}  // namespace crv
