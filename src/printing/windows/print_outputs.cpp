/*
 * Turns stored report pages into printer output and picks the file for a PDF. A caller first hands
 * its QPrinter to SetupPrinter, which copies the chosen options onto it, and then to PrintPages,
 * which replays the stored pages one after another through a single QPainter. Both take the paper
 * from the stored page size through LayoutOf, so one print may mix upright and wide pages.
 */
#include "printing/windows/print_outputs.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include "common/output_files.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/print_options.h"

namespace crv {

namespace {

// The print engine's key for raw CUPS job options ("name", "value" pairs):
// the input slot goes to the queue as the job option InputSlot.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QPageLayout LayoutOf(const TReportPage& page) {
  // Store units become millimetres: times 25.4, divided by kUnitsPerInch. QPageSize takes the
  // upright sheet and the orientation goes apart, so a page 297 mm wide and 210 mm high is passed
  // as 210 x 297 with Landscape.
  const QSizeF mm(page.size.width() * 25.4 / kUnitsPerInch, page.size.height() * 25.4 / kUnitsPerInch);
  const bool landscape = mm.width() > mm.height();
  return QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                               QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

void SetupPrinter(QPrinter& printer, const TPrintOptions& options, const TPageStore& store) {
  if (!options.PrinterName.isEmpty() && options.PrinterName != QLatin1String("predefinita"))
    printer.setPrinterName(options.PrinterName);
  printer.setCopyCount(std::max(1, options.Copies));
  printer.setFullPage(true);
  if (store.Count() > 0) printer.setPageLayout(LayoutOf(store.Pages.first()));
  printer.setDocName(store.Title.isEmpty() ? QStringLiteral("crvwin") : store.Title);
  // Code 0 or a blank name means no slot to ask for, and the job option is left out.
  if (options.BinCode > 0 && !options.BinName.trimmed().isEmpty() && printer.printEngine())
    printer.printEngine()->setProperty(kCupsOptions,
                                       QStringList{QStringLiteral("InputSlot"), options.BinName.trimmed()});
}

Outcome PrintPages(const TPageStore& store, QPrinter& printer, int fromPage, int toPage,
                   const std::function<void(int printed)>& printed) {
  const QString failure = QStringLiteral("Errore di stampa sulla stampante ") + printer.printerName();
  const QList<int> pages = PagesInRange(store.Count(), fromPage, toPage);
  if (pages.isEmpty()) return Outcome::Success();
  QPainter painter;
  bool first = true;
  int count = 0;
  for (int index : pages) {
    const TReportPage& page = store.Pages.at(index);
    // The layout must be set before begin() for the first page and before newPage() for the later
    // ones, because Qt applies it when a page starts.
    if (first) {
      printer.setPageLayout(LayoutOf(page));
      if (!painter.begin(&printer)) return Outcome::Failure(failure);
      first = false;
    } else {
      printer.setPageLayout(LayoutOf(page));
      if (!printer.newPage()) return Outcome::Failure(failure);
    }
    PaintPage(painter, page, printer.resolution() / kUnitsPerInch);
    if (printed) printed(++count);
  }
  // end() closes the job, so the printer state is read after it.
  if (!painter.end() || printer.printerState() == QPrinter::Error) return Outcome::Failure(failure);
  return Outcome::Success();
}

QString DefaultPdfPath(const QString& title) {
  return NewDatedOutputFile(OutputBaseName(title, QStringLiteral("stampa")), QStringLiteral("pdf"));
}

}  // namespace crv
