// The VAT summaries print on a small March: the lines of each summary, the
// pages continuing section A of the issued-invoice register, the unattended
// archive copy with its page information and document information, and the
// settlement window's print, export and summaries buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "books/company_values.h"
#include "common/appexec_launcher.h"
#include "common/run_values.h"
#include "framework/grid_print_hook.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/print_options.h"
#include "vat/engine/settlement_report.h"
#include "vat/windows/settlement_window.h"
#include "vat/windows/vat_summaries_window.h"
#include "printing/engine/other_station.h"
#include "printing/engine/printed_content.h"
#include "support/balanced_books.h"
#include "../../printing/engine/pdf_text.h"

// QString values read in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace crv {
namespace {

using testing::Settle;

// Keeps a copy of what a test wrote where CRV_SCREENSHOT_DIR asks.
void Keep(const QString& file, const char* name) {
  // QFile::copy does not replace an existing file, so the folder should be empty to receive the
  // copies of this run.
  if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
    QFile::copy(file, QDir(dir).filePath(QString::fromLatin1(name)));
}
void Shot(QWidget& w, const char* name) {
  if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
    w.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

// Reads the print lines from the first to the last and leaves the dataset at its end. Blank lines
// and control lines such as "@NEWPAGE" are returned like the others.
QStringList Lines(TMemDataSet& stampa) {
  QStringList lines;
  for (stampa.First(); !stampa.Eof(); stampa.Next()) lines << stampa.FieldByName("RIGA")->AsString();
  return lines;
}

// The fixture's March 2011 holds a sale of 1000 with 200 of VAT and a purchase of 300 with 60, so
// the settlement comes to a debit of 140. Section A of register '2' stands at page 120. Globals
// that the prints read or change are saved here and put back after each test.
class VatSummariesPrint : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    // TearDown reads this list by position, so a value added or moved here needs the same change
    // there.
    saved = {CompanyFolder, OperatorName, CompanyTaxCode, CompanyRegistryName};
    // The archive copies go to REG-2011 under this folder, which lies in the temporary directory
    // and goes away with it.
    CompanyFolder = folder.filePath("QV-0001");
    QDir().mkpath(CompanyFolder);
    OperatorName = "Mario Rossi";
    // The company's registry data, read again by every opening of the print.
    Exec("INSERT OR IGNORE INTO ANADITTA (COD) VALUES ('01')");
    // The tax code and the name return as the first two keywords of the archived PDF.
    Exec("UPDATE ANADITTA SET RAGSOC = 'ROSSI SRL', CODFISC = '01234567890' WHERE COD = '01'");
    // Copied before a test can touch the options. It serves both to restore them and to show that
    // an archive print left them alone.
    savedOptions = PrintOptions();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA) VALUES "
         "('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20, 20)");
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, IVASOSP, OKIVADIFF) VALUES "
         "('FV', 'FATTURA VENDITA', '2', 1, 1, 0), ('FA', 'FATTURA ACQUISTO', '1', 2, 1, 0)");
    Document(1, "2", "FV", "2011-03-10", 1000);
    Document(2, "1", "FA", "2011-03-12", 300);
    // Last page 120, last document 7 and series 'B' are what the window shows for the activity; a
    // print at the foot of the register therefore starts at page 121.
    Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, STPNRPAG, STPNRDOC, STPSERIE) VALUES "
         "('00001', '2', 'A', '2011', 120, 7, 'B')");
    // The source is a static member and answers zero for every request, so no amount from it
    // enters the settlement figures.
    TWinDlgCalcIva::F24Source = [](const QString&, const QDate&, const QDate&) { return Currency::FromUnits(0); };
  }
  // The F24 source, the grid print handler and the other values here outlive a single test. Left
  // as they are, they would carry one test's setting into the next, and the handler would keep
  // pointing at a fixture already destroyed.
  void TearDown() override {
    TWinDlgCalcIva::F24Source = nullptr;
    SetGridPrintHandler(nullptr);
    PrintOptions() = savedOptions;
    CompanyFolder = saved[0];
    OperatorName = saved[1];
    CompanyTaxCode = saved[2];
    CompanyRegistryName = saved[3];
    BookletRunning = false;
    LedgerWindowTest::TearDown();
  }
  // The month is cut from the date, characters 5 and 6 of "2011-03-10" giving "03", so dates must
  // be written as yyyy-mm-dd. The year is fixed at 2011. VAT is a fifth of the taxable amount, as
  // code '20' requires.
  void Document(int iddoc, const char* kind, const char* causal, const char* date, double taxable) {
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, MESE, DATREG, CODCAU, IVASOSP, SOSPPREC) VALUES "
         "(?, ?, '00001', '2011', ?, ?, ?, 0, '')",
         {iddoc, kind, QString(date).mid(5, 2), date, causal});
    Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, TIPOAUTOFT, IMPDET, IVADET, "
         "IMPIND, IVAIND, SOLOALL) VALUES (?, 1, '00001', ?, '2011', ?, ?, '20', 0, ?, ?, 0, 0, 0)",
         {iddoc, kind, QString(date).mid(5, 2), date, taxable, taxable / 5});
  }
  // Changes the parameters in the table first and then loads them again, so that the loaded ones
  // are quarterly too. A failed ASSERT here leaves only this helper: the test is marked failed but
  // goes on.
  void Quarterly() {
    Exec("UPDATE PARACON SET TIPOIVAFISC = 1, TIPOIVASUCC = 1");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // The fields are filled after the form has been prepared and shown, and Settle lets the window
  // finish reacting before the test sets its own choices.
  void Open(TWinSTPIVA& w, const QString& year, int period) {
    w.PrepareForm();
    w.show();
    w.InitFields(year, period, false);
    Settle();
  }
  // The recorded text is "@PAGEINFO;pages;first;last": "@PAGEINFO;4;1;4" stands for four pages
  // numbered 1 to 4.
  QString FlagText(const QString& name) {
    return Value("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = ?", {name}).toString();
  }

  QTemporaryDir folder;
  QStringList saved;
  TPrintOptions savedOptions;
};

