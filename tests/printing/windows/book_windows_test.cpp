// The journal, unlock and title-page windows as the operator drives them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QTest>

#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/page_store.h"
#include "printing/engine/print_options.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/journal_print_window.h"
#include "printing/windows/title_pages_window.h"
#include "printing/windows/unlock_window.h"
#include "printing/windows/vat_registers_window.h"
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

  // Another workstation prints the journal of July and August on the
  // stamped book (one page, two entries) and stores it; with a book code,
  // on that multi-company book.
  void AnotherWorkstationPrintsTheSecondHalf(const QString& book = QString()) {
    CompanyContext company = CurrentCompanyContext();
    test::PostEntry(company, QDate(2011, 7, 1), {{"C-00001", 100, 0}, {"70-01-01", 0, 100}});
    test::PostEntry(company, QDate(2011, 8, 1), {{"C-00002", 200, 0}, {"70-01-01", 0, 200}});
    QProcess station;
    QStringList args{data->DBDitta.FileName(), book.isEmpty() ? "-" : inst.GlobalDatabase(), "journal",
                     "2011-07-01", "2011-12-31", dir.filePath("altra-postazione.pdf")};
    if (!book.isEmpty()) args << book;
    station.start(CRV_PRINT_STATION_PATH, args);
    ASSERT_TRUE(station.waitForFinished(120000));
    ASSERT_EQ(station.exitCode(), 0) << QString::fromUtf8(station.readAllStandardError()).toStdString();
    ASSERT_EQ(QString::fromUtf8(station.readAllStandardOutput()).trimmed(), "stored 1");
  }

  // F2 with the options confirmed and the book printed from the preview;
  // the text of its first page.
  QString PrintWithF2(TWinSTPGIO& journal) {
    PrintOptions().Preview = true;
    PrintOptions().DotMatrix = false;
    journal.OptionsRunner = [] { return true; };
    QString firstPage;
    journal.PreviewRunner = [&firstPage](TPageStore& pages) {
      firstPage = pages.PageText(0);
      return pages.Count();
    };
    QTest::keyClick(&journal, Qt::Key_F2);
    QCoreApplication::processEvents();
    return firstPage;
  }

  int Marked(const QString& upTo) {
    return data->DBDitta.SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1 AND DATREG <= ?", {upTo}).toInt();
  }
  QString JournalProgressives() {
    return data->DBDitta
        .SelectValue("SELECT STPNRPAG || ' ' || STPNRDOC FROM PROGSEZ WHERE CODATT = '*' AND TIPOREG = '5'")
        .toString();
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

// The journal window opened, showing the book's last page 0, before another
// workstation printed July and August: its print of the first quarter reads
// the book again and runs on after the other's page and entries.
TEST_F(BookWindowsTest, AJournalWindowOpenedBeforeAnotherWorkstationsPrintContinuesItsNumbering) {
  const TPrintOptions saved = PrintOptions();
  TWinSTPGIO journal;
  Open(journal);
  ChooseDefinitiveJournal(journal);
  EXPECT_EQ(journal.ULTPAG->Value(), "0");
  AnotherWorkstationPrintsTheSecondHalf();
  EXPECT_EQ(journal.ULTPAG->Value(), "0");  // what it read when it opened

  const QString page = PrintWithF2(journal);
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
  EXPECT_TRUE(page.contains("Pagina: 2/2011")) << page.toStdString();
  EXPECT_EQ(Marked("2011-03-31"), 3);
  EXPECT_EQ(JournalProgressives(), "2 5");  // entries 3 to 5 on page 2
  EXPECT_EQ(journal.ULTPAG->Value(), "2");
  EXPECT_EQ(journal.ULTPROT->Value(), "5");
  PrintOptions() = saved;
}

// The operator had typed the last page himself: the other workstation's
// print makes it wrong, so the window shows the book as it is now and
// prints nothing until told again.
TEST_F(BookWindowsTest, ALastPageTypedBeforeAnotherWorkstationsPrintIsShownAgainBeforeAnythingPrints) {
  const TPrintOptions saved = PrintOptions();
  TWinSTPGIO journal;
  Open(journal);
  ChooseDefinitiveJournal(journal);
  journal.ULTPAG->SetValue("4");
  AnotherWorkstationPrintsTheSecondHalf();

  EXPECT_TRUE(PrintWithF2(journal).isEmpty());
  EXPECT_EQ(boxes.errors.value(0), BookPrintedElsewhere().Message());
  EXPECT_EQ(Marked("2011-03-31"), 0);
  EXPECT_EQ(JournalProgressives(), "1 2");
  EXPECT_EQ(journal.ULTPAG->Value(), "1");
  EXPECT_EQ(journal.ULTPROT->Value(), "2");

  boxes.errors.clear();
  EXPECT_TRUE(PrintWithF2(journal).contains("Pagina: 2/2011"));
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
  EXPECT_EQ(JournalProgressives(), "2 5");
  PrintOptions() = saved;
}

// An unattended print of the journal (no operator, no box) numbers from the
// book as it reads it, never from the window's fields: opened before another
// workstation printed July and August, or told a last page by its caller,
// it runs on after that print's page and entries, on the company's own book
// and on the multi-company book alike.
struct UnattendedCase {
  const char* name;
  const char* book;        // multi-company book; empty: none
  const char* callerPage;  // set in ULTPAG by the caller; null: as shown when opened
};
void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }
const UnattendedCase kUnattendedCases[] = {
    {"FieldsAsShownWhenOpened", "", nullptr},
    {"ALastPageSetByTheCaller", "", "7"},
    {"OnAMultiCompanyBook", "L1", nullptr},
};

