// The booklet the viewer shows, built from the archive files of a company
// year, and the outputs it writes: merged, extracted, copied.
#include "printing/engine/booklet_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "books/company_values.h"
#include "common/run_values.h"
#include "ledger/engine/company_flags.h"
#include "pdf_text.h"
#include "printing/engine/booklet_output.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/page_store.h"
#include "printing/engine/print_archive.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

// A PDF whose pages read "<label> p<n>".
bool WriteLabelledPdf(const QString& path, const QString& label, int pages) {
  TPageStore store;
  for (int p = 1; p <= pages; ++p) {
    TReportPage page;
    page.size = QSizeF(794, 1123);
    TPageItem text;
    text.kind = TPageItem::Text;
    text.rect = QRectF(50, 50, 500, 20);
    text.text = label + QStringLiteral(" p%1").arg(p);
    page.items.push_back(text);
    store.Pages.push_back(page);
  }
  // The page store's outcome is reduced to a bool here, so a test that fails on this helper learns
  // that the write failed but not the message.
  return bool(WritePdf(store, path));
}

// Each test runs on its own company database and a temporary folder. File archives a print as a
// PDF plus its page record, Built reads the archive back into a booklet, and the test then calls
// BuildTree before it walks or writes documents.
class BookletDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    ASSERT_TRUE(folder.isValid());
    // These two values are globals that outlive the fixture, so they are kept before being
    // redirected and TearDown puts them back. Otherwise a later test would work in a folder
    // already removed.
    savedFolder = CompanyFolder;
    savedOperatorFolder = OperatorConfigFolder;
    CompanyFolder = folder.filePath("QV-0001");
    OperatorConfigFolder = folder.filePath("userSYS");
    QDir().mkpath(CompanyFolder);
    QDir().mkpath(OperatorConfigFolder);
    TMAdoConnection& db = company.Db();
    // The tree takes its captions from these tables, so existing rows are cleared and the expected
    // captions depend only on the rows inserted below.
    ASSERT_TRUE(db.Execute("DELETE FROM CODATT"));
    ASSERT_TRUE(db.Execute("DELETE FROM SEZIONALI"));
    ASSERT_TRUE(db.Execute("INSERT INTO CODATT (COD, DES, ORDIVA) VALUES ('01', 'COMMERCIO', '01')"));
    // Section C here and the sales section below never get a file in these tests. They are there
    // to show that a section without documents stays out of the tree.
    for (const char* sez : {"A", "B", "C"})
      ASSERT_TRUE(db.Execute("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('01', '1', ?, ?)",
                             {sez, QStringLiteral("Sezione ") + sez}));
    ASSERT_TRUE(db.Execute("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('01', '2', 'A', 'Vendite')"));
  }
  void TearDown() override {
    CompanyFolder = savedFolder;
    OperatorConfigFolder = savedOperatorFolder;
  }
  // Files a print of pages pages starting at first; the file name in lower
  // case when asked (an archive copied from another system).
  void File(const TAutoPrint& print, int first, int pages, bool lowerCase = false) {
    QString name = IAutoStp::GetPdfFileName(print);
    // Only the name on disk changes; the page record is still stored under the print itself. The
    // document must therefore be found whatever the case of its file name.
    if (lowerCase) name = name.toLower();
    const QString path = IAutoStp::GetRegFolder("2011") + "/" + name;
    // The print key is the label, so a page names its source wherever it ends up: page 3 of
    // February for section A reads "ACQ_02_01_A p3".
    ASSERT_TRUE(WriteLabelledPdf(path, IAutoStp::GetPrintKey(print), pages));
    // The record takes the number of the page before the first one. A print starting at page 3
    // passes 2, and the booklet reads it back as FirstPage 3.
    ASSERT_TRUE(IAutoStp::StorePageInfo(company.Context(), print, first - 1, pages));
  }
  TmDocument Built() {
    TmDocument booklet;
    const Outcome built =
        BuildBooklet(company.Context(), {"0001", "DITTA DI PROVA SRL", "01234567890", "2011"}, &booklet);
    // A function that returns a value cannot use ASSERT, so after a failed build the test still
    // goes on with whatever the booklet holds.
    EXPECT_TRUE(built) << built.Message().toStdString();
    return booklet;
  }
  // The visible entries as "<level>:<caption>" with their parent's caption.
  static QStringList Tree(const TmDocument& booklet) {
    QStringList lines;
    for (int i = 0; i < booklet.Count(); ++i) {
      const TmItemDoc& item = booklet.Item(i);
      if (item.Hidden) continue;
      // Both captions go in through one arg call, so a percent sign in the first cannot be taken
      // for the place of the second. A top heading prints nothing after "<".
      lines << QStringLiteral("%1:%2<%3").arg(item.Level).arg(item.Caption, booklet.Item(item.Parent).Caption);
    }
    return lines;
  }

  test::CompanyContextFixture company;
  QTemporaryDir folder;
  QString savedFolder, savedOperatorFolder;
};

