// Archive names, page information and the page numbering that runs on from
// one period's print to the next, on a company database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "books/company_values.h"
#include "common/run_values.h"
#include "ledger/engine/period_marks.h"
#include "printing/engine/print_archive.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

// The kind picks the prefix of the key and the period its suffix: months as two digits, 13 to 16
// as quarters, 17 as ACC and 18 as ANN. Period 14 is the second quarter (14 - 12 = 2), hence
// PROSPIVA_2T. For the registers, activity and section are appended in that order. A kind or
// period out of range gives an empty key.
TEST(PrintArchiveNames, PrintKeysAndFileNames) {
  struct Case {
    int kind, period;
    const char *first, *second, *key;
  };
  const Case cases[] = {
      {9, 14, "", "", "PROSPIVA_2T"},
      {9, 1, "", "", "PROSPIVA_01"},
      {9, 18, "", "", "PROSPIVA_ANN"},
      {9, 17, "", "", "PROSPIVA_ACC"},
      {8, 12, "", "", "RIEPIVA_12"},
      {1, 3, "01", "1", "ACQ_03_01_1"},
      {1, 3, "01", "", "ACQ_03_01"},
      {1, 3, "", "1", "ACQ_03"},  // a section without an activity is ignored
      {12, 16, "", "", "GIOCON_4T"},
      {9, 0, "", "", ""},
      {9, 19, "", "", ""},
      {13, 1, "", "", ""},
      {0, 1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.period << " " << c.first << " " << c.second);
    EXPECT_EQ(IAutoStp::GetPrintKey(c.kind, c.period, c.first, c.second), QString(c.key));
    // An empty key must give an empty file name, not a bare ".PDF".
    EXPECT_EQ(IAutoStp::GetPdfFileName(c.kind, c.period, c.first, c.second),
              QString(c.key).isEmpty() ? QString() : QString(c.key) + ".PDF");
  }
  EXPECT_EQ(IAutoStp::GetPdfFileName(8, 18), "RIEPIVA_ANN.PDF");
}

TEST(PrintArchiveNames, TitlesCodesAndPeriodNames) {
  EXPECT_EQ(IAutoStp::GetRegisterTitle(9), "Prospetti e liquidazione iva");
  EXPECT_EQ(IAutoStp::GetRegisterTitle(12), "Giornale di contabilità");
  EXPECT_EQ(IAutoStp::GetRegisterCode(7), "UNIART39");
  EXPECT_EQ(IAutoStp::GetRegisterCode(11), "PROSEMP_END");
  // Values on both sides of the range 1 to 12, plus a negative one: each gives an empty text.
  for (int kind : {0, 13, -1}) {
    EXPECT_TRUE(IAutoStp::GetRegisterTitle(kind).isEmpty()) << kind;
    EXPECT_TRUE(IAutoStp::GetRegisterCode(kind).isEmpty()) << kind;
  }
  EXPECT_EQ(IAutoStp::GetPeriodName(1), "Gennaio");
  EXPECT_EQ(IAutoStp::GetPeriodName(12), "Dicembre");
  EXPECT_EQ(IAutoStp::GetPeriodName(13), "1° Trim.");
  EXPECT_EQ(IAutoStp::GetPeriodName(16), "4° Trim.");
  EXPECT_EQ(IAutoStp::GetPeriodName(17), "Acconto");
  EXPECT_EQ(IAutoStp::GetPeriodName(18), "Annuale");
  EXPECT_TRUE(IAutoStp::GetPeriodName(0).isEmpty());
  EXPECT_TRUE(IAutoStp::GetPeriodName(19).isEmpty());
  EXPECT_EQ(IAutoStp::PrintStatusName(2, 4), "STP.VEN.04");
  // Status names carry the period as its plain number, so the first quarter is 13 here and not 1T
  // as in the archive keys. For kind 9 the next period, 14, already has no status name.
  EXPECT_EQ(IAutoStp::PrintStatusName(9, 13), "STP.PROSPIVA.13");
  EXPECT_TRUE(IAutoStp::PrintStatusName(9, 14).isEmpty());
  EXPECT_TRUE(IAutoStp::PrintStatusName(0, 1).isEmpty());
}

