// The printed documents inquiry lists the folder's files sorted, and a PDF
// printed from it (or from the booklet viewer) reaches the printer page by
// page on A4 portrait.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

#include "printing/engine/page_painter.h"
#include "printing/engine/page_store.h"
#include "printing/engine/print_options.h"
#include "printing/windows/pdf_file_print.h"
#include "printing/windows/printed_documents_window.h"

namespace crv {
namespace {

// Writes a PDF of `pages` landscape sheets, each with one line of text. 1123 x 794 is A4 on its
// side at 96 dots per inch: 297 mm / 25.4 * 96 is about 1123.
bool WriteLandscapePdf(const QString& path, int pages) {
  TPageStore store;
  for (int p = 0; p < pages; ++p) {
    TReportPage page;
    page.size = QSizeF(1123, 794);
    TPageItem text;
    text.kind = TPageItem::Text;
    text.rect = QRectF(50, 50, 500, 20);
    text.text = QStringLiteral("Modello F24 pagina %1").arg(p + 1);
    page.items.push_back(text);
    store.Pages.push_back(page);
  }
  return bool(WritePdf(store, path));
}

TEST(PrintedDocuments, ListsTheFolderFilesSorted) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Created out of alphabetical order, so the sorted list cannot simply be the order of creation.
  for (const char* name : {"Unico2011.pdf", "F24_giugno.pdf", "Appunti.txt"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A subfolder must not show up among the files.
  QDir().mkpath(dir.filePath("SOTTOCARTELLA"));
  TWinConsultaStampe window;
  window.Load(dir.path());
  // The list may fill while events are processed, so the loop pumps them until three names are
  // there or five seconds have passed.
  QDeadlineTimer deadline(5000);
  while (window.ListedFiles().size() < 3 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(window.ListedFiles(), (QStringList{"Appunti.txt", "F24_giugno.pdf", "Unico2011.pdf"}));
  // No file has been chosen yet, so there is nothing to confirm.
  EXPECT_FALSE(window.BOK->isEnabled());
}

TEST(PrintedDocuments, APdfPrintsEveryPageOnA4Portrait) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString source = dir.filePath("F24.pdf");
  ASSERT_TRUE(WriteLandscapePdf(source, 3));
  // The options are put back right after the printer setup, so anything it leaves in them does not
  // reach other tests.
  const TPrintOptions saved = PrintOptions();
  QPrinter printer(QPrinter::HighResolution);
  SetupBookletPrinter(printer, 0);
  PrintOptions() = saved;
  EXPECT_EQ(printer.copyCount(), 1);
  // Sending the output to a PDF file makes the result readable here and needs no real printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  const Outcome printed = PrintPdfFile(source, printer);
  ASSERT_TRUE(printed) << printed.Message().toStdString();
  QPdfDocument out;
  ASSERT_EQ(out.load(dir.filePath("printed.pdf")), QPdfDocument::Error::None);
  ASSERT_EQ(out.pageCount(), 3);
  // A4 portrait in points: 210 mm / 25.4 * 72 is about 595 and 297 mm about 842. The source pages
  // were landscape, so the sheet does not follow them.
  const QSizeF sheet = out.pagePointSize(0);
  EXPECT_NEAR(sheet.width(), 595, 2);
  EXPECT_NEAR(sheet.height(), 842, 2);

  // A source that cannot be loaded is reported as a failed outcome.
  EXPECT_FALSE(PrintPdfFile(dir.filePath("missing.pdf"), printer));
}

}  // namespace
}  // namespace crv
