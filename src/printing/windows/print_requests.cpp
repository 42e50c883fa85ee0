/*
 * Runs the modal print windows for the callers and reduces what came of them to a bool or a page
 * count.
 */
#include "printing/windows/print_requests.h"

#include "framework/operator_boxes.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group_aghi.h"
#include "printing/windows/preview_form.h"
#include "printing/windows/print_setup_window.h"

namespace crv {

bool AskPrintOptions() {
  TWinPrnSetup* setup = PrintSetup();
  return !setup || setup->Execute();
}

int ShowPagePreview(TPageStore& store, std::function<Outcome(TPageStore&)> rerun) {
  TPreviewForm form(store, std::move(rerun));
  form.setWindowState(form.windowState() | Qt::WindowMaximized);
  form.exec();
  return form.PagesSentToPrinter;
}

bool PrintGridOnDotMatrix(TDBGrid& grid, const QString& title, int* pagesOut) {
  TAutoGroupAghi report;
  const bool printed = report.PrintGrid(grid, title);
  // The preview flag is read after PrintGrid has run; a text preview or a failed report counts as
  // 0 pages.
  if (pagesOut) *pagesOut = printed && !PrintOptions().Preview ? report.PagesPrinted : 0;
  return printed;
}

}  // namespace crv
