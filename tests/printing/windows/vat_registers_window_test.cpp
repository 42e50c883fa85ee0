/*
 * Checks how the VAT register window gets from a chosen register kind to a stored book. The
 * fixture seeds one purchase invoice in each of the first three months of 2011 and opens the
 * window on January; the print tests set SELREG, call ApplyRegisterKind, then call
 * RunRegisterPrint with lambdas answering for the options and preview dialogs. The result is read
 * back from the database, as documents marked in MOVIVA and the last page in PROGSEZ.
 * PrintOptions() is shared by the whole process, so it is saved before a test and put back after
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "common/folders.h"

#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/engine/print_options.h"
#include "framework/form_fixture.h"
#include "printing/windows/vat_registers_window.h"
#include "report_window_fixture.h"

namespace crv {
namespace {

class VatRegistersWindowTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    savedOptions = PrintOptions();
    TMAdoConnection& db = data->DBDitta;
    ASSERT_TRUE(db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%')"));
    ASSERT_TRUE(db.Execute("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, TIPOOPE, IVASOSP) VALUES "
                           "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 1, 1)"));
    // Document i is dated the 10th of month i and has protocol i: i = 2 gives IDDOC 1002,
    // 2011-02-10, protocol 2. A one-month period therefore holds exactly one document, and OKBOLL
    // 0 leaves it unmarked.
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, NRPROT, CODCAU, "
                             "SEGNOOPE, NRDOC, TOTFATT, OKBOLL, NRPAGUNI) VALUES (?, '1', '00001', 'A', '2011', ?, ?, "
                             "'FA', 1, ?, 120, 0, 0)",
                             {1000 + i, QString("2011-0%1-10").arg(i), i, QString::number(i)}));
      ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA, IMP, IVA, DET) VALUES (?, 1, '20', 100, 20, 100)",
                             {1000 + i}));
    }
    window = std::make_unique<TWinREGISTRI>();
    Open(*window);
    window->CODATT->SetValue("00001");
    window->NRSEZ->SetValue("A");
    window->DAT1->SetValue(QDate(2011, 1, 1));
    window->DAT2->SetValue(QDate(2011, 1, 31));
  }
  void TearDown() override {
    // Destroyed by hand because a member would otherwise live until the fixture's destructor,
    // after the base TearDown has already run.
    window.reset();
    PrintOptions() = savedOptions;
    ReportWindowTest::TearDown();
  }
  // Counts over the whole table, not the period on the window, so the figure adds up across
  // prints: 1 after January, 2 after February.
  int Marked() { return data->DBDitta.SelectValue("SELECT count(*) FROM MOVIVA WHERE OKBOLL = -1").toInt(); }
  // max() over no rows is NULL, which coalesce turns into 0; a book never stored and a row holding
  // page 0 read the same here.
  int StoredPage() {
    return data->DBDitta
        .SelectValue("SELECT coalesce(max(STPNRPAG), 0) FROM PROGSEZ WHERE TIPOREG = '1' AND ANNO = '2011'")
        .toInt();
  }

  std::unique_ptr<TWinREGISTRI> window;
  TPrintOptions savedOptions;
};

TEST_F(VatRegistersWindowTest, TheKindDecidesTheFieldsAndTheTitle) {
  window->SELREG->SetValue(4);
  window->ApplyRegisterKind();
  // Kind 4 has no definitive print: the flag is forced to 0 and locked, and kind 1 unlocks it
  // again below.
  EXPECT_EQ(window->OKBOLL->Value(), 0);
  EXPECT_FALSE(window->OKBOLL->isEnabled());
  EXPECT_EQ(window->DESREG->text(), "<< brogliaccio acquisti >>");
  window->SELCODCAU->SetValue("FA");
  window->DESBROGLIACCIO->SetValue("EXTRA");
  window->SELREG->SetValue(1);
  window->ApplyRegisterKind();
  // Leaving kind 4 empties the two fields filled for it, so their values cannot carry over into
  // the register of kind 1.
  EXPECT_EQ(window->SELCODCAU->Value(), "");
  EXPECT_EQ(window->DESBROGLIACCIO->Value(), "");
  EXPECT_TRUE(window->OKBOLL->isEnabled());
  EXPECT_EQ(window->DESREG->text(), "<< registro acquisti di prova >>");
  window->OKBOLL->SetValue(-1);
  // The title depends on OKBOLL as well as on the kind, so it is refreshed after the flag is set
  // from code.
  window->UpdateTitlePanel();
  EXPECT_EQ(window->DESREG->text(), "<< REGISTRO ACQUISTI DEFINITIVO >>");
  window->SELREG->SetValue(0);
  window->ApplyRegisterKind();
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.errors.value(0), "Indicare il tipo di registro da stampare");
}

// The kind chosen by its digit keeps the keyboard: the operator's Tab then
// enters the activity, it does not leave it (which would open its list).
TEST_F(VatRegistersWindowTest, ADigitChoosesTheKindAndTheNextTabEntersTheActivity) {
  window->CODATT->SetValue("");
  window->activateWindow();
  // Qt reports a focus widget only while one of the program's windows is active, so the focus
  // checks below would fail without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  testing::FocusOn(window->SELREG);
  testing::Press(window->SELREG, Qt::Key_2);
  EXPECT_EQ(window->SELREG->Value(), 2);
  EXPECT_TRUE(window->CODATT->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), window->SELREG);
  testing::Press(window->SELREG, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->CODATT);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
}

TEST_F(VatRegistersWindowTest, ADefinitivePrintMarksOnlyWhenItsPagesWentOut) {
  window->SELREG->SetValue(1);
  window->ApplyRegisterKind();
  window->OKBOLL->SetValue(-1);
  PrintOptions().DotMatrix = false;
  PrintOptions().Preview = true;

  window->OptionsRunner = [] { return false; };  // cancelled
  EXPECT_FALSE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(Marked(), 0);

  int previewed = 0;
  window->OptionsRunner = [] { return true; };
  window->PreviewRunner = [&previewed](TPageStore& pages) {
    previewed = pages.Count();
    // The runner answers with the number of pages printed. Zero makes RunRegisterPrint return
    // false and leaves the book alone, although a page was built and shown.
    return 0;  // closed without printing
  };
  EXPECT_FALSE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(previewed, 1);
  EXPECT_EQ(Marked(), 0);
  EXPECT_EQ(StoredPage(), 0);

  window->PreviewRunner = [](TPageStore& pages) { return pages.Count(); };  // printed from the preview
  EXPECT_TRUE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(Marked(), 1);
  EXPECT_EQ(StoredPage(), 1);
  // The window shows the new end of the book without being reopened: page 1, and protocol 1 from
  // the January document.
  EXPECT_EQ(window->ULTPAG->Value(), "1");
  EXPECT_EQ(window->ULTPROT->Value(), "1");

  // February continues after page 1; January has nothing left.
  window->DAT1->SetValue(QDate(2011, 2, 1));
  window->DAT2->SetValue(QDate(2011, 2, 28));
  PrintOptions().Preview = false;
  ASSERT_TRUE(window->RunRegisterPrint(true, dir.filePath("febbraio.pdf")));
  // The stored page is 1, so this print starts at 2. With no page in the PDF, value(0) gives an
  // empty text and the check fails instead of reading out of range.
  EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(dir.filePath("febbraio.pdf")).value(0), "Pagina: 2/2011"));
  EXPECT_EQ(Marked(), 2);
  EXPECT_EQ(StoredPage(), 2);
  window->DAT1->SetValue(QDate(2011, 1, 1));
  window->DAT2->SetValue(QDate(2011, 1, 31));
  // Cleared because the check below reads the first recorded error, which must come from this run.
  boxes.errors.clear();
  EXPECT_FALSE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(boxes.errors.value(0), "Non ci sono movimenti da stampare nel periodo scelto");
}

TEST_F(VatRegistersWindowTest, ADefinitiveDotMatrixPreviewMarksOnlyWhenPrintedFromItAndThenOnce) {
  window->SELREG->SetValue(1);
  window->ApplyRegisterKind();
  window->OKBOLL->SetValue(-1);
  PrintOptions().DotMatrix = true;
  PrintOptions().Preview = true;
  window->OptionsRunner = [] { return true; };
  int shown = 0;
  window->TextPreviewRunner = [&shown](const std::vector<TTextPage>& pages, const QString&) {
    shown = int(pages.size());
    return 0;  // looked at, closed without printing
  };
  EXPECT_FALSE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Marked(), 0);
  EXPECT_EQ(StoredPage(), 0);

  // Printed twice from the preview: the book moves by its pages once.
  window->TextPreviewRunner = [](const std::vector<TTextPage>& pages, const QString&) { return 2 * int(pages.size()); };
  // The runner answers 2 for a single page, yet StoredPage() is 1: the book advances by the pages
  // of the register, not by the sheets printed.
  EXPECT_TRUE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(Marked(), 1);
  EXPECT_EQ(StoredPage(), 1);
  boxes.errors.clear();
  EXPECT_FALSE(window->RunRegisterPrint(false, QString()));
  EXPECT_EQ(boxes.errors.value(0), "Non ci sono movimenti da stampare nel periodo scelto");
}

TEST_F(VatRegistersWindowTest, ADefinitivePrintOnTheDotMatrixPortMarksItsDocuments) {
  // QFile creates a missing file but not a missing folder, so config has to exist before the ini
  // is opened.
  QDir(dir.path()).mkpath("config");
  QFile ini(dir.filePath("config/stampanti.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Maps the port to a file in the test folder, so the bytes meant for the printer can be read
  // back below.
  ini.write("[PORTE]\r\nLPT1=file:" + dir.filePath("lpt1.prn").toUtf8() + "\r\n");
  ini.close();
  window->SELREG->SetValue(1);
  window->ApplyRegisterKind();
  window->OKBOLL->SetValue(-1);
  PrintOptions().DotMatrix = true;
  PrintOptions().Preview = false;
  PrintOptions().PortName = "LPT1";
  window->OptionsRunner = [] { return true; };
  const QString keptFolder = ProgramFolder;
  // Changed just around the print, with no ASSERT in between: a failing ASSERT would leave the
  // test at once and keep the temporary folder set for later tests.
  ProgramFolder = dir.path();
  EXPECT_TRUE(window->RunRegisterPrint(false, QString()));
  ProgramFolder = keptFolder;
  EXPECT_EQ(Marked(), 1);
  EXPECT_EQ(StoredPage(), 1);
  QFile port(dir.filePath("lpt1.prn"));
  ASSERT_TRUE(port.open(QIODevice::ReadOnly));
  // Latin-1 turns every byte into one character, so printer control bytes cannot break the
  // decoding of the text around them.
  const QString text = QString::fromLatin1(port.readAll());
  EXPECT_TRUE(text.contains("Pagina: 1/2011"));
  EXPECT_TRUE(text.contains("R E G I S T R O   A C Q U I S T I"));
  EXPECT_TRUE(text.contains("Tot.progr."));
}

}  // namespace
}  // namespace crv
