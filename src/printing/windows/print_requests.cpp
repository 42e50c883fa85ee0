#include "printing/windows/print_requests.h"

#include "common/operator_boxes.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group_aghi.h"
#include "printing/windows/preview_form.h"
#include "printing/windows/print_setup_window.h"

namespace crv {

bool AskPrintOptions() {
  TWinPrnSetup* setup = PrintSetup();
  return !setup || setup->Execute();
}

void ShowPagePreview(TPageStore& store, std::function<Outcome(TPageStore&)> rerun) {
  TPreviewForm form(store, std::move(rerun));
  form.setWindowState(form.windowState() | Qt::WindowMaximized);
  form.exec();
}

bool PrintGridOnDotMatrix(TDBGrid& grid, const QString& title) {
  TAutoGroupAghi report;
  return report.PrintGrid(grid, title);
}

}  // namespace crv
