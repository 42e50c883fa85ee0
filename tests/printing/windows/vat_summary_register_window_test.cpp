/*
 * Checks the summary VAT register window along its two routes: a print confirmed by the operator,
 * and AutoPrintPdf, which files a period's PDF in the company's archive. On the first, BuildLines
 * fills the rows and PrintLines numbers the pages on from ULTPAG; a definitive print then stores
 * the new last page in PROGSEZ. On the second, page ranges are kept as text in FLAGVALUE and the
 * book's progressives stay untouched. Two tests let another workstation change the database at a
 * chosen moment, to show that an outdated print is refused and can be repeated. Print options,
 * folders and the operator's name are process-wide, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <tuple>

#include "books/company_context.h"
#include "books/company_values.h"
#include "common/appexec_launcher.h"
#include "common/run_values.h"

#include "framework/db_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/print_options.h"
#include "printing/engine/printed_content.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/vat_summary_register_window.h"
#include "report_window_fixture.h"
#include "support/balanced_books.h"
#include "printing/engine/other_station.h"

namespace crv {
namespace {

class SummaryRegisterWindowTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    savedOptions = PrintOptions();
    TMAdoConnection& db = data->DBDitta;
    ASSERT_TRUE(db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%')"));
    // One purchase in March and nothing in the other months: a test that needs rows elsewhere adds
    // or moves them itself.
    ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE) VALUES "
                           "(1, '1', '00001', 'A', '2011', '03')"));
    ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, "
                           "SEGNOOPE) VALUES (1, 1, '00001', '1', '2011', '03', '20', 100, 20, 100, 1)"));
  }
  void TearDown() override {
    PrintOptions() = savedOptions;
    ReportWindowTest::TearDown();
  }
  TPrintOptions savedOptions;
};

TEST_F(SummaryRegisterWindowTest, ADefinitiveMonthContinuesThePagesAndProposesTheNext) {
  TWinSTPRIEP window;
  Open(window);
  EXPECT_EQ(window.MESEREG->Value(), 1);  // nothing printed yet: January
  window.TIPOSTAMPA->SetValue(2);
  window.MESEREG->SetValue(3);
  window.ULTPAG->SetValue("12");
  // Has to come before PrintLines, which prints the rows gathered here.
  ASSERT_TRUE(window.BuildLines());
  EXPECT_GT(window.TabRiep.RecordCount(), 5);
  // Options cancelled: nothing stored.
  window.OptionsRunner = [] { return false; };
  EXPECT_FALSE(window.PrintLines(false));
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = 'R'").toInt(), 0);
  // The options runner still answers false, yet this prints: with a file path given, the options
  // are not asked.
  ASSERT_TRUE(window.PrintLines(false, dir.filePath("riepilogo.pdf")));
  const QStringList pages = test::PdfPageTexts(dir.filePath("riepilogo.pdf"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "Registro Riepilogativo Iva"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Periodo: Marzo 2011"));
  EXPECT_TRUE(test::PdfHas(pages[0], "13"));
  EXPECT_EQ(window.ULTPAG->Value(), "13");
  // The last printed date is the end of the period, not the day of the print, and the month
  // proposed moves from 3 to 4.
  EXPECT_EQ(window.DATULTSTP->Date(), QDate(2011, 3, 31));
  EXPECT_EQ(window.MESEREG->Value(), 4);
  // A reprint stores nothing more.
  ASSERT_TRUE(window.PrintLines(true, dir.filePath("ristampa.pdf")));
  EXPECT_EQ(window.ULTPAG->Value(), "13");
}

TEST_F(SummaryRegisterWindowTest, ABookOfSeveralPagesPrintsEveryRowOnceOnPagesNumberedOn) {
  // Sixty rates on the purchases and on the sales: well over a page.
  TMAdoConnection& db = data->DBDitta;
  ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE) VALUES "
                         "(2, '2', '00001', 'A', '2011', '03')"));
  // The text a row must show once the blanks are squeezed out of the page, with its rate for
  // order.
  struct Row {
    QString rate, printed;
  };
  std::vector<Row> expected;  // in print order: purchases, then sales
  for (const int doc : {1, 2}) {
    for (int i = 1; i <= 60; ++i) {
      // Padded to two digits, so that sorting the codes as text, A01 to A60, keeps the order of i.
      const QString code = QString("A%1").arg(i, 2, 10, QLatin1Char('0'));
      // Both registers use the same sixty rates, so they are inserted on the first pass alone; a
      // second insert would repeat the codes.
      if (doc == 1)
        ASSERT_TRUE(db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA) VALUES (?, ?, ?)", {code, code, "ALIQ-" + code}));
      // The cents differ between the registers, so a purchase row cannot be taken for the sales
      // row of the same rate: for i = 7 the taxable amounts are 70,37 and 70,59, both with VAT
      // 14,11.
      const double taxable = 10 * i + (doc == 1 ? 0.37 : 0.59), vat = 2 * i + 0.11;
      // Row numbers start at 2 because SetUp already gave document 1 its row 1.
      ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, "
                             "SEGNOOPE) VALUES (?, ?, '00001', ?, '2011', '03', ?, ?, ?, 100, 1)",
                             {doc, i + 1, QString::number(doc), code, taxable, vat}));
      // No thousands separator is needed, as the largest amount is 600,59.
      auto amount = [](double v) { return QString::number(v, 'f', 2).replace('.', ','); };
      // VAT appears twice because DET 100 makes the deductible part equal to it. Rate A07 on the
      // purchases is expected as A07ALIQ-A0770,3714,1114,11.
      expected.push_back({code, "ALIQ-" + code + amount(taxable) + amount(vat) + amount(vat)});
    }
  }
  TWinSTPRIEP window;
  Open(window);
  window.TIPOSTAMPA->SetValue(1);
  window.MESEREG->SetValue(3);
  window.ULTPAG->SetValue("12");
  ASSERT_TRUE(window.BuildLines());
  ASSERT_TRUE(window.PrintLines(false, dir.filePath("riepilogo.pdf")));
  const QStringList pages = test::PdfPageTexts(dir.filePath("riepilogo.pdf"));
  ASSERT_GE(pages.size(), 2);
  EXPECT_EQ(window.PagesPrinted, pages.size());
  QStringList squeezed;
  for (int p = 0; p < pages.size(); ++p) {
    squeezed << test::Squeezed(pages[p]);
    // ULTPAG was 12, so the first page is 13, the second 14, and so on without a gap.
    EXPECT_TRUE(squeezed[p].contains(QString("Pagina:%1").arg(13 + p))) << "page " << p + 1;
  }
  int lastPage = 0;
  for (const Row& row : expected) {
    SCOPED_TRACE(row.printed.toStdString());
    // Occurrences are added up over all the pages, so a row repeated on both sides of a page break
    // counts 2 and fails.
    int page = -1, times = 0;
    for (int p = 0; p < squeezed.size(); ++p)
      if (const int n = squeezed[p].count(row.printed); n > 0) {
        page = p;
        times += n;
      }
    EXPECT_EQ(times, 1);
    EXPECT_GE(page, lastPage) << "printed in the order of the book";
    // Taking the larger value keeps a missing row, whose page stays -1, from lowering the bar for
    // the rows after it.
    lastPage = std::max(page, lastPage);
  }
}

// The operator chose January for the stamped book; before he confirmed,
// another workstation printed the register up to November. The print stops
// and shows the book as it is now, the period left as he chose it: confirmed
// again, January is what prints, after the other workstation's pages.
TEST_F(SummaryRegisterWindowTest, AfterAnotherWorkstationsPrintTheChosenPeriodIsKeptAndPrinted) {
  TMAdoConnection& db = data->DBDitta;
  // Gives January a sale of its own; SetUp has rows for March alone, and the second confirmation
  // needs something to print.
  ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE) VALUES "
                         "(2, '2', '00001', 'A', '2011', '01')"));
  ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, "
                         "SEGNOOPE) VALUES (2, 1, '00001', '2', '2011', '01', '20', 300, 60, 100, 1)"));
  TWinSTPRIEP window;
  Open(window);
  window.TIPOSTAMPA->SetValue(2);
  ASSERT_EQ(window.MESEREG->Value(), 1);  // nothing on the book yet: January
  EXPECT_EQ(window.ULTPAG->Value(), "0");

  // The other workstation's print of November, pages 1 to 5, stored.
  CompanyContext company = CurrentCompanyContext();
  SummaryRegisterChoice november;
  november.ANNO = "2011";
  november.period = 11;
  november.TIPOSTAMPA = 2;
  // Completes the choice through the pointer with the point where the book stands. It comes before
  // the lines are built, and the store below receives the same choice and lines.
  ASSERT_TRUE(ReadSummaryRegisterStart(company, nullptr, &november));
  QStringList printed;
  ASSERT_TRUE(BuildSummaryRegisterLines(company, november, &printed));
  ASSERT_TRUE(StoreSummaryRegisterPrint(company, nullptr, november, printed, 5));

  // With PDF on and both preview and dot matrix off, the finished file reaches the launcher, where
  // the test can find it.
  PrintOptions().Pdf = true;
  PrintOptions().Preview = PrintOptions().DotMatrix = false;
  window.OptionsRunner = [] { return true; };
  const QString keptFolder = OperatorConfigFolder;
  OperatorConfigFolder = dir.path();
  RecordingLauncher launcher;
  // F2 confirms the window as the operator would; the events are then processed so that work
  // queued by the key is done before the checks.
  QTest::keyClick(&window, Qt::Key_F2);
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes.errors.value(0), BookPrintedElsewhere().Message());
  EXPECT_TRUE(launcher.opened.isEmpty()) << "nothing printed";
  EXPECT_EQ(window.MESEREG->Value(), 1) << "the period the operator chose";
  // The window has read the book again: page 5 instead of 0, and the end of November as last date.
  // The month alone is not replaced by a new proposal.
  EXPECT_EQ(window.ULTPAG->Value(), "5");
  EXPECT_EQ(window.DATULTSTP->Date(), QDate(2011, 11, 30));

  boxes.errors.clear();
  QTest::keyClick(&window, Qt::Key_F2);
  QCoreApplication::processEvents();
  OperatorConfigFolder = keptFolder;
  ASSERT_EQ(launcher.opened.size(), 1) << boxes.errors.join(" | ").toStdString();
  const QStringList pages = test::PdfPageTexts(launcher.opened[0].toLocalFile());
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "Periodo: Gennaio 2011")) << pages[0].toStdString();
  EXPECT_TRUE(test::PdfHas(pages[0], "Pagina: 6")) << pages[0].toStdString();
  // Five pages from the other workstation plus the January page make 6.
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT STPNRPAG FROM PROGSEZ WHERE TIPOREG = 'R'").toInt(), 6);
}

// The operator prints March on the stamped book; while the print options
// wait for him, another workstation posts a purchase of 15 March. The pages
// go out with the lines built before it, so the store refuses: the operator
// is told to print again and March is not marked printed. Printed again, the
// purchase is on the page and March is stored.
TEST_F(SummaryRegisterWindowTest, APurchasePostedWhileThePrintOptionsWaitRefusesTheStore) {
  test::BookAccounts accounts;
  ASSERT_TRUE(test::SeedBookAccounts(data->DBDitta, 10, 10, &accounts));
  TWinSTPRIEP window;
  Open(window);
  window.TIPOSTAMPA->SetValue(2);
  window.MESEREG->SetValue(3);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A separate program works on the same database file and holds its posting until Go() is called,
  // so the moment of the change is fixed by the test and not by timing.
  test::OtherStation other(CRV_ENTRY_STATION_PATH, data->DBDitta.FileName(), "post", QDate(2011, 3, 15),
                           folder, test::OtherStation::WhenTold);
  ASSERT_TRUE(other.Ready()) << other.Errors().toStdString();
  // The options are asked after the lines are built and before the store, so posting from inside
  // the runner makes those lines outdated at exactly that point.
  window.OptionsRunner = [&other] {
    other.Go();
    return true;
  };
  PrintOptions().Pdf = true;
  PrintOptions().Preview = PrintOptions().DotMatrix = false;
  const QString keptFolder = OperatorConfigFolder;
  OperatorConfigFolder = dir.path();
  RecordingLauncher launcher;
  QTest::keyClick(&window, Qt::Key_F2);
  QCoreApplication::processEvents();
  // Without a posting that really succeeded, the refusal checked next would prove nothing.
  ASSERT_TRUE(other.Done()) << other.Errors().toStdString();
  EXPECT_TRUE(boxes.errors.contains(PrintChangedMeanwhile().Message())) << boxes.errors.join(" | ").toStdString();
  // A row with page 0 is accepted, since it marks no printed page; what must not exist is a row
  // with a page on it.
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = 'R' AND STPNRPAG > 0").toInt(), 0);
  EXPECT_FALSE(window.DATULTSTP->Date().isValid()) << "March is not marked printed";

  boxes.errors.clear();
  boxes.informations.clear();
  // Replaced so that the second print does not start the posting again and get refused once more.
  window.OptionsRunner = [] { return true; };
  QTest::keyClick(&window, Qt::Key_F2);
  QCoreApplication::processEvents();
  OperatorConfigFolder = keptFolder;
  // The lists are compared instead of being required empty: an information box may appear, but an
  // error that is not also an information means a refusal.
  EXPECT_EQ(boxes.errors, boxes.informations) << "no refusal: " << boxes.errors.join(" | ").toStdString();
  ASSERT_FALSE(launcher.opened.isEmpty());
  // The last file is taken because the refused print may have left its own PDF in the list.
  const QStringList pages = test::PdfPageTexts(launcher.opened.last().toLocalFile());
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "1.100,00")) << "the purchase on the page: " << pages[0].toStdString();
  EXPECT_EQ(window.DATULTSTP->Date(), QDate(2011, 3, 31));
}

// Adds what the archive needs: a company folder on disk and an operator name, both global and both
// restored. Periods 1 to 12 are months and 13 onwards quarters.
class SummaryRegisterArchiveTest : public SummaryRegisterWindowTest {
 protected:
  void SetUp() override {
    SummaryRegisterWindowTest::SetUp();
    saved = {CompanyFolder, OperatorName};
    CompanyFolder = dir.filePath("QV-0001");
    QDir().mkpath(CompanyFolder);
    OperatorName = "Mario Rossi";
  }
  void TearDown() override {
    // The tuple is unpacked in the order in which SetUp filled it; swapping the names on one side
    // would exchange folder and operator.
    std::tie(CompanyFolder, OperatorName) = saved;
    SummaryRegisterWindowTest::TearDown();
  }
  // Writes the page record of an earlier print. The tests use the form pages;first;last, so
  // @PAGEINFO;4;1;4 is four pages, 1 to 4.
  void Flag(const QString& name, const QString& text) {
    ASSERT_TRUE(data->DBDitta.Execute(
        "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALSTR) VALUES ('2011', ?, 'A', ?)", {name, text}));
  }
  // A missing row and an empty text both come back as an empty string, so a check against ""
  // accepts either.
  std::string FlagText(const QString& name) {
    return data->DBDitta.SelectValue("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = ?", {name})
        .toString()
        .toStdString();
  }
  // Reads CompanyFolder at the moment of the call, so it gives the test's path only once SetUp has
  // run.
  QString File(int period) { return CompanyFolder + "/REG-2011/" + IAutoStp::GetPdfFileName(8, period); }
  std::tuple<QString, QString> saved;
};

TEST_F(SummaryRegisterArchiveTest, AMonthContinuesTheNearestEarlierMonthAsATrialPrint) {
  Flag(IAutoStp::GetPrintKey(8, 1), "@PAGEINFO;4;1;4");
  PrintOptions().Preview = true;  // the operator's choice neither shows nor stays changed
  TWinSTPRIEP window;
  Open(window);
  ASSERT_TRUE(window.AutoPrintPdf(8, "2011", 3, false)) << boxes.errors.join(" | ").toStdString();
  EXPECT_TRUE(PrintOptions().Preview);
  const QStringList pages = test::PdfPageTexts(File(3));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "Periodo: Marzo 2011"));
  // February has no record, so the search goes back to January, which ended on page 4; the single
  // page for March is recorded as 1;5;5.
  EXPECT_EQ(FlagText(IAutoStp::GetPrintKey(8, 3)), "@PAGEINFO;1;5;5");
  // A trial: the book's progressives stay as they were.
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG IN ('R', '7')").toInt(), 0);
}

TEST_F(SummaryRegisterArchiveTest, AnEmptyPeriodLeavesNeitherFileNorPages) {
  QDir().mkpath(CompanyFolder + "/REG-2011");
  // An old file and an old page record for February, a month without rows: the run has to remove
  // both and still answer true.
  QFile old(File(2));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  Flag(IAutoStp::GetPrintKey(8, 2), "@PAGEINFO;1;3;3");
  TWinSTPRIEP window;
  Open(window);
  ASSERT_TRUE(window.AutoPrintPdf(8, "2011", 2, false)) << boxes.errors.join(" | ").toStdString();
  EXPECT_FALSE(QFile::exists(File(2)));
  EXPECT_EQ(FlagText(IAutoStp::GetPrintKey(8, 2)), "");
}

TEST_F(SummaryRegisterArchiveTest, PeriodsOutsideTheYearsPeriodicityAreRefused) {
  struct Case {
    // Months run from 1 to 12 here, so 0 and the periods past 12 fail, and kind 1 fails even with
    // a valid month. The last case is a month in a quarterly year.
    int kind, period;
    bool quarterly;
  } cases[] = {{8, 13, false}, {8, 0, false}, {8, 17, false}, {8, 18, false}, {1, 3, false}, {8, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.period << " " << c.quarterly);
    if (c.quarterly) {
      // This change stays in the database for later rounds, which is why the quarterly case comes
      // last in the table.
      ASSERT_TRUE(data->DBDitta.Execute("UPDATE PARACON SET TIPOIVAFISC = 1, TIPOIVASUCC = 1"));
      // The settings are loaded again because the UPDATE went straight to the table.
      ASSERT_TRUE(LoadParacon("01").Ok());
    }
    TWinSTPRIEP window;
    Open(window);
    EXPECT_FALSE(window.AutoPrintPdf(c.kind, "2011", c.period, false));
  }
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM FLAGVALUE WHERE VALSTR LIKE '@PAGEINFO%'").toInt(), 0);
}

TEST_F(SummaryRegisterArchiveTest, AQuarterContinuesThePreviousQuarter) {
  ASSERT_TRUE(data->DBDitta.Execute("UPDATE PARACON SET TIPOIVAFISC = 1, TIPOIVASUCC = 1"));
  ASSERT_TRUE(LoadParacon("01").Ok());
  Flag(IAutoStp::GetPrintKey(8, 13), "@PAGEINFO;2;1;2");
  // A record the quarter must not follow: continuing from March would give page 9, while
  // continuing from quarter 13, which ended on page 2, gives 3.
  Flag(IAutoStp::GetPrintKey(8, 3), "@PAGEINFO;2;7;8");
  // Moves the one row into May, inside the second quarter; left in March it would give period 14
  // nothing to print.
  ASSERT_TRUE(data->DBDitta.Execute("UPDATE RIGIVA SET MESE = '05'"));
  TWinSTPRIEP window;
  Open(window);
  ASSERT_TRUE(window.AutoPrintPdf(8, "2011", 14, false)) << boxes.errors.join(" | ").toStdString();
  EXPECT_EQ(FlagText(IAutoStp::GetPrintKey(8, 14)), "@PAGEINFO;1;3;3");
  EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(File(14)).value(0), "Trimestre 2011"));
}

}  // namespace
}  // namespace crv