TEST(PrintArchiveNames, PageInformationText) {
  struct Case {
    const char* text;
    bool found;
    int pages, first, last;
  };
  // The marker is matched in its exact case, with spaces around it ignored. Once it is found, a
  // field that is absent or not a number reads as 0 and the others keep their place: "4 ;x;16"
  // gives 4, 0 and 16.
  const Case cases[] = {
      {"@PAGEINFO;4;13;16", true, 4, 13, 16},
      {"@pageinfo;4;13;16", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"PAGEINFO;4;13;16", false, 0, 0, 0},
      {"@PAGEINFO", true, 0, 0, 0},
      {"@PAGEINFO; 4 ;x;16", true, 4, 0, 16},
      {" @PAGEINFO ;2;-1;3", true, 2, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TRecPageInfo info = IAutoStp::ParsePageInfo(c.text);
    EXPECT_EQ(info.Found, c.found);
    EXPECT_EQ(info.Pages, c.pages);
    EXPECT_EQ(info.FirstPage, c.first);
    EXPECT_EQ(info.LastPage, c.last);
  }
  TRecPageInfo info;
  info.Pages = 2;
  info.FirstPage = 1;
  info.LastPage = 2;
  EXPECT_EQ(IAutoStp::FormatPageInfo(info), "@PAGEINFO;2;1;2");
  // A negative first page must survive being written and parsed again, sign included.
  info.FirstPage = -3;
  const TRecPageInfo back = IAutoStp::ParsePageInfo(IAutoStp::FormatPageInfo(info));
  EXPECT_TRUE(back.Found);
  EXPECT_EQ(back.FirstPage, -3);
}

// Runs each test on a company database of its own and a temporary folder. CompanyFolder and
// OperatorConfigFolder are globals that outlive the test, so they are saved in SetUp and put back
// in TearDown; otherwise later tests would work on a folder already deleted.
class PageContinuityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    ASSERT_TRUE(folder.isValid());
    savedFolder = CompanyFolder;
    savedOperatorFolder = OperatorConfigFolder;
    CompanyFolder = folder.filePath("QV-0001");
    OperatorConfigFolder = folder.filePath("config/userSYS");
    // Only the company folder is made here; the operator's is left to the code under test.
    QDir().mkpath(CompanyFolder);
  }
  void TearDown() override {
    CompanyFolder = savedFolder;
    OperatorConfigFolder = savedOperatorFolder;
  }

  CompanyContext& Ctx() { return company.Context(); }
  static TAutoPrint Print(int kind, int period, const QString& activity = {}, const QString& section = {}) {
    return TAutoPrint{kind, "2011", period, activity, section};
  }
  // The start is the last page already used, not the first to print: start 4 with 3 pages records
  // pages 5 to 7.
  void Store(const TAutoPrint& print, int start, int pages) {
    const Outcome stored = IAutoStp::StorePageInfo(Ctx(), print, start, pages);
    ASSERT_TRUE(stored) << stored.Message().toStdString();
  }
  // Gives an empty list when the flag has no row, which lets a test tell an absent row from one
  // with empty values.
  QVariantList Row(const QString& name) {
    QList<QVariantList> rows;
    company.Db().Select("SELECT TIPO, VALNUM, VALSTR, CODOP FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = ?",
                        {name}, &rows);
    return rows.value(0);
  }

  test::CompanyContextFixture company;
  QTemporaryDir folder;
  QString savedFolder, savedOperatorFolder;
};

TEST_F(PageContinuityTest, MonthContinuesTheLastPrintedMonthAndRecordsItsPages) {
  Store(Print(9, 1), 0, 4);
  EXPECT_EQ(Row("PROSPIVA_01"), (QVariantList{"A", QVariant(), "@PAGEINFO;4;1;4", "SYS"}));

  // February has no row, so the search goes on to January, whose last page is 4.
  const int start = IAutoStp::StartPage(Ctx(), Print(9, 3));  // no February print
  EXPECT_EQ(start, 4);
  Store(Print(9, 3), start, 3);
  const TRecPageInfo march = IAutoStp::ReadPageInfo(Ctx(), Print(9, 3));
  EXPECT_TRUE(march.Found);
  EXPECT_EQ(march.Pages, 3);
  EXPECT_EQ(march.FirstPage, 5);
  EXPECT_EQ(march.LastPage, 7);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 4)), 7);
}

TEST_F(PageContinuityTest, AnEmptyRunIsRecordedSoTheNextLooksFurtherBack) {
  Store(Print(9, 1), 0, 4);
  Store(Print(9, 2), 4, 2);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 3)), 6);
  // The second run replaces February's row with an empty text instead of deleting it. With no
  // pages to read there, March goes back to January and starts from 4 again, no longer from 4 + 2
  // = 6.
  Store(Print(9, 2), 4, 0);  // February printed again with nothing in it
  EXPECT_EQ(Row("PROSPIVA_02").value(2).toString(), "");
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 3)), 4);
}