TEST_F(VatSummariesPrint, ActivitySummariesAreFixedWidthLinesOfTheGridsAndTheSettlement) {
  TWinSTPIVA w;
  Open(w, "2011", 3);
  w.CODATT->SetValue("00001");
  w.CODATT_DES->SetValue("ATTIVITA PRINCIPALE");
  w.OKAUTO->SetValue(false);
  // The test calls the change handler itself after setting the value, so that the choices below
  // are made with OKAUTO already off.
  w.OKAUTOChangeValue();
  w.OKACQ->SetValue(true);
  w.OKLIQATT->SetValue(true);
  const QString pdf = folder.filePath("prospetti.pdf");
  EXPECT_TRUE(w.RunPrint(true, pdf)) << Errors().toStdString();
  const QStringList lines = Lines(w.STAMPA);
  // The total is taxable plus VAT, 300,00 + 60,00 = 360,00. The description takes 10 characters
  // and each amount 15, with a blank between columns, so the blanks in these strings are part of
  // what is checked.
  const QStringList expectedHead = {
      "",
      "P R O S P E T T O   I V A   A C Q U I S T I",
      "",
      "Descr. Iva          Totale Imp. detraibile  Iva detraibile    Imp. indetr.     Iva indetr.",
      "---------- --------------- --------------- --------------- --------------- ---------------",
      "IVA 20%             360,00          300,00           60,00            0,00            0,00",
      "---------- --------------- --------------- --------------- --------------- ---------------",
  };
  // One line more than the head is required because the totals row must follow it; stopping here
  // also keeps the loop below inside the list.
  ASSERT_GE(lines.size(), expectedHead.size() + 1);
  for (int i = 0; i < expectedHead.size(); ++i) EXPECT_EQ(lines[i].toStdString(), expectedHead[i].toStdString());
  // The totals row closes the purchases, then the activity's settlement.
  const int settlement = lines.indexOf("*   P R O S P E T T O   L I Q U I D A Z I O N E   *");
  // indexOf gives -1 when the heading is missing, and the checks below would then read the wrong
  // lines.
  ASSERT_GT(settlement, 0);
  EXPECT_EQ(lines[settlement + 1],
            "                                                                     Debiti        Crediti");
  // 200,00 is the VAT on the sale of 1000. The debit further down is what remains after the
  // purchase's 60,00, that is 140,00.
  EXPECT_EQ(lines[settlement + 3], "Iva fatture emesse ......................................... "
                                   "        200,00           0,00");
  EXPECT_TRUE(lines.contains("Iva a D E B I T O .......................................... "
                             "        140,00           0,00"));
  // 132 characters is the longest line the print may produce.
  for (const QString& l : lines) EXPECT_LE(l.size(), 132);

  // Read back: the title block and the same lines on the page.
  const QStringList pages = test::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "P R O S P E T T I   I V A"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Periodo: Marzo/2011"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Attività: ATTIVITA PRINCIPALE"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Pagina: 1"));
  for (const QString& l : lines) EXPECT_TRUE(test::PdfHas(pages[0], l)) << l.toStdString();
  // Without OKBOLL the register's counter stays.
  EXPECT_EQ(Value("SELECT STPNRPAG FROM PROGSEZ WHERE CODATT='00001' AND TIPOREG='2'").toInt(), 120);
}

