/*
 * Drives the print preview over a small report of numbered lines: printing, saving, loading,
 * navigation, closing and layout. The fixture runs the report once to fill a page store, and most
 * forms are built on that store, some with a callback that can run the report again. Pages that
 * came from a report are produced afresh when printed, while pages loaded from a file are printed
 * as stored. Dialogs are replaced by hooks and scripted answers, and the results are read back
 * from the PDF files written.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "framework/operator_boxes.h"
#include "printing/engine/band_report.h"
#include "printing/engine/pdf_text.h"
#include "printing/windows/preview_form.h"

namespace crv {
namespace {

// A report of `rows` lines, eight to a page, counting its runs.
struct CountingReport {
  TBandReport report;
  int rows;
  // Counts the calls to Run, so a test can tell a fresh run from pages merely reused.
  int runs = 0;
  explicit CountingReport(int rowCount) : rows(rowCount) {
    // This height is what limits a page to eight lines, so 40 rows make 5 pages.
    report.detail.height = 120;
    TReportCell cell;
    cell.kind = TCellKind::Data;
    // The name must equal the key filled in by Run, or the cell would find no value.
    cell.field = QStringLiteral("N");
    cell.rect = QRectF(0, 0, 200, 20);
    report.detail.Add(cell);
  }
  Outcome Run(TPageStore& store) {
    ++runs;
    // The position is local, so each run starts again from the first row.
    int at = 0;
    TPullSource source([&](QVariantMap& row) {
      // Returning false ends the data. The counter is raised before it is printed, so the lines go
      // from "riga 1" to "riga 40" for 40 rows.
      if (at >= rows) return false;
      row[QStringLiteral("N")] = QStringLiteral("riga %1").arg(++at);
      return true;
    });
    return report.Run(source, store);
  }
};

class PreviewTest : public ::testing::Test {
 protected:
  // This is run number 1; the counts in the tests start from here.
  void SetUp() override { ASSERT_TRUE(report.Run(store)); }
  // Prints to a PDF file instead of a queue.
  void PrintTo(TPreviewForm& form, const QString& path) {
    // The path is captured by value because the form keeps the runner after PrintTo has returned.
    // The two integers are left as received, and true stands for an accepted dialog.
    form.PrintDialogRunner = [path](QPrinter& printer, int&, int&) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      return true;
    };
  }
  CountingReport report{40};
  TPageStore store;
  ScriptedBoxes boxes;
  QTemporaryDir dir;
};

TEST_F(PreviewTest, PrintingRunsTheReportAgainAndCountsThePages) {
  ASSERT_EQ(store.Count(), 5);
  TPreviewForm form(store, [this](TPageStore& s) { return report.Run(s); });
  EXPECT_EQ(form.Status->text(), QStringLiteral("Pag. 1 di 5"));
  QStringList shown;
  // Attached after the form is built, so the opening "Pag. 1 di 5" is not in the list.
  form.StatusShown = [&](const QString& text) { shown << text; };
  const QString path = dir.filePath(QStringLiteral("printed.pdf"));
  PrintTo(form, path);
  form.BPRINT->click();
  // One run comes from SetUp and one from the print.
  EXPECT_EQ(report.runs, 2);
  // The count goes from 0 to 5 and then the page status returns, which makes seven texts for five
  // pages.
  const QStringList expected = {"Stampa pag. 0 di 5", "Stampa pag. 1 di 5", "Stampa pag. 2 di 5", "Stampa pag. 3 di 5",
                                "Stampa pag. 4 di 5", "Stampa pag. 5 di 5", "Pag. 1 di 5"};
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(form.Printing);
  EXPECT_EQ(test::PdfPageTexts(path).size(), 5);
}

TEST_F(PreviewTest, ASavedPrintLoadsBackAndPrintsAsItIs) {
  TPreviewForm form(store, [this](TPageStore& s) { return report.Run(s); });
  // No extension: the chosen kind's is added.
  form.SaveOrExport(1, dir.filePath(QStringLiteral("copia")));
  // Kind 1 writes a saved print and kind 2 a PDF, so the same bare name gives copia.crp and
  // copia.pdf side by side.
  form.SaveOrExport(2, dir.filePath(QStringLiteral("copia")));
  // An extension already given is kept, and the content is still a PDF.
  form.SaveOrExport(2, dir.filePath(QStringLiteral("copia.txt")));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("copia.crp"))));
  EXPECT_EQ(test::PdfPageTexts(dir.filePath(QStringLiteral("copia.pdf"))).size(), 5);
  EXPECT_EQ(test::PdfPageTexts(dir.filePath(QStringLiteral("copia.txt"))).size(), 5);

  TPageStore empty;
  // Three rows would fill a single page, so the five pages seen after loading can come only from
  // the file.
  CountingReport other(3);
  TPreviewForm loader(empty, [&](TPageStore& s) { return other.Run(s); });
  // The bare name is completed to copia.crp, as it is when saving.
  loader.Load(dir.filePath(QStringLiteral("copia")));
  ASSERT_TRUE(loader.LoadedFromFile);
  EXPECT_EQ(loader.Status->text(), QStringLiteral("Pag. 1 di 5"));
  const QString path = dir.filePath(QStringLiteral("printed.pdf"));
  PrintTo(loader, path);
  loader.BPRINT->click();
  EXPECT_EQ(other.runs, 0) << "loaded pages print as they are";
  const QStringList pages = test::PdfPageTexts(path);
  ASSERT_EQ(pages.size(), 5);
  // The last row on the fifth page shows that the saved pages came back complete and in order.
  EXPECT_TRUE(test::PdfHas(pages[4], QStringLiteral("riga 40")));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(PreviewTest, MissingAndDamagedFilesAreToldAndTheViewStays) {
  TPreviewForm form(store, {});
  form.Load(dir.filePath(QStringLiteral("nessuno.crp")));
  QFile bad(dir.filePath(QStringLiteral("rotto.crp")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a saved print");
  bad.close();
  form.Load(bad.fileName());
  // The folder "manca" does not exist, so the file cannot be created; the message is the same as
  // for a damaged file.
  form.SaveOrExport(1, dir.filePath(QStringLiteral("manca/copia.crp")));
  EXPECT_EQ(boxes.errors, (QStringList{"Il file indicato non esiste ...", "Nome di file errato ...",
                                       "Nome di file errato ..."}));
  // Neither failed load replaces the pages already on view.
  EXPECT_FALSE(form.LoadedFromFile);
  EXPECT_EQ(form.PageCount(), 5);
}

TEST_F(PreviewTest, NavigationKeysAndClosingAsks) {
  TPreviewForm form(store, {});
  form.show();
  // From page 1, two steps reach page 3; with Ctrl the same key jumps to the last page, and Home
  // goes back to the first.
  QTest::keyClick(&form, Qt::Key_PageDown);
  QTest::keyClick(&form, Qt::Key_PageDown);
  EXPECT_EQ(form.CurrentPage(), 3);
  QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(form.Status->text(), QStringLiteral("Pag. 5 di 5"));
  QTest::keyClick(&form, Qt::Key_Home);
  EXPECT_EQ(form.CurrentPage(), 1);
  // Fixing the zoom at 100 makes the step visible: one Alt and plus gives 110, whatever zoom the
  // form opened with.
  form.SetZoom(100);
  QTest::keyClick(&form, Qt::Key_Plus, Qt::AltModifier);
  EXPECT_EQ(form.Zoom(), 110);
  // Escape asks before closing: a no keeps the form open, and the second press with a yes closes
  // it, hence two identical questions.
  boxes.answers = {false};
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  boxes.answers = {true};
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(boxes.questions, (QStringList{"Confermi uscita ?", "Confermi uscita ?"}));
}

TEST_F(PreviewTest, TheButtonBarFitsA1024PixelScreen) {
  TPreviewForm form(store, {});
  // The layout's minimum has to be within the limit, or the form could not shrink to 1024.
  EXPECT_LE(form.minimumSizeHint().width(), 1024);
  form.resize(1024, 700);
  form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* esci = form.findChild<QPushButton*>(QStringLiteral("BESCI"));
  ASSERT_NE(esci, nullptr);
  // Maps the button's right edge into the form's coordinates; a value beyond the width would mean
  // it is cut off. The region check needs the window to be on screen.
  EXPECT_LE(esci->mapTo(&form, QPoint(esci->width(), 0)).x(), form.width());
  EXPECT_FALSE(esci->visibleRegion().isEmpty());
}

TEST(PreviewThumbnails, TakeThePaperProportion) {
  const QSizeF a4(793.7, 1122.5);
  const TThumbGeometry portrait = ThumbGeometry(204, 14, a4, true);
  EXPECT_EQ(portrait.columnWidth, 200);
  EXPECT_EQ(portrait.pictureWidth, 180);
  // For portrait, 180 / 793.7 * 1122.5 is about 254.6; less 14 and rounded, that gives 241. The
  // width 180 leaves a margin of 10 on either side of the 200 column.
  EXPECT_EQ(portrait.pictureHeight, int(std::lround(180 / 793.7 * 1122.5 - 14)));
  EXPECT_EQ(portrait.offset, 10);
  const TThumbGeometry landscape = ThumbGeometry(204, 14, a4, false);
  // Landscape swaps the two paper sides: about 127.3 less 14, rounded to 113.
  EXPECT_EQ(landscape.pictureHeight, int(std::lround(180 / 1122.5 * 793.7 - 14)));
}

}  // namespace
}  // namespace crv
