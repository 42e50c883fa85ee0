#include "data/busy_wait.h"

namespace crv {

namespace {
std::function<void(bool)>& View() {
  static std::function<void(bool)> view;
  return view;
}
}  // namespace

QString CompanyBusyText(const QString& failure) {
  if (failure.contains(kCompanyBusyWrite)) return kCompanyBusyWrite;
  if (failure.contains(kCompanyBusyRead)) return kCompanyBusyRead;
  return QString();
}

bool IsCompanyBusy(const QString& failure) { return !CompanyBusyText(failure).isEmpty(); }

void InstallBusyWaitView(std::function<void(bool waiting)> view) { View() = std::move(view); }

void ShowBusyWait(bool waiting) {
  if (View()) View()(waiting);
}

}  // namespace crv