TEST_F(VatSummariesPrint, AtTheFootOfTheRegisterThePagesRunOnAndTheCounterMoves) {
  TWinSTPIVA w;
  Open(w, "2011", 3);
  w.CODATT->SetValue("00001");
  // Choosing the activity brings in the last page, document and series of section A from PROGSEZ,
  // and makes OKBOLL available.
  w.CODATTChangeValue();
  EXPECT_EQ(w.ULTPAG->Value(), "120");
  EXPECT_EQ(w.ULTPROT->Value(), "7");
  EXPECT_EQ(w.ULTSERIE->Value(), "B");
  EXPECT_TRUE(w.OKBOLL->isEnabled());
  // With OKBOLL on, the pages continue the register's numbering and the register's counter is
  // moved on after the print.
  w.OKBOLL->SetValue(-1);
  w.OKAUTO->SetValue(false);
  w.OKAUTOChangeValue();
  w.OKACQ->SetValue(true);
  w.OKLIQ->SetValue(true);
  w.OKVERS->SetValue(true);  // starts its own page: three pages in all
  w.OKUTICRE->SetValue(true);
  // A long enough print for a second page.
  for (int i = 0; i < 3; ++i) w.OKLIQATT->SetValue(true);
  const QString pdf = folder.filePath("calce.pdf");
  Shot(w, "stpiva_window.png");
  EXPECT_TRUE(w.RunPrint(true, pdf)) << Errors().toStdString();
  Keep(pdf, "calce.pdf");
  const QStringList pages = test::PdfPageTexts(pdf);
  ASSERT_GE(pages.size(), 2);
  // The page count ties the checks together: three pages would be numbered 121 to 123 and leave
  // the counter at 123, both in the table and in the window.
  EXPECT_EQ(w.PagesPrinted, pages.size());
  EXPECT_TRUE(test::PdfHas(pages[0], "Pagina: 121"));
  EXPECT_TRUE(test::PdfHas(pages.last(), QString("Pagina: %1").arg(120 + pages.size())));
  EXPECT_EQ(Value("SELECT STPNRPAG FROM PROGSEZ WHERE CODATT='00001' AND TIPOREG='2' AND SEZ='A'").toInt(),
            120 + pages.size());
  EXPECT_EQ(w.ULTPAG->Value(), QString::number(120 + pages.size()));
  // The company part follows under its own subtitle; payments on a new page.
  const QStringList lines = Lines(w.STAMPA);
  // Entries beginning with @ are instructions to the print kept among the lines: one changes the
  // subtitle, the other starts a page.
  EXPECT_TRUE(lines.contains("@SUBTITLE2=R I E P I L O G O"));
  EXPECT_TRUE(lines.contains("@NEWPAGE"));
  EXPECT_TRUE(lines.contains("P R O S P E T T O   V E R S A M E N T I"));
  EXPECT_TRUE(lines.contains("P R O S P E T T O   U T I L I Z Z O   I N   C O M P E N S A Z I O N E"));
}

