// The journal, unlock and title-page windows as the operator drives them.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "printing/engine/print_options.h"
#include "printing/windows/journal_print_window.h"
#include "printing/windows/title_pages_window.h"
#include "printing/windows/unlock_window.h"
#include "report_window_fixture.h"

namespace crv {
namespace {

class BookWindowsTest : public test::ReportWindowTest {
 protected:
  // The definitive journal of the first quarter, provisional entries left out.
  static void ChooseDefinitiveJournal(TWinSTPGIO& journal) {
    journal.SELREG->SetValue(1);
    journal.OKBOLL->SetValue(-1);
    journal.OKPROVV->SetValue(0);
    journal.DAT1->SetValue(QDate(2011, 1, 1));
    journal.DAT2->SetValue(QDate(2011, 3, 31));
  }
};

TEST_F(BookWindowsTest, TheJournalWindowPrintsTheBookAndTheUnlockWindowReopensIt) {
  TWinSTPGIO journal;
  Open(journal);
  ChooseDefinitiveJournal(journal);
  EXPECT_EQ(journal.DESREG->text(), "<< GIORNALE DI CONTABILITA' DEFINITIVO >>");
  ASSERT_TRUE(journal.RunPrint(true, dir.filePath("giornale.pdf")));
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), 3);
  EXPECT_EQ(journal.ULTPAG->Value(), "1");
  EXPECT_EQ(journal.ULTPROT->Value(), "3");
  // A cost centre makes it a trial print.
  journal.CODCENTRO->SetValue("C1");
  EXPECT_EQ(journal.OKBOLL->Value(), 0);
  EXPECT_FALSE(journal.OKBOLL->isEnabled());

  TWinSBLOCCA unlock;
  Open(unlock);
  unlock.SELREG->SetValue(4);
  unlock.DAT1->SetValue(QDate(2011, 2, 1));
  EXPECT_TRUE(unlock.CODATT->NotEnableField());
  EXPECT_TRUE(unlock.ConfirmNew());  // the window closes after the run
  EXPECT_EQ(boxes.questions.value(0), "Esegui sbloccaggio movimenti sul bollato ?");
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), 1);
}

// F2 runs the book's print: the options with what the journal fixes, the
// preview, and the marks only once pages went out from it.
TEST_F(BookWindowsTest, F2PrintsTheJournalAndMarksItOnlyWhenPagesWentOut) {
  struct Case {
    const char* what;
    bool chosen;           // the options confirmed
    bool printedFromPreview;
    int marked;
  };
  const Case cases[] = {
      {"options cancelled", false, false, 0},
      {"preview closed without printing", true, false, 0},
      {"printed from the preview", true, true, 3},
  };
  const TPrintOptions saved = PrintOptions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWinSTPGIO journal;
    Open(journal);
    ChooseDefinitiveJournal(journal);
    PrintOptions().DotMatrix = true;  // the journal asks for the laser book
    PrintOptions().Preview = true;
    bool askedDefinitive = false, askedDotMatrix = true;
    journal.OptionsRunner = [&] {
      askedDefinitive = PrintOptions().DefinitivePrint;
      askedDotMatrix = PrintOptions().DotMatrix;
      return c.chosen;
    };
    int previewed = 0;
    journal.PreviewRunner = [&](TPageStore& pages) {
      previewed = pages.Count();
      return c.printedFromPreview ? pages.Count() : 0;
    };
    boxes.questions.clear();
    QTest::keyClick(&journal, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.questions.value(0), "Conferma ed esegui la stampa");
    EXPECT_TRUE(askedDefinitive);
    EXPECT_FALSE(askedDotMatrix);
    EXPECT_EQ(previewed, c.chosen ? 1 : 0);
    EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), c.marked);
    EXPECT_EQ(journal.ULTPAG->Value(), c.marked ? "1" : "0");
  }
  PrintOptions() = saved;
}

TEST_F(BookWindowsTest, TheTitlePagesFollowTheRegisterAndTheYear) {
  TWinINTREG window;
  Open(window);
  window.SELREG->SetValue(4);
  EXPECT_EQ(window.TITREG->Value(), "LIBRO GIORNALE");
  window.SELREG->SetValue(6);
  EXPECT_EQ(window.TITREG->Value(), "");
  window.TITREG->SetValue("REGISTRO BENI AMMORTIZZABILI");
  window.ANNO->SetValue("2012");
  EXPECT_EQ(window.PREFISSO->Value(), "2012");
  window.PAGINI->SetValue("1");
  window.PAGEND->SetValue("2");
  ASSERT_TRUE(window.PrintTitlePages(true, dir.filePath("intesta.pdf")));
  const QStringList pages = test::PdfPageTexts(dir.filePath("intesta.pdf"));
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(test::PdfHas(pages[0], "REGISTRO BENI AMMORTIZZABILI"));
  EXPECT_TRUE(test::PdfHas(pages[2], "Pag. 2012/2"));
  EXPECT_TRUE(test::PdfHas(pages[2], "dal numero 2012/1 al numero 2012/2"));
  window.SELREG->SetValue(0);
  EXPECT_FALSE(window.ConfirmNew());
  EXPECT_EQ(boxes.errors.value(0), "Indicare il tipo di registro da intestare");
}

}  // namespace
}  // namespace crv