TEST_F(BookletDocumentTest, TheTreeShowsOnlyHeadingsWithDocumentsBelowThem) {
  // The third value is the period: 1 and 2 come out as months, 13 as the first quarter and 18 as
  // the whole year.
  File({kPrintPurchases, "2011", 1, "01", "A"}, 1, 2);
  File({kPrintPurchases, "2011", 2, "01", "A"}, 3, 1, true);
  File({kPrintPurchases, "2011", 13, "01", "B"}, 1, 3);
  File({kPrintVatSummaries, "2011", 18, "", ""}, 7, 2);
  TmDocument booklet = Built();
  EXPECT_EQ(booklet.Title, "0001 - DITTA DI PROVA SRL (cod.fisc: 01234567890)");
  // BuildTree returns the first document, not the first visible row: the tree starts with
  // "Acquisti", but the index returned is that of "Gennaio".
  const int first = booklet.BuildTree();
  EXPECT_EQ(Tree(booklet), (QStringList{"0:Acquisti<", "1:COMMERCIO<Acquisti", "2:[A] Sezione A<COMMERCIO",
                                        "3:Gennaio<[A] Sezione A", "3:Febbraio<[A] Sezione A",
                                        "2:[B] Sezione B<COMMERCIO", "3:1° Trim.<[B] Sezione B",
                                        "0:Prospetti e liq. Iva<", "1:Annuale<Prospetti e liq. Iva"}));
  EXPECT_EQ(booklet.Item(first).Caption, "Gennaio");
  const int february = booklet.NextDocumentNode(first);
  EXPECT_EQ(booklet.Item(february).FirstPage, 3);
  EXPECT_EQ(booklet.Item(february).PageCount, 1);
  // The step from February to the quarter passes over the heading of section B, since only
  // documents are stops. At either end the walk gives -1 and does not wrap round.
  const int quarter = booklet.NextDocumentNode(february);
  const int annual = booklet.NextDocumentNode(quarter);
  EXPECT_EQ(booklet.Item(annual).Caption, "Annuale");
  EXPECT_EQ(booklet.NextDocumentNode(annual), -1);
  EXPECT_EQ(booklet.PriorDocumentNode(quarter), february);
  EXPECT_EQ(booklet.PriorDocumentNode(first), -1);
  EXPECT_EQ(booklet.DocumentCount(), 4);
  // 2 + 1 + 3 + 2 pages from the four files above.
  EXPECT_EQ(booklet.TotalPages(), 8);
  // The last group's name and pages, as the extent dialog shows them.
  EXPECT_EQ(booklet.GroupName(booklet.Item(annual).GroupIndex), "Prospetti e liq. Iva");
  EXPECT_EQ(booklet.GroupPages(booklet.Item(annual).GroupIndex), 2);
  // A group is one section, not the whole register: January and February of section A give 2 + 1 =
  // 3, without the 3 pages of section B.
  EXPECT_EQ(booklet.GroupPages(booklet.Item(first).GroupIndex), 3);
  EXPECT_EQ(booklet.ListFiles(booklet.Item(quarter).GroupIndex).size(), 1);
  // An index equal to the count is one past the last group and gives an empty name.
  EXPECT_EQ(booklet.GroupName(booklet.GroupCount()), QString());
}

TEST_F(BookletDocumentTest, AYearWithoutFilesShowsNothing) {
  TmDocument booklet = Built();
  // The activity and its sections are in the database, yet without files there is no document to
  // start from, and the build itself still succeeds.
  EXPECT_EQ(booklet.BuildTree(), -1);
  EXPECT_TRUE(Tree(booklet).isEmpty());
  EXPECT_EQ(booklet.DocumentCount(), 0);
}