// The window showed the register's last page 120; another workstation then
// printed three pages of the register: the summaries run on after them.
TEST_F(VatSummariesPrint, AtTheFootOfARegisterPrintedMeanwhileElsewhereThePagesRunOnAfterIt) {
  TWinSTPIVA w;
  Open(w, "2011", 3);
  w.CODATT->SetValue("00001");
  w.CODATTChangeValue();
  EXPECT_EQ(w.ULTPAG->Value(), "120");
  w.OKBOLL->SetValue(-1);
  // The window is not told of this change and has already shown 120. The print has to read the
  // counter again: continuing from the value shown would number its first page 121, a number
  // already used by the other workstation.
  Exec("UPDATE PROGSEZ SET STPNRPAG = 123, STPNRDOC = 9 WHERE CODATT = '00001' AND TIPOREG = '2' AND SEZ = 'A'");
  const QString pdf = folder.filePath("calce-dopo.pdf");
  EXPECT_TRUE(w.RunPrint(true, pdf)) << Errors().toStdString();
  const QStringList pages = test::PdfPageTexts(pdf);
  ASSERT_GE(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "Pagina: 124"));
  // The counter grows from 123, not from the 120 on the window; one page printed would leave 124.
  EXPECT_EQ(Value("SELECT STPNRPAG FROM PROGSEZ WHERE CODATT='00001' AND TIPOREG='2' AND SEZ='A'").toInt(),
            123 + pages.size());
}

// The summaries printed at the foot of the register while the print
// options wait for the operator and another workstation posts a purchase of
// March: the pages show March without it, so the register's counter stays
// and the operator is told to print again; printed again, the counter
// moves.
TEST_F(VatSummariesPrint, AtTheFootOfTheRegisterAPurchasePostedMeanwhileLeavesTheCounter) {
  // The other station needs accounts to post its purchase on, so they are prepared before it
  // starts.
  test::BookAccounts accounts;
  ASSERT_TRUE(test::SeedBookAccounts(Db(), 10, 10, &accounts));
  // March's documents stand under ids the generator the station draws from
  // has not given yet.
  Exec("UPDATE MOVIVA SET IDDOC = IDDOC + 1000");
  // Rows and headers move by the same amount, or the rows would lose their documents.
  Exec("UPDATE RIGIVA SET IDDOC = IDDOC + 1000");
  TWinSTPIVA w;
  Open(w, "2011", 3);
  w.CODATT->SetValue("00001");
  w.CODATTChangeValue();
  w.OKBOLL->SetValue(-1);
  QTemporaryDir stationFolder;
  ASSERT_TRUE(stationFolder.isValid());
  // The station is started now but posts only when told, which lets the test choose the exact
  // moment. Ready() is checked first, so that a station that failed to start is not taken for a
  // print that noticed nothing.
  test::OtherStation other(CRV_ENTRY_STATION_PATH, Db().FileName(), "post", QDate(2011, 3, 15), stationFolder,
                           test::OtherStation::WhenTold);
  ASSERT_TRUE(other.Ready()) << other.Errors().toStdString();
  // Called where the print options would wait for the operator. It has the purchase posted and
  // then answers true, as a confirmation would, so the data change while the print is under way.
  w.OptionsRunner = [&other] {
    other.Go();
    return true;
  };
  // Only the PDF output is left on, so the print needs neither a preview nor a dot matrix printer.
  // The fixture restores the options afterwards.
  PrintOptions().Pdf = true;
  PrintOptions().Preview = PrintOptions().DotMatrix = false;
  // This folder is not among the values the fixture saves, so the test keeps it and puts it back
  // after the second print.
  const QString keptFolder = OperatorConfigFolder;
  OperatorConfigFolder = folder.path();
  RecordingLauncher launcher;
  EXPECT_FALSE(w.RunPrint(false, QString()));
  // The refusal proves something only if the purchase was really posted, hence this check before
  // those on the message and the counter.
  ASSERT_TRUE(other.Done()) << other.Errors().toStdString();
  EXPECT_TRUE(boxes.errors.contains(PrintChangedMeanwhile().Message())) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT STPNRPAG FROM PROGSEZ WHERE CODATT='00001' AND TIPOREG='2' AND SEZ='A'").toInt(), 120);

  boxes.errors.clear();
  // This time the options are confirmed and nothing is posted meanwhile. The purchase is already
  // there when the print starts, so the print succeeds and the counter moves by its pages.
  w.OptionsRunner = [] { return true; };
  EXPECT_TRUE(w.RunPrint(false, QString())) << Errors().toStdString();
  OperatorConfigFolder = keptFolder;
  EXPECT_FALSE(boxes.errors.contains(PrintChangedMeanwhile().Message()));
  EXPECT_EQ(Value("SELECT STPNRPAG FROM PROGSEZ WHERE CODATT='00001' AND TIPOREG='2' AND SEZ='A'").toInt(),
            120 + w.PagesPrinted);
}

