// The booklet window: which prints and periods can be chosen, the period
// boxes running from the start of the year, and a generation through the
// registers' own archive prints.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <tuple>

#include "books/company_values.h"
#include "framework/statusgrid_widget.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/print_options.h"
#include "printing/windows/booklet_window.h"
#include "report_window_fixture.h"

namespace crv {
namespace {

// Gives the tests a company with one purchase document in January and one in February 2011, and
// puts back the global company, operator and print option values that it changes.
class BookletWindowTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    // The globals are copied before the first ASSERT can leave SetUp. TearDown runs even after a
    // failed SetUp, so it needs these copies to hold the earlier values.
    saved = {CompanyFolder, OperatorName};
    savedOptions = PrintOptions();
    CompanyFolder = dir.filePath("QV-0001");
    QDir().mkpath(CompanyFolder);
    OperatorName = "Mario Rossi";
    TMAdoConnection& db = data->DBDitta;
    ASSERT_TRUE(db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%')"));
    ASSERT_TRUE(db.Execute("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, TIPOOPE, IVASOSP) VALUES "
                           "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 1, 1)"));
    // i = 1 gives document 1001, dated 2011-01-10 with protocol 1; i = 2 gives 1002, dated
    // 2011-02-10 with protocol 2. Both start with OKBOLL 0, which the last test counts on.
    for (int i = 1; i <= 2; ++i) {
      ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, NRPROT, CODCAU, "
                             "SEGNOOPE, NRDOC, TOTFATT, OKBOLL, NRPAGUNI) VALUES (?, '1', '00001', 'A', '2011', ?, ?, "
                             "'FA', 1, ?, 120, 0, 0)",
                             {1000 + i, QString("2011-0%1-10").arg(i), i, QString::number(i)}));
      // The same 1000 + i ties the row to its document. 100 taxable plus 20 of tax matches the 120
      // stored in TOTFATT.
      ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA, IMP, IVA, DET) VALUES (?, 1, '20', 100, 20, 100)",
                             {1000 + i}));
    }
  }
  void TearDown() override {
    // The hook is static and outlives the window. One test stores a lambda holding a reference to
    // a local string, so it must be cleared before another test could call it.
    TWinDLGAUTOSTP::OpenViewer = nullptr;
    PrintOptions() = savedOptions;
    // The order of the names must match the one used when saving in SetUp, since the tuple is
    // assigned by position.
    std::tie(CompanyFolder, OperatorName) = saved;
    ReportWindowTest::TearDown();
  }
  // The year is set explicitly because the documents are dated 2011; the window's state would
  // otherwise depend on something other than the test data.
  void Show(TWinDLGAUTOSTP& w) {
    Open(w);
    w.SetYearButtons(2011);
  }
  std::tuple<QString, QString> saved;
  TPrintOptions savedOptions;
};

TEST_F(BookletWindowTest, OnlyRegistersWithDocumentsCanBeChosen) {
  TWinDLGAUTOSTP w;
  Show(w);
  EXPECT_TRUE(w.STPACQ->isEnabled());
  EXPECT_TRUE(w.BROGLACQ->isEnabled());
  EXPECT_FALSE(w.STPVEN->isEnabled());
  EXPECT_FALSE(w.BROGLVEN->isEnabled());
  EXPECT_FALSE(w.STPRIEP->isEnabled());  // no summary register kept
  EXPECT_TRUE(w.STPPROSP->isEnabled());
  // The document of 10 February marks month 2; month 3 has no document and stays unmarked.
  EXPECT_EQ(w.TestRegistrazioni->Items().Item(1)->GetMonthMark(1, 2), kMarkDef);
  EXPECT_EQ(w.TestRegistrazioni->Items().Item(1)->GetMonthMark(1, 3), kMarkNone);
  // Choosing all ticks the purchase register and the summary, but passes over the sales register,
  // whose box is disabled for want of documents.
  w.OKALLClick(true);
  EXPECT_TRUE(w.STPACQ->isChecked());
  EXPECT_TRUE(w.STPPROSP->isChecked());
  EXPECT_FALSE(w.STPVEN->isChecked());
  EXPECT_FALSE(w.BROGLACQ->isChecked());  // the drafts are chosen one by one
}

TEST_F(BookletWindowTest, ChosenPeriodsRunFromTheStartOfTheYear) {
  TWinDLGAUTOSTP w;
  Show(w);
  // Boxes count from 0 and periods from 1, so box 5 is period 6. The test sets the box itself and
  // then calls SelectPeriodo, which brings the other boxes into line.
  w.PeriodBoxes[5]->setChecked(true);
  w.SelectPeriodo(6, true);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(w.PeriodBoxes[i]->isChecked()) << i;
  EXPECT_FALSE(w.PeriodBoxes[6]->isChecked());
  // Clearing period 3 clears everything after it, boxes 3 to 12, while period 2 keeps its tick:
  // the selection stays an unbroken run from the first period.
  w.PeriodBoxes[2]->setChecked(false);
  w.SelectPeriodo(3, false);
  for (int i = 3; i < 13; ++i) EXPECT_FALSE(w.PeriodBoxes[i]->isChecked()) << i;
  EXPECT_TRUE(w.PeriodBoxes[1]->isChecked());
}

