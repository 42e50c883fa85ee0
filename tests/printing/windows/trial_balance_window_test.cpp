/*
 * Runs the trial balance window against the company books of the shared fixture and reads the
 * result back from the PDF it writes. Each test starts with the window in input and the whole of
 * 2011 as its period, then changes dates or choices and calls ConfirmNew or enters input again.
 * ConfirmNew returns false in these tests whether or not a PDF was printed, so the outcome is
 * judged by the messages, the file and its text. The company data are written afresh for each
 * test, so entries posted by one do not alter the totals of another.
 */
#include <gtest/gtest.h>

#include "common/clock.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/windows/trial_balance_window.h"
#include "report_window_fixture.h"

namespace crv {
namespace {

class TrialBalanceWindowTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    window = std::make_unique<TWinBILVER>();
    Open(*window);
    // Set explicitly, because the period proposed on entering input depends on today's date.
    window->DAT1->SetValue(QDate(2011, 1, 1));
    window->DAT2->SetValue(QDate(2011, 12, 31));
  }
  void TearDown() override {
    // The window goes first, since the base class then destroys the data control it works on.
    window.reset();
    ReportWindowTest::TearDown();
  }
  std::unique_ptr<TWinBILVER> window;
};

TEST_F(TrialBalanceWindowTest, PrintsTheYearToPdfAndStaysInInput) {
  // Choice 1 leaves the provisional entries out, as the printed heading states.
  window->SELOKPROVV->SetValue(1);
  window->PdfFileName = dir.filePath("bilver.pdf");
  // False although the print succeeds: the window stays in input, ready for another one.
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.questions, QStringList{"Conferma ed esegui la stampa"});
  // The provisional entry is a warning and does not stop the print.
  EXPECT_EQ(boxes.errors, QStringList{"nel periodo è presente una scrittura provvisoria"});
  const QStringList pages = test::PdfPageTexts(dir.filePath("bilver.pdf"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "BILANCIO DI VERIFICA ( esc. nr. 1 mov. provv. )"));
  EXPECT_TRUE(test::PdfHas(pages[0], "dalla data: 01/01/2011 alla data: 31/12/2011"));
  // Without the provisional entry: debit 2.520,00 = credit 2.520,00.
  EXPECT_TRUE(test::PdfHas(pages[0], "Totale generale -> 2.520,00 2.520,00 0,00"));
  EXPECT_TRUE(test::PdfHas(pages[0], "C-00002 ALFA SRL 500,00 500,00 0,00"));
  EXPECT_EQ(window->STAMPA.RecordCount(), 32);
}

// Balances of thousands of billions, as nine of the largest lines a
// document takes make: every amount prints whole, its column as wide as it
// needs.
TEST_F(TrialBalanceWindowTest, TheLargestAmountsPrintWhole) {
  CompanyContext company = CurrentCompanyContext();
  for (int i = 0; i < 9; ++i)
    test::PostEntry(company, QDate(2011, 6, 1), {{"01-01-02", 999999999999.99, 0}, {"70-01-01", 0, 999999999999.99}});
  window->PdfFileName = dir.filePath("grande.pdf");
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.errors, QStringList{"nel periodo è presente una scrittura provvisoria"});
  const QStringList pages = test::PdfPageTexts(dir.filePath("grande.pdf"));
  ASSERT_FALSE(pages.isEmpty());
  const QString all = pages.join('\n');
  EXPECT_TRUE(test::PdfHas(all, "01-01-02 BANCA 9.000.000.000.499,91 50,00 9.000.000.000.449,91")) << all.toStdString();
  EXPECT_TRUE(test::PdfHas(all, "70-01-01 MERCI C/VENDITE 0,00 9.000.000.001.719,91 -9.000.000.001.719,91"));
  // Without the nine postings this total is 2.570,00, that is 50,00 more than the 2.520,00 of the
  // first test: here the provisional entry is counted, as SELOKPROVV stays at 0.
  EXPECT_TRUE(test::PdfHas(all, "Totale generale -> 9.000.000.002.569,91 9.000.000.002.569,91 0,00"));
}

TEST_F(TrialBalanceWindowTest, AnEmptyPeriodIsToldAndNothingPrints) {
  // The books have no entries in 2012, so the period itself is valid but selects nothing.
  window->DAT1->SetValue(QDate(2012, 1, 1));
  window->DAT2->SetValue(QDate(2012, 12, 31));
  window->PdfFileName = dir.filePath("vuoto.pdf");
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.errors, QStringList{"Non ci sono conti movimentati nel periodo scelto"});
  EXPECT_FALSE(QFile::exists(dir.filePath("vuoto.pdf")));
}

// The period proposed on entering input starts on the first day of the
// fiscal year and ends today, or on the year's last day when today lies
// outside it: after a year change made in December, the new year whole.
TEST_F(TrialBalanceWindowTest, TheProposedPeriodLiesInsideTheFiscalYear) {
  const struct {
    QDate today, end;
  } cases[] = {{QDate(2011, 5, 4), QDate(2011, 5, 4)},
               {QDate(2010, 12, 13), QDate(2011, 12, 31)},
               {QDate(2012, 2, 1), QDate(2011, 12, 31)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString("dd/MM/yyyy").toStdString());
    // The clock must be set before input is entered, because the proposed dates are computed
    // there. It lasts for one turn of the loop.
    ScopedClock clock(c.today);
    window->DoInitDisplay();
    EXPECT_EQ(window->DAT1->Date(), QDate(2011, 1, 1));
    EXPECT_EQ(window->DAT2->Date(), c.end);
  }
}

TEST_F(TrialBalanceWindowTest, APeriodEndingBeforeItStartsIsRefused) {
  window->DAT1->SetValue(QDate(2011, 6, 1));
  // One day before the start, the smallest reversal there can be.
  window->DAT2->SetValue(QDate(2011, 5, 31));
  window->PdfFileName = dir.filePath("rovescio.pdf");
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.errors, QStringList{"Intervallo periodo errato"});
  EXPECT_FALSE(QFile::exists(dir.filePath("rovescio.pdf")));
}

TEST_F(TrialBalanceWindowTest, TheChoicesRestartAtZeroOnEnteringInput) {
  // Moved away from zero first, so that the zeros below prove a reset and not just untouched
  // fields.
  window->SELSALDO->SetValue(1);
  window->SELDITTE->SetValue(1);
  window->SELOKPROVV->SetValue(2);
  window->DoInitDisplay();
  EXPECT_EQ(window->SELSALDO->Value(), 0);
  EXPECT_EQ(window->SELDITTE->Value(), 0);
  EXPECT_EQ(window->SELOKPROVV->Value(), 0);
  EXPECT_EQ(window->CENTRI_DES->Value(), QStringLiteral("Tutti ..."));
}

}  // namespace
}  // namespace crv