// With no summary chosen the refusal has to come before a file is made: the operator gets one
// message, no PDF appears and the page count stays 0.
TEST_F(VatSummariesPrint, NothingChosenIsToldAndNothingPrints) {
  TWinSTPIVA w;
  Open(w, "2011", 3);
  const QString pdf = folder.filePath("vuoto.pdf");
  EXPECT_FALSE(w.RunPrint(true, pdf));
  EXPECT_EQ(boxes.errors, QStringList{"Non ci dati da stampare"});
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(w.PagesPrinted, 0);
}

TEST_F(VatSummariesPrint, ArchiveCopyContinuesTheLastPeriodAndRecordsItsPages) {
  // January on pages 1-4, nothing for February.
  Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALSTR) VALUES ('2011', 'PROSPIVA_01', 'A', '@PAGEINFO;4;1;4')");
  TWinSTPIVA w;
  w.PrepareForm();
  // The window is prepared but never shown, as an unattended print requires. February has no
  // record, so the numbering goes back to January's last page, 4, and March starts at 5.
  ASSERT_TRUE(w.AutoPrintPdf(9, "2011", 3, false)) << Errors().toStdString();
  const QString file = CompanyFolder + "/REG-2011/PROSPIVA_03.PDF";
  ASSERT_TRUE(QFile::exists(file));
  Keep(file, "PROSPIVA_03.PDF");
  const QStringList pages = test::PdfPageTexts(file);
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(test::PdfHas(pages[0], "Pagina: 5"));
  EXPECT_TRUE(test::PdfHas(pages[0], "P R O S P E T T O   I V A   F A T T U R E   E M E S S E"));
  EXPECT_TRUE(test::PdfHas(pages.join("\n"), "C A L C O L O   I V A   D A   V E R S A R E"));
  // A copy of two pages would be recorded as "@PAGEINFO;2;5;6": the count, then the first and the
  // last page number.
  EXPECT_EQ(FlagText("PROSPIVA_03"), QString("@PAGEINFO;%1;5;%2").arg(pages.size()).arg(4 + pages.size()));
  QPdfDocument doc;
  ASSERT_EQ(doc.load(file), QPdfDocument::Error::None);
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(), "Prospetti e liquidazione iva");
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Author).toString(), "Mario Rossi");
  // The blank before "Stampa:" belongs to the expected subject.
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Subject).toString(), " Stampa: Prospetti e liquidazione iva");
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Keywords).toString(),
            "01234567890,ROSSI SRL,Prospetti e liquidazione iva");
  // The operator's print options are untouched.
  EXPECT_EQ(PrintOptions().Pdf, savedOptions.Pdf);
  EXPECT_EQ(PrintOptions().Preview, savedOptions.Preview);
}