TEST_F(PageContinuityTest, LookBackStopsAtTheFirstMonthOrQuarter) {
  // Monthly prints of the year exist, and pages of the fourth quarter.
  Store(Print(9, 11), 40, 5);
  // January is the first month, so November's pages, which come later in the year, must not be
  // picked up.
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 1)), 0);
  // November covers pages 41 to 45, and December goes on from the last of them.
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 12)), 45);
  // A quarter never continues a monthly print.
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 13)), 0);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 15)), 0);
  Store(Print(9, 13), 0, 6);
  // The third and second quarters have no pages, so the fourth goes back as far as the first,
  // which ended at 6.
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 16)), 6);
  // Period 0 and the advance have nothing before them.
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 0)), 0);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 17)), 0);
}

// TIPOIVAFISC decides which period the annual print follows: with 0 it is period 12 (50 + 5 = 55),
// with 1 it is period 16 (29 + 5 = 34). Both prints are stored, so a wrong choice shows up as the
// other number.
TEST_F(PageContinuityTest, AnnualPrintContinuesDecemberOrTheFourthQuarterByPeriodicity) {
  Store(Print(9, 12), 50, 5);  // December: 51-55
  Store(Print(9, 16), 29, 5);  // Q4: 30-34
  Ctx().MutableParacon().TIPOIVAFISC = 0;
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 18)), 55);
  Ctx().MutableParacon().TIPOIVAFISC = 1;
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(9, 18)), 34);
}

TEST_F(PageContinuityTest, RegistersContinueOnlyTheirOwnActivityAndSection) {
  Store(Print(1, 1, "00001", "1"), 0, 4);
  Store(Print(1, 1, "00001", "2"), 0, 9);
  Store(Print(1, 1, "00002", "1"), 0, 7);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(1, 2, "00001", "1")), 4);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(1, 2, "00001", "2")), 9);
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(1, 2, "00002", "1")), 7);
  // Same activity and section but another kind: the pages of kind 1 do not count for kind 2.
  EXPECT_EQ(IAutoStp::StartPage(Ctx(), Print(2, 2, "00001", "1")), 0);
}

TEST_F(PageContinuityTest, ProducedStatusIsLoweredByAPostingAndAbsentStaysAbsent) {
  ASSERT_TRUE(IAutoStp::MarkPrintProduced(Ctx(), "2011", 9, 3));
  ASSERT_TRUE(IAutoStp::MarkPrintProduced(Ctx(), "2011", 9, 13));
  EXPECT_EQ(IAutoStp::ReadPrintStatus(Ctx(), "2011", 9, 3), kPrintProduced);
  EXPECT_EQ(Row("STP.PROSPIVA.03").value(0).toString(), "#");

  PeriodMarks marks;
  // A mark on March must lower two statuses, the month's own and that of period 13, the quarter
  // containing it.
  marks.VatCalculation("2011", 3);
  const Outcome lowered = ApplyPeriodMarks(Ctx(), marks);
  ASSERT_TRUE(lowered) << lowered.Message().toStdString();
  EXPECT_EQ(IAutoStp::ReadPrintStatus(Ctx(), "2011", 9, 3), kPrintOutOfDate);
  EXPECT_EQ(IAutoStp::ReadPrintStatus(Ctx(), "2011", 9, 13), kPrintOutOfDate);
  // Lowering only touches statuses already there: April gets no row and still reads as not
  // produced.
  EXPECT_TRUE(Row("STP.PROSPIVA.04").isEmpty());
  EXPECT_EQ(IAutoStp::ReadPrintStatus(Ctx(), "2011", 9, 4), kPrintNotProduced);

  // A status this system never writes is read back as it is.
  company.Db().Execute("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', 'STP.VEN.05', '#', 4)");
  EXPECT_EQ(IAutoStp::ReadPrintStatus(Ctx(), "2011", 2, 5), 4);
}

// Asking for a folder also creates it. The archive file is looked up without regard to case, and a
// file found keeps the name it has on disk.
TEST_F(PageContinuityTest, FoldersAreMadeAndArchiveFilesFoundInAnyCase) {
  const QString year = IAutoStp::GetRegFolder("2011");
  EXPECT_EQ(year, CompanyFolder + "/REG-2011");
  EXPECT_TRUE(QDir(year).exists());
  EXPECT_EQ(IAutoStp::GetTempRegFolder(), OperatorConfigFolder + "/TEMPREG");
  EXPECT_TRUE(QDir(OperatorConfigFolder + "/TEMPREG").exists());

  // With no such file yet, the answer is the path built from the standard name.
  EXPECT_EQ(IAutoStp::GetArchiveFile(Print(9, 3)), year + "/PROSPIVA_03.PDF");
  QFile old(year + "/prospiva_03.pdf");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  EXPECT_EQ(IAutoStp::GetArchiveFile(Print(9, 3)), year + "/prospiva_03.pdf");
  // Period 0 has no print key, so there is no path to give.
  EXPECT_TRUE(IAutoStp::GetArchiveFile(Print(9, 0)).isEmpty());
}

}  // namespace
}  // namespace crv