TEST_F(BookletDocumentTest, OutputsMergeCopyOrExtractPages) {
  File({kPrintPurchases, "2011", 1, "01", "A"}, 39, 2);
  // Page indexes count from 0 within a document, so index 2 here is page 41 + 2 = 43 of the
  // register.
  File({kPrintPurchases, "2011", 2, "01", "A"}, 41, 4);
  // This file belongs to another group, which is what makes the All output one page longer than
  // the Group output.
  File({kPrintVatSummaries, "2011", 1, "", ""}, 1, 1);
  TmDocument booklet = Built();
  const int january = booklet.BuildTree();
  const int february = booklet.NextDocumentNode(january);
  const PdfDocumentInfo info = BookletOutputInfo("Mario Rossi", "01234567890", "DITTA DI PROVA SRL",
                                                 QDateTime(QDate(2011, 6, 15), QTime(12, 0)));
  const QString target = BookletOutputFile();
  EXPECT_EQ(target, OperatorConfigFolder + "/TEMPREG/RegistriIva.PDF");
  // The operator sees page 3 of February, the register's page 43.
  EXPECT_EQ(BookletPageText(booklet.Item(february), 2), "Febbraio (pag. 43)");

  // Every case starts from February with page index 2, and only the extent differs: 1, 4, 6 and 7
  // pages. The index matters to the Page extent alone.
  struct Case {
    TBookletExtent extent;
    QStringList pages;  // the first words of each page written
  } cases[] = {
      {TBookletExtent::Page, {"ACQ_02_01_A p3"}},
      {TBookletExtent::Document, {"ACQ_02_01_A p1", "ACQ_02_01_A p2", "ACQ_02_01_A p3", "ACQ_02_01_A p4"}},
      {TBookletExtent::Group, {"ACQ_01_01_A p1", "ACQ_01_01_A p2", "ACQ_02_01_A p1", "ACQ_02_01_A p2",
                               "ACQ_02_01_A p3", "ACQ_02_01_A p4"}},
      {TBookletExtent::All, {"ACQ_01_01_A p1", "ACQ_01_01_A p2", "ACQ_02_01_A p1", "ACQ_02_01_A p2",
                             "ACQ_02_01_A p3", "ACQ_02_01_A p4", "PROSPIVA_01 p1"}},
  };
  for (const Case& c : cases) {
    // All cases write to the same target, so each output must fully replace the one before it.
    const Outcome written = WriteBookletOutput(booklet, february, c.extent, 2, target, info);
    ASSERT_TRUE(written) << written.Message().toStdString();
    const QStringList texts = test::PdfPageTexts(target);
    // This has to stop the test on a mismatch, because the loop below indexes the expected pages
    // by the pages found.
    ASSERT_EQ(texts.size(), c.pages.size()) << int(c.extent);
    for (int p = 0; p < texts.size(); ++p) EXPECT_TRUE(test::PdfHas(texts[p], c.pages[p])) << texts[p].toStdString();
    // The Document extent is a single archived file, and its title is not checked here; the other
    // three must carry the information passed in.
    if (c.extent != TBookletExtent::Document) {
      QPdfDocument doc;
      ASSERT_EQ(doc.load(target), QPdfDocument::Error::None);
      EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(),
                "Registri e prospetti iva DITTA DI PROVA SRL");
      EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Subject).toString(), "Registri e prospetti iva");
    }
  }
  EXPECT_FALSE(QFile::exists(target + ".part"));
}

TEST_F(BookletDocumentTest, AFailedMergeKeepsTheEarlierOutputAndSaysWhy) {
  File({kPrintPurchases, "2011", 1, "01", "A"}, 1, 2);
  File({kPrintPurchases, "2011", 2, "01", "A"}, 3, 1);
  TmDocument booklet = Built();
  const int january = booklet.BuildTree();
  const QString target = BookletOutputFile();
  const PdfDocumentInfo info = BookletOutputInfo("Mario Rossi", "X", "Y", QDateTime::currentDateTime());
  // This leaves January's two pages in the target, the output that the failing calls below must
  // not touch.
  ASSERT_TRUE(WriteBookletOutput(booklet, january, TBookletExtent::Document, 0, target, info));
  // February's archive copy got damaged after the booklet was read.
  QFile broken(booklet.Item(booklet.NextDocumentNode(january)).FileName);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a pdf");
  // Closing flushes the text to disk, so the merge reads the damaged content.
  broken.close();
  // January's sound file comes before the damaged one, so the failure arises with a readable
  // document already in the list.
  const Outcome merged = WriteBookletOutput(booklet, january, TBookletExtent::All, 0, target, info);
  EXPECT_FALSE(merged);
  EXPECT_FALSE(merged.Message().isEmpty());
  // A completed merge would have given 2 + 1 = 3 pages.
  EXPECT_EQ(test::PdfPageTexts(target).size(), 2);  // the earlier output, whole
  EXPECT_FALSE(QFile::exists(target + ".part"));
  // A page beyond the document is refused, not written.
  EXPECT_FALSE(WriteBookletOutput(booklet, january, TBookletExtent::Page, 5, target, info));
  // January has two pages, so the valid indexes are 0 and 1; asking for 5 fails and the target
  // still holds both.
  EXPECT_EQ(test::PdfPageTexts(target).size(), 2);
}

}  // namespace
}  // namespace crv