// Period 18 is the whole year. In a quarterly year it continues from the record ending in 4T,
// whose last page is 34, so the annual copy starts at 35; with three pages it would be recorded as
// "@PAGEINFO;3;35;37".
TEST_F(VatSummariesPrint, AnnualArchiveOfAQuarterlyYearFollowsTheFourthQuarterWithPaymentsAndCreditUse) {
  Quarterly();
  Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALSTR) VALUES ('2011', 'PROSPIVA_4T', 'A', '@PAGEINFO;5;30;34')");
  BookletRunning = true;
  TWinSTPIVA w;
  w.PrepareForm();
  ASSERT_TRUE(w.AutoPrintPdf(9, "2011", 18, false)) << Errors().toStdString();
  const QStringList pages = test::PdfPageTexts(CompanyFolder + "/REG-2011/PROSPIVA_ANN.PDF");
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(test::PdfHas(pages[0], "Pagina: 35"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Periodo: Annuale/2011"));
  const QString all = pages.join("\n");
  EXPECT_TRUE(test::PdfHas(all, "P R O S P E T T O   V E R S A M E N T I"));
  EXPECT_TRUE(test::PdfHas(all, "P R O S P E T T O   U T I L I Z Z O   I N   C O M P E N S A Z I O N E"));
  EXPECT_EQ(FlagText("PROSPIVA_ANN"), QString("@PAGEINFO;%1;35;%2").arg(pages.size()).arg(34 + pages.size()));
}

// A period must suit both the kind of print and the year's settlement: month 3 is accepted for
// kind 9 in a monthly year, but refused for kind 8 or once the year is quarterly.
TEST_F(VatSummariesPrint, PeriodsThatDoNotFitAreRefusedAndNothingIsRecorded) {
  struct Case {
    int kind, period;
    bool quarterly;
  } cases[] = {{9, 14, false}, {9, 17, false}, {9, 0, false}, {8, 3, false}, {9, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.period << " " << c.quarterly);
    // Nothing turns the year back to monthly inside the loop, so the quarterly case has to stay
    // the last one.
    if (c.quarterly) Quarterly();
    TWinSTPIVA w;
    w.PrepareForm();
    EXPECT_FALSE(w.AutoPrintPdf(c.kind, "2011", c.period, false));
  }
  EXPECT_EQ(Count("FLAGVALUE", "FLAGNAME LIKE 'PROSPIVA%'"), 0);
  // The archive folder may be missing or may exist empty; a file in it would mean that a refused
  // period was written after all.
  EXPECT_FALSE(QDir(CompanyFolder + "/REG-2011").exists() &&
               !QDir(CompanyFolder + "/REG-2011").entryList(QDir::Files).isEmpty());
}

TEST_F(VatSummariesPrint, AFailedArchiveWriteIsNoSuccessAndRecordsNoPages) {
  // The archive folder cannot be made: a file stands in its way.
  QFile blocker(CompanyFolder + "/REG-2011");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A record from an earlier print is already there. The failed write must leave it word for word,
  // because the next period takes its first page number from it.
  Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALSTR) VALUES ('2011', 'PROSPIVA_03', 'A', '@PAGEINFO;2;5;6')");
  TWinSTPIVA w;
  w.PrepareForm();
  EXPECT_FALSE(w.AutoPrintPdf(9, "2011", 3, false));
  EXPECT_FALSE(boxes.errors.isEmpty());
  EXPECT_EQ(FlagText("PROSPIVA_03"), "@PAGEINFO;2;5;6");
}

TEST_F(VatSummariesPrint, AnExistingArchiveCopyIsReplacedUnderItsOwnName) {
  // The name differs from the archive's usual PROSPIVA_03.PDF only in upper and lower case. Where
  // the file system tells the two apart, a careless write would leave two copies side by side, so
  // the folder is expected to hold this one name.
  const QString old = CompanyFolder + "/REG-2011/prospiva_03.pdf";
  QDir().mkpath(CompanyFolder + "/REG-2011");
  QFile f(old);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old copy");
  f.close();
  TWinSTPIVA w;
  w.PrepareForm();
  ASSERT_TRUE(w.AutoPrintPdf(9, "2011", 3, false)) << Errors().toStdString();
  EXPECT_EQ(QDir(CompanyFolder + "/REG-2011").entryList(QDir::Files), QStringList{"prospiva_03.pdf"});
  // The old content was no PDF, so page texts read from the file show that it has been replaced.
  EXPECT_FALSE(test::PdfPageTexts(old).isEmpty());
}

