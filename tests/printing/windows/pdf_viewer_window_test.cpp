// The booklet viewer on a company year: the tree and the pages shown, page
// and document moves, the outputs it writes and refuses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "books/company_values.h"
#include "ledger/engine/company_flags.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/page_store.h"
#include "printing/engine/print_archive.h"
#include "printing/windows/booklet_extent_dialog.h"
#include "printing/windows/pdf_viewer_window.h"
#include "report_window_fixture.h"

namespace crv {
namespace {

// Builds a company with one activity and one purchase section; the tests then file the prints they
// need through File, so the tree holds just those.
class PdfViewerWindowTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    saved = {CompanyFolder, OperatorConfigFolder};
    CompanyFolder = dir.filePath("QV-0001");
    OperatorConfigFolder = dir.filePath("userSYS");
    QDir().mkpath(CompanyFolder);
    QDir().mkpath(OperatorConfigFolder);
    TMAdoConnection& db = data->DBDitta;
    // Existing activities and sections are removed so that the tree's item counts and positions
    // depend on the two rows inserted below.
    ASSERT_TRUE(db.Execute("DELETE FROM CODATT"));
    ASSERT_TRUE(db.Execute("DELETE FROM SEZIONALI"));
    ASSERT_TRUE(db.Execute("INSERT INTO CODATT (COD, DES, ORDIVA) VALUES ('01', 'COMMERCIO', '01')"));
    ASSERT_TRUE(db.Execute("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('01', '1', 'A', 'Acquisti')"));
  }
  void TearDown() override {
    std::tie(CompanyFolder, OperatorConfigFolder) = saved;
    ReportWindowTest::TearDown();
  }
  // Puts a print in the archive as the viewer expects it: a PDF at its archive path plus its page
  // numbers in the company's data. `first` is the number of its first page within the register.
  void File(const TAutoPrint& print, int first, int pages) {
    TPageStore store;
    for (int p = 1; p <= pages; ++p) {
      TReportPage page;
      // Roughly an A4 sheet at 96 dots per inch.
      page.size = QSizeF(794, 1123);
      TPageItem text;
      text.kind = TPageItem::Text;
      text.rect = QRectF(50, 50, 500, 20);
      // Every page carries its print's key and its own number, such as "ACQ_01_01_A p2", so text
      // extracted from an output tells which page was taken.
      text.text = IAutoStp::GetPrintKey(print) + QStringLiteral(" p%1").arg(p);
      page.items.push_back(text);
      store.Pages.push_back(page);
    }
    ASSERT_TRUE(WritePdf(store, IAutoStp::GetArchiveFile(print)));
    CompanyContext company = CurrentCompanyContext();
    // The stored value is the last number used before this print: first = 39 with 3 pages stores
    // 38 and covers pages 39 to 41.
    ASSERT_TRUE(IAutoStp::StorePageInfo(company, print, first - 1, pages));
  }
  std::pair<QString, QString> saved;
};

