/*
 * Prints a finished PDF by drawing each page as an image on an A4 portrait sheet.
 * AskAndPrintPdfFile limits the print options, asks for them, sets up the printer and passes it to
 * PrintPdfFile.
 */
#include "printing/windows/pdf_file_print.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include "framework/operator_boxes.h"
#include "printing/engine/page_store.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_outputs.h"
#include "printing/windows/print_requests.h"

namespace crv {

void SetupBookletPrinter(QPrinter& printer, int copies) {
  // Works on a copy, so the shared print options keep their own printer, slot and number of
  // copies.
  TPrintOptions options = PrintOptions();
  options.PrinterName = SelectedPrinterName;
  options.BinCode = SelectedBinCode;
  options.Copies = std::max(1, copies);
  SetupPrinter(printer, options, TPageStore());
  // Set after SetupPrinter so that A4 portrait without margins has the last word.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

Outcome PrintPdfFile(const QString& path, QPrinter& printer) {
  QPdfDocument document;
  if (document.load(path) != QPdfDocument::Error::None)
    return Outcome::Failure(QStringLiteral("Impossibile aprire il file ") + path);
  const QString failure = QStringLiteral("Errore di stampa sulla stampante ") + printer.printerName();
  QPainter painter;
  if (!painter.begin(&printer)) return Outcome::Failure(failure);
  const QRect sheet = painter.viewport();
  for (int page = 0; page < document.pageCount(); ++page) {
    // painter.begin has already opened the first sheet, so a new one is needed only from the
    // second page on.
    if (page > 0 && !printer.newPage()) return Outcome::Failure(failure);
    const QSizeF points = document.pagePointSize(page);
    if (points.isEmpty()) continue;
    // Rendered at most at 300 dpi and fitted on the sheet by the painter.
    const double dpi = std::min(printer.resolution(), 300);
    // PDF sizes are in points, 72 to the inch: a page of 595 x 842 points at 300 dpi becomes 2479
    // x 3508 pixels.
    const QImage image = document.render(page, (points * dpi / 72.0).toSize());
    if (image.isNull()) return Outcome::Failure(failure);
    const QSizeF fitted = points.scaled(QSizeF(sheet.size()), Qt::KeepAspectRatio);
    // Centred across the sheet but kept at its top edge.
    painter.drawImage(QRectF(QPointF(sheet.x() + (sheet.width() - fitted.width()) / 2, sheet.y()), fitted), image);
  }
  if (!painter.end()) return Outcome::Failure(failure);
  return Outcome::Success();
}

void AskAndPrintPdfFile(const QString& path, const std::function<bool()>& ask) {
  TPrintOptions& options = PrintOptions();
  options.NoPreview = options.NoPdf = options.NoDotMatrix = options.NoPageRange = options.NoPrintDate = true;
  options.ForcePortrait = true;
  const bool confirmed = ask ? ask() : AskPrintOptions();
  // Cleared before the answer is looked at, so that a cancelled print leaves no restrictions for
  // the next one.
  options.ClearOneShotRequests();
  if (!confirmed) return;
  QPrinter printer(QPrinter::HighResolution);
  SetupBookletPrinter(printer, PrintOptions().Copies);
  if (const Outcome printed = PrintPdfFile(path, printer); !printed) ShowErrorBox(printed.Message());
}

}  // namespace crv