// ---- the settlement window's buttons

class SettlementWindowPrints : public VatSummariesPrint {
 protected:
  struct Printed {
    QString title;
    QStringList lines;
  };
  // Takes the place of grid printing: each request is kept with its title and the first two fields
  // of every row, joined by "|". It answers true, as for a print carried out. The handler holds
  // the fixture's pointer, and TearDown removes it before the fixture goes.
  void RecordPrints() {
    SetGridPrintHandler([this](TDBGrid& grid, const QString& title) {
      Printed p{title, {}};
      TDataSet& data = *grid.DataSet();
      for (data.First(); !data.Eof(); data.Next()) p.lines << data.Fields(0)->AsString() + "|" + data.Fields(1)->AsString();
      printed.push_back(p);
      return true;
    });
  }
  std::vector<Printed> printed;
};

TEST_F(SettlementWindowPrints, PrintAndExportTakeTheListOfThePageShownAndNothingWhileHidden) {
  RecordPrints();
  TWinDlgCalcIva dialog;
  const QString exported = folder.filePath("liquidazione.txt");
  // Answers the export's file question without a dialog, giving the first filter and a file in the
  // temporary folder.
  dialog.ExportChooser = [&](const QString&, int* filter) {
    *filter = 1;
    return exported;
  };
  // Starts at -1 so that steps that never ran are not mistaken for a window that printed nothing.
  int hiddenPrints = -1;
  QTimer::singleShot(0, [&] {
    Settle();
    dialog.BPRINTClick();
    dialog.BEXPORTClick();
    hiddenPrints = int(printed.size());
    // Until the settlement is shown, print and export have no list to take. From here on, the page
    // in front decides which list they use.
    dialog.ShowSettlement();
    dialog.PageControl->setCurrentWidget(dialog.pagLIQ);
    dialog.BPRINTClick();
    dialog.BEXPORTClick();
    dialog.PageControl->setCurrentWidget(dialog.pagVERS);
    dialog.BPRINTClick();
    dialog.close();
  });
  dialog.Execute("2011", 3, false);
  EXPECT_EQ(hiddenPrints, 0);
  EXPECT_FALSE(QFile::exists(folder.filePath("liquidazione.txt")) && hiddenPrints != 0);
  ASSERT_EQ(printed.size(), 2u);
  // The title carries its second line after a carriage return: first the heading, then the month
  // or the year.
  EXPECT_EQ(printed[0].title, "Prospetto riepilogativo liquidazione iva\rMarzo 2011");
  // Field 1 is the text after the "|". Only its first 21 characters are compared, so whatever
  // follows the wording does not matter.
  EXPECT_EQ(printed[0].lines.value(0).section('|', 1, 1).left(21), "-  Iva fatture emesse");
  EXPECT_EQ(printed[1].title, "Prospetto versamenti\rAnno: 2011");
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(file.readAll()).contains("IVA A DEBITO"));
}