class UnattendedJournalPrint : public BookWindowsTest, public ::testing::WithParamInterface<UnattendedCase> {};

TEST_P(UnattendedJournalPrint, RunsOnFromTheBookNotFromTheFields) {
  const UnattendedCase& c = GetParam();
  const bool multi = *c.book != 0;
  if (multi) {
    ASSERT_TRUE(data->DBGlobal.Open(inst.GlobalDatabase())) << data->DBGlobal.LastError().toStdString();
    ASSERT_TRUE(data->DBGlobal.Execute("INSERT INTO MULTIAZ (COD, DES, TOTPAG, TOTUTI) VALUES (?, 'LIBRO', 500, 0)",
                                       {c.book}));
    ASSERT_TRUE(data->DBDitta.Execute("UPDATE PARACON SET OKMULTIAZ = -1"));
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  TWinSTPGIO journal;
  Open(journal);
  ChooseDefinitiveJournal(journal);
  if (multi) {
    journal.CODREG->SetValue(c.book);
    journal.PAGINI->SetValue("1");  // the book's first page as the window proposes it
  }
  if (c.callerPage) journal.ULTPAG->SetValue(c.callerPage);
  AnotherWorkstationPrintsTheSecondHalf(c.book);

  const QString pdf = dir.filePath("giornale.pdf");
  ASSERT_TRUE(journal.RunPrint(true, pdf)) << boxes.errors.join('|').toStdString();
  const QString page = test::PdfPageTexts(pdf).value(0);
  EXPECT_TRUE(test::PdfHas(page, "Pagina: 2/2011")) << page.toStdString();
  EXPECT_TRUE(test::PdfHas(page, "3 10/01/2011")) << page.toStdString();
  EXPECT_EQ(Marked("2011-03-31"), 3);
  EXPECT_EQ(JournalProgressives(), "2 5");  // entries 3 to 5 on page 2
  if (multi) {
    // Book page 1 is the other print's, page 2 this one's.
    EXPECT_EQ(data->DBGlobal
                  .SelectValue("SELECT group_concat(UTIPAG1 || '-' || UTIPAG2 || ' ' || STPPAG1 || '-' || STPPAG2, "
                               "' | ') FROM (SELECT * FROM MOVMULTIAZ WHERE COD = ? ORDER BY UTIPAG1)",
                               {c.book})
                  .toString(),
              "1-1 1-1 | 2-2 2-2");
    EXPECT_EQ(data->DBGlobal.SelectValue("SELECT TOTUTI FROM MULTIAZ WHERE COD = ?", {c.book}).toInt(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Books, UnattendedJournalPrint, ::testing::ValuesIn(kUnattendedCases),
                         [](const ::testing::TestParamInfo<UnattendedCase>& info) { return info.param.name; });

// The section is looked up among the activity's sections of the register
// the kind names, in the VAT registers and in the unlock alike; a kind
// without sections leaves it disabled and its description empty.
TEST_F(BookWindowsTest, TheSectionLooksUpTheRegisterTheKindNames) {
  struct Case {
    bool unlock;
    int kind;
    const char* library;  // empty: no lookup
    const char* where;
  };
  const Case cases[] = {
      {false, 1, "SEZACQ", "CODATT='%1' AND TIPOREG='1'"}, {false, 5, "SEZVEN", "CODATT='%1' AND TIPOREG='2'"},
      {false, 3, "", ""},                                   {true, 1, "SEZACQ", "CODATT='%1' AND TIPOREG='1'"},
      {true, 2, "SEZVEN", "CODATT='%1' AND TIPOREG='2'"},  {true, 3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.unlock ? "unlock " : "registers ") << c.kind);
    TWinREGISTRI registers;
    TWinSBLOCCA unlock;
    TWinNormal& window = c.unlock ? static_cast<TWinNormal&>(unlock) : registers;
    Open(window);
    TMRadioButton* kind = c.unlock ? unlock.SELREG : registers.SELREG;
    TMEditStr* activity = c.unlock ? unlock.CODATT : registers.CODATT;
    TMEditStr* section = c.unlock ? unlock.NRSEZ : registers.NRSEZ;
    TMEditStr* description = c.unlock ? unlock.SEZIONALI_DES : registers.SEZIONALI_DES;
    description->SetValue("ACQUISTI");
    activity->SetValue("00001");
    QTest::keyClick(kind, Qt::Key(Qt::Key_0 + c.kind));  // the kind's number, as its caption shows it
    QCoreApplication::processEvents();
    ASSERT_EQ(kind->Value(), c.kind);
    const bool bound = *c.library != 0;
    EXPECT_EQ(section->PTable, bound ? "@LINK" : "");
    if (bound) {
      EXPECT_EQ(section->Link.LibName, c.library);
      EXPECT_EQ(section->Link.WhereSubsel, c.where);
      EXPECT_EQ(section->Link.WhereP1, "00001");
    } else {
      EXPECT_EQ(description->Value(), "");
    }
    EXPECT_EQ(section->NotEnableField(), !bound);
  }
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

// The journal window driven by keys, as the operator types it.
class JournalWindowKeys : public BookWindowsTest {
 protected:
  // Lets the calls the window queued (a deferred exit, a focus move) run.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void OpenActive(TWinSTPGIO& journal) {
    Open(journal);
    journal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&journal));
    Settle();
  }
  static void FocusOn(QWidget* w) {
    w->setFocus(Qt::MouseFocusReason);
    Settle();
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    Settle();
  }
  static void Retype(TMEdit* edit, const QString& text) {
    FocusOn(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    Settle();
  }
};

// Going back from an empty required date is free; going on from it, or
// printing, is refused with the field named.
TEST_F(JournalWindowKeys, AnEmptyRequiredDateLetsTheOperatorGoBack) {
  TWinSTPGIO journal;
  OpenActive(journal);
  ASSERT_TRUE(journal.Config->EditMode());
  journal.SELREG->SetValue(1);
  journal.DAT1->SetValue(QDate(2011, 1, 1));
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } back[] = {{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}, {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier}};
  for (const Case& c : back) {
    SCOPED_TRACE(c.what);
    FocusOn(journal.DAT2);
    ASSERT_TRUE(journal.DAT2->Value().isNull());
    Key(c.key, c.mods);
    EXPECT_EQ(QApplication::focusWidget(), journal.DAT1);
    EXPECT_EQ(boxes.errors.join('|'), "");
  }
  FocusOn(journal.DAT2);
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), journal.DAT2);
  EXPECT_EQ(boxes.errors.join('|'), "Campo obbligatorio ...\ralla data");
  boxes.errors.clear();
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), journal.DAT1) << "refused on, still free to go back";
  Key(Qt::Key_F2);
  EXPECT_EQ(boxes.errors.join('|'), "Campo obbligatorio ...\ralla data");
  EXPECT_EQ(QApplication::focusWidget(), journal.DAT2);
}

// A year the company has no books for is refused where it is typed.
TEST_F(JournalWindowKeys, AYearOutsideTheCompanysYearsIsRefused) {
  TWinSTPGIO journal;
  OpenActive(journal);
  journal.SELREG->SetValue(1);
  // The books hold entries of 2010 and 2011.
  for (const char* typed : {"0112", "2111", "2009"}) {
    SCOPED_TRACE(typed);
    boxes.errors.clear();
    Retype(journal.ANNO, typed);
    Key(Qt::Key_Tab);
    EXPECT_EQ(boxes.errors.join('|'), "Anno errato: gli esercizi della ditta vanno dal 2010 al 2011");
    EXPECT_EQ(QApplication::focusWidget(), journal.ANNO);
  }
  boxes.errors.clear();
  Retype(journal.ANNO, "2010");
  Key(Qt::Key_Tab);
  EXPECT_EQ(boxes.errors.join('|'), "");
  EXPECT_NE(QApplication::focusWidget(), journal.ANNO);
}

}  // namespace
}  // namespace crv
