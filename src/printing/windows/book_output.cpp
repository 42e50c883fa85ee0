/*
 * Sends book pages that are already laid out to a single destination and reports how many went
 * out. The branches are tried in a fixed order: silent file, dot-matrix port or its text preview,
 * page preview, PDF file, printer. The two previews return on their own with the count they
 * earned. The other branches leave their result in one Outcome, which the end of the function
 * turns into an error box or the full page count.
 */
#include "printing/windows/book_output.h"

#include <QPrinter>

#include "common/folders.h"
#include "common/output_files.h"
#include "framework/operator_boxes.h"
#include "framework/appexec_view.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/print_options.h"
#include "printing/engine/printer_ports.h"
#include "printing/windows/preview_form.h"
#include "printing/windows/print_outputs.h"
#include "printing/windows/text_preview_form.h"

namespace crv {

bool SendBookPages(const TBookPages& pages, bool silent, const QString& pdfFile, const TBookOutputHooks& hooks,
                   int* printed) {
  *printed = 0;
  const TPrintOptions& options = PrintOptions();
  Outcome out = Outcome::Success();
  if (silent) {
    // No page range or copies go along here, unlike the PDF branch below, so a silent file holds
    // the whole book.
    out = WritePdf(*pages.store, pdfFile, {.durable = pages.definitive});
  } else if (options.DotMatrix) {
    if (options.Preview) {
      // Printed from the preview (on a port of its own choosing): the print
      // went out once, however often the operator printed.
      int sent = 0;
      if (hooks.textPreview) {
        sent = hooks.textPreview(*pages.text, pages.title);
      } else {
        TZRPreviewForm form(*pages.text, pages.title);
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        form.exec();
        sent = form.PagesSentToPort;
      }
      *printed = sent > 0 ? pages.count : 0;
      // Closing a preview without printing is no failure: the result is true with *printed at 0,
      // so a caller has to look at both.
      return true;
    }
    // A copies value of 0 or less still sends one copy.
    out = SendToPort(ProgramFolder, options.PortName,
                     TextPortBytes(*pages.text, options.FromPage, options.ToPage, std::max(1, options.Copies)));
  } else if (options.Preview) {
    if (hooks.preview) {
      *printed = hooks.preview(*pages.store) > 0 ? pages.count : 0;
    } else {
      TPageStore& store = *pages.store;
      // The callback answers with the pages already laid out instead of building them again. A
      // form that passes this same store needs no copy.
      TPreviewForm form(store, [&store](TPageStore& again) {
        if (&again != &store) again = store;
        return Outcome::Success();
      });
      form.setWindowState(form.windowState() | Qt::WindowMaximized);
      form.exec();
      *printed = form.PagesSentToPrinter > 0 ? pages.count : 0;
    }
    return true;
  } else if (options.Pdf) {
    const QString path = DefaultPdfPath(pages.title.isEmpty() ? pages.store->Title : pages.title);
    out = WritePdf(*pages.store, path, {options.FromPage, options.ToPage, options.Copies, pages.definitive});
    if (out) ShowWrittenFile(path);
    else DropUnwrittenOutputFile(path);
  } else {
    QPrinter printer(QPrinter::HighResolution);
    SetupPrinter(printer, options, *pages.store);
    out = PrintPages(*pages.store, printer, options.FromPage, options.ToPage);
  }
  if (!out) {
    if (!silent) ShowErrorBox(out.Message());
    return false;
  }
  *printed = pages.count;
  return true;
}

}  // namespace crv