TEST_F(SettlementWindowPrints, SummariesOpenOnTheWindowAndItShowsItsOwnSelectionAfterwards) {
  TWinDlgCalcIva dialog;
  QString year, activityDescription, mesereg;
  bool yearReadOnly = false, okliq = false, reused = false;
  int pages = 0;
  QTimer::singleShot(0, [&] {
    Settle();
    dialog.ShowSettlement();
    // BSTPIVAClick does not return while the summaries window is open, so this second timer is set
    // before the click and fires inside that window. Closing it lets the click return, and the
    // settlement window then closes in its turn.
    QTimer::singleShot(0, [&] {
      // The summaries window is looked up as a child of the settlement window, which is the owner
      // it must have been opened with.
      auto* print = dialog.findChild<TWinSTPIVA*>();
      ASSERT_NE(print, nullptr);
      Settle();
      reused = print->SettlementWindowReused;
      year = print->ANNOREG->Value();
      yearReadOnly = print->ANNOREG->isReadOnly();
      mesereg = print->MESEREG->currentText();
      okliq = print->OKLIQ->Value();
      activityDescription = print->CODATT_DES->Value();
      // One activity's summaries: the window computes another selection.
      print->CODATT->SetValue("00001");
      print->OKAUTO->SetValue(true);
      print->OKAUTOChangeValue();
      print->OKLIQ->SetValue(false);
      print->RunPrint(true, folder.filePath("da_finestra.pdf"));
      pages = print->PagesPrinted;
      print->close();
    });
    dialog.BSTPIVAClick();
    dialog.close();
  });
  dialog.Execute("2011", 3, false);
  EXPECT_TRUE(reused);
  EXPECT_EQ(year, "2011");
  EXPECT_TRUE(yearReadOnly);
  EXPECT_EQ(mesereg, "Marzo");
  EXPECT_TRUE(okliq);
  EXPECT_EQ(activityDescription, kAllActivitiesDescription);
  EXPECT_GT(pages, 0);
  // Back on the company's March after the print computed one activity.
  EXPECT_FALSE(dialog.Run()->RecomputeAfterPrint);
  EXPECT_TRUE(dialog.Run()->AllActivities);
  EXPECT_EQ(dialog.Run()->RunPeriod, 3);
  EXPECT_TRUE(dialog.ResultsShown);
}

// Checks the colouring on its own, without window or database: the function is given a field, a
// row and a look to fill in.
TEST(SettlementListColours, RowsAreColouredByKindAndValue) {
  TMemDataSet info;
  // The rows below list their values in this order, so a field added or moved here shifts every
  // case.
  info.FieldsDefinition.Add("TIPOREG", ftString, 25);
  info.FieldsDefinition.Add("IMPDET", ftCurrency, 0);
  info.FieldsDefinition.Add("PERCIVA", ftFloat, 0);
  info.FieldsDefinition.Add("DESIVA", ftString, 10);
  info.FieldsDefinition.Add("TIPORIGA", ftString, 1);
  info.Open();
  // Rows of type T get black on light grey, with the amount in bold. A negative amount turns red,
  // though not on a row of type S, and a rate turns blue. A T row with a register name is white on
  // a darker ground. QColor() means that the colour is left unset.
  struct Case {
    const char* field;
    TRecordBuffer row;
    QColor color, background;
    bool bold;
  } cases[] = {
      {"DESIVA", {"", 5.0, 20.0, "IVA", "T"}, Qt::black, QColor(0xEE, 0xEE, 0xEE), false},
      {"IMPDET", {"", 5.0, 20.0, "IVA", "T"}, Qt::black, QColor(0xEE, 0xEE, 0xEE), true},
      {"IMPDET", {"", -5.0, 20.0, "IVA", ""}, QColor(255, 0, 0), QColor(), false},
      {"IMPDET", {"", -5.0, 20.0, "IVA", "S"}, QColor(), QColor(), false},
      {"PERCIVA", {"", 5.0, 20.0, "IVA", ""}, QColor(0, 0, 255), QColor(), false},
      {"TIPOREG", {"Acquisti", 5.0, 20.0, "IVA", "T"}, Qt::white, QColor(0x8F, 0xA7, 0xB1), true},
      {"TIPOREG", {"", 5.0, 20.0, "IVA", ""}, QColor(), QColor(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A new look for each case, because colours left from the previous one would hide a cell that
    // the function does not touch.
    TDBGrid::TCellLook look;
    TWinDlgCalcIva::ControlColorRowListe(*info.FieldByName(c.field), c.row, look);
    EXPECT_EQ(look.color, c.color);
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.font.bold(), c.bold);
  }
}

}  // namespace
}  // namespace crv