TEST_F(PdfViewerWindowTest, ShowsTheTreeAndMovesThroughPagesAndDocuments) {
  File({kPrintPurchases, "2011", 1, "01", "A"}, 39, 3);
  // Starts at 42, straight after January's 39 to 41.
  File({kPrintPurchases, "2011", 2, "01", "A"}, 42, 1);
  TWinDLGVisualPDF viewer;
  ASSERT_TRUE(viewer.Load("0001", "2011", "01234567890", "ROSSI SRL"));
  EXPECT_EQ(viewer.TITDOC->text(), "0001 - ROSSI SRL (cod.fisc: 01234567890)");
  ASSERT_EQ(viewer.SELPAGINE->topLevelItemCount(), 1);
  // The section lies two levels below the activity, and its children are the periods filed. Its
  // label joins the section code and description.
  QTreeWidgetItem* section = viewer.SELPAGINE->topLevelItem(0)->child(0)->child(0);
  EXPECT_EQ(section->text(0), "[A] Acquisti");
  ASSERT_EQ(section->childCount(), 2);
  // Loading selects the first document and shows its first page.
  EXPECT_EQ(viewer.SELPAGINE->currentItem(), section->child(0));
  EXPECT_EQ(viewer.LAB_PAGINA->text(), "1/3");
  EXPECT_TRUE(viewer.BPRINT->isEnabled());
  viewer.BNEXTPAG->click();
  viewer.BNEXTPAG->click();
  viewer.BNEXTPAG->click();  // stays on the last page
  EXPECT_EQ(viewer.LAB_PAGINA->text(), "3/3");
  viewer.BPREVPAG->click();
  EXPECT_EQ(viewer.LAB_PAGINA->text(), "2/3");

  // The extent dialog shows the register's page; the page output is one page.
  QString pageText;
  // Takes the place of the modal dialog. It must call Prepare itself before reading the labels,
  // and its true stands for the operator's confirmation.
  viewer.AskExtent = [&](int mode, TWinVisualPDFSelPrint& dialog) {
    dialog.Prepare(mode);
    pageText = dialog.PAGINA->text();
    EXPECT_TRUE(dialog.OKDOC->isChecked());
    // Page and whole document exclude each other, so choosing the page clears the default.
    dialog.OKPAGE->click();
    EXPECT_FALSE(dialog.OKDOC->isChecked());
    return true;
  };
  const QString target = viewer.PrepareOutput(4);
  // The viewer is on the second page of a print that starts at 39, hence 40: the dialog gives the
  // register's number, not the position in the file.
  EXPECT_EQ(pageText, " Gennaio (pag. 40)");
  ASSERT_FALSE(target.isEmpty());
  const QStringList pages = test::PdfPageTexts(target);
  ASSERT_EQ(pages.size(), 1);
  // The single page written is the one on view, not the first of the document.
  EXPECT_TRUE(test::PdfHas(pages[0], "ACQ_01_01_A p2"));

  // Moving to another document starts again from its first page, so the counter goes from 2/3 to
  // 1/1.
  viewer.BNEXT->click();
  EXPECT_EQ(viewer.SELPAGINE->currentItem(), section->child(1));
  EXPECT_EQ(viewer.LAB_PAGINA->text(), "1/1");
  viewer.BPREV->click();
  EXPECT_EQ(viewer.SELPAGINE->currentItem(), section->child(0));
}

TEST_F(PdfViewerWindowTest, AYearWithoutFilesLeavesTheDocumentButtonsOff) {
  TWinDLGVisualPDF viewer;
  // The section exists in the tables but nothing was filed under it. Loading still succeeds, with
  // an empty tree and no page count.
  ASSERT_TRUE(viewer.Load("0001", "2011", "01234567890", "ROSSI SRL"));
  EXPECT_EQ(viewer.SELPAGINE->topLevelItemCount(), 0);
  EXPECT_EQ(viewer.LAB_PAGINA->text(), "../..");
  for (QPushButton* b : {viewer.BPRINT, viewer.BEMAIL, viewer.BCOPIA, viewer.BCREAPDF, viewer.BNEXT, viewer.BNEXTPAG})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(viewer.BEXIT->isEnabled());
}

TEST_F(PdfViewerWindowTest, ACopyIsRefusedOntoItselfAndAsksBeforeReplacing) {
  File({kPrintPurchases, "2011", 1, "01", "A"}, 1, 2);
  TWinDLGVisualPDF viewer;
  ASSERT_TRUE(viewer.Load("0001", "2011", "01234567890", "ROSSI SRL"));
  // The choice is left as Prepare sets it, the whole document, so the final copy has both pages.
  viewer.AskExtent = [](int mode, TWinVisualPDFSelPrint& dialog) {
    dialog.Prepare(mode);
    return true;
  };
  // This is the file the viewer writes its output to, so choosing it as the destination would copy
  // the file onto itself.
  QString destination = BookletOutputFile();
  // The hook holds a reference, so changing `destination` further down changes the answer of the
  // next copy.
  viewer.AskCopyDestination = [&] { return destination; };
  viewer.BCOPIAClick();
  EXPECT_EQ(boxes.errors.value(0), "Non è possibile salvare il file su se stesso");

  destination = dir.filePath("copia.pdf");
  QFile old(destination);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // These 7 bytes are the marker: the size is still 7 after the operator says no, which shows the
  // old file was left alone.
  old.write("earlier");
  old.close();
  boxes.answers = {false};
  viewer.BCOPIAClick();
  EXPECT_EQ(boxes.questions.value(0), "Il file esiste gia', si vuole sovrascriverlo ?");
  EXPECT_EQ(QFileInfo(destination).size(), 7);
  // The second reply is a yes, and the same file must now read as a two-page PDF.
  boxes.answers = {true};
  viewer.BCOPIAClick();
  EXPECT_EQ(test::PdfPageTexts(destination).size(), 2);
}

}  // namespace
}  // namespace crv