TEST_F(BookletWindowTest, AQuarterlyYearShowsQuartersAndProducesThem) {
  ASSERT_TRUE(data->DBDitta.Execute("UPDATE PARACON SET TIPOIVAFISC = 1, TIPOIVASUCC = 1"));
  // The changed row has to be reloaded before the window is built, so that the window opens on
  // quarterly settings.
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDLGAUTOSTP w;
  Show(w);
  EXPECT_TRUE(w.OKTRIMESTRALE->isChecked());
  // A quarter is shown by the box of its last month: box 2, period 3, is visible while box 0,
  // period 1, is hidden.
  EXPECT_TRUE(w.PeriodBoxes[0]->isHidden());
  EXPECT_FALSE(w.PeriodBoxes[2]->isHidden());
  w.PeriodBoxes[5]->setChecked(true);
  w.SelectPeriodo(6, true);
  EXPECT_TRUE(w.PeriodBoxes[2]->isChecked());
  EXPECT_FALSE(w.PeriodBoxes[0]->isChecked());
  w.STPACQ->setChecked(true);
  std::vector<std::pair<int, int>> calls;
  // Stands in for the real print and records (period, kind), the reverse of the order in which the
  // arguments arrive. Returning true lets the generation go on to the next period.
  w.AutoPrint = [&](int kind, const QString&, int period) {
    calls.emplace_back(period, kind);
    return true;
  };
  ASSERT_TRUE(w.Generate());
  // The two chosen quarters arrive as periods 13 and 14, in that order, not as months 3 and 6.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{13, 1}, {14, 1}}));
  // Each quarter produced marks its three months, so two quarters fill months 1 to 6 and leave 7
  // empty.
  for (int m = 1; m <= 6; ++m)
    EXPECT_EQ(w.TestStampe->Items().Item(2)->GetMonthMark(1, m), kMarkDef) << m;
  EXPECT_EQ(w.TestStampe->Items().Item(2)->GetMonthMark(1, 7), kMarkNone);
}

TEST_F(BookletWindowTest, NothingChosenIsRefusedWithItsMessage) {
  TWinDLGAUTOSTP w;
  Show(w);
  // A register without any period is not enough to start a generation.
  w.STPACQ->setChecked(true);
  EXPECT_FALSE(w.Generate());
  EXPECT_EQ(boxes.errors.value(0), "Selezionare i registri e/o i periodi da includere nel fascicolo");
}

TEST_F(BookletWindowTest, AGenerationFilesTheRegisterPeriodByPeriodAndOpensTheViewer) {
  TWinDLGAUTOSTP w;
  Show(w);
  QString viewed;
  TWinDLGAUTOSTP::OpenViewer = [&](const QString& year) { viewed = year; };
  w.STPACQ->setChecked(true);
  // Choosing period 2 brings in period 1 as well, which is why a January file exists to be read
  // below.
  w.PeriodBoxes[1]->setChecked(true);
  w.SelectPeriodo(2, true);
  ASSERT_TRUE(w.Generate()) << boxes.errors.join(" | ").toStdString();
  if (const QString shots = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !shots.isEmpty())
    w.grab().save(QDir(shots).filePath("booklet_window.png"));
  EXPECT_EQ(viewed, "2011");
  const QString folder = CompanyFolder + "/REG-2011/";
  const QStringList february = test::PdfPageTexts(folder + IAutoStp::GetPdfFileName(1, 2, "00001", "A"));
  ASSERT_FALSE(february.isEmpty());
  const int january = test::PdfPageTexts(folder + IAutoStp::GetPdfFileName(1, 1, "00001", "A")).size();
  // Without this check a missing January file would count as 0 pages and the test would look for
  // page 1 in February.
  ASSERT_GT(january, 0);
  // Page numbers run on through the year: if January takes 1 page, February opens with "Pagina:
  // 2/2011".
  EXPECT_TRUE(test::PdfHas(february[0], QString("Pagina: %1/2011").arg(january + 1))) << february[0].toStdString();
  CompanyContext company = CurrentCompanyContext();
  EXPECT_EQ(IAutoStp::ReadPrintStatus(company, "2011", 1, 2), kPrintProduced);
  // Never a book print.
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM MOVIVA WHERE OKBOLL = -1").toInt(), 0);
}

}  // namespace
}  // namespace crv
