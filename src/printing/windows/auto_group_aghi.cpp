/*
 * Prints a grid as text pages, sent as bytes to the chosen port or shown in the text preview. It
 * shares the column model and company block with the graphic grid print, but takes the options as
 * they stand without asking. The page count stays 0 unless the output succeeds.
 */
#include "printing/windows/auto_group_aghi.h"

#include "books/company_values.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "framework/db_grid.h"
#include "printing/engine/print_options.h"
#include "printing/engine/printer_ports.h"
#include "printing/engine/text_grid_report.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/text_preview_form.h"

namespace crv {

bool TAutoGroupAghi::PrintGrid(TDBGrid& grid, const QString& title) {
  PagesPrinted = 0;
  TDataSet* ds = grid.DataSet();
  if (!ds || !ds->Active()) return false;
  const TPrintOptions& options = PrintOptions();
  TTextGridSetup setup;
  setup.title = title;
  setup.columns = GridReportColumns(grid);
  setup.company = CurrentCompanyBlock();
  setup.companyChoiceActive = CompanyChoiceActive;
  setup.printType = options.PrintType;
  setup.pageLength = options.PageLength;
  TTextGridReport layout(setup);

  TDataSetSource source(*ds);
  const Outcome run = [&] {
    // The guard lives only inside this lambda, so the dataset is back on its record before a
    // message or the preview opens.
    DisabledControls quiet(*ds, DisabledControls::RestorePosition);
    return layout.Run(source);
  }();
  if (!run) {
    ShowErrorBox(run.Message());
    return false;
  }
  if (options.Preview) {
    if (ShowPreview) {
      ShowPreview(layout.report.Pages(), layout.report.title);
    } else {
      TZRPreviewForm form(layout.report.Pages(), layout.report.title);
      form.setWindowState(form.windowState() | Qt::WindowMaximized);
      form.exec();
    }
    // Counts the pages laid out and shown, whether or not anything reaches paper.
    PagesPrinted = int(layout.report.Pages().size());
    return true;
  }
  // Page range and copies are applied while the bytes are made, so the port gets them already
  // repeated and cut.
  const Outcome sent = SendToPort(ProgramFolder, options.PortName,
                                  layout.report.PortBytes(options.FromPage, options.ToPage, options.Copies));
  if (!sent) {
    ShowErrorBox(sent.Message());
    return false;
  }
  PagesPrinted = int(layout.report.Pages().size());
  return true;
}

}  // namespace crv
