#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/operator_boxes.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/engine/accounting_books_fixture.h"
#include "printing/engine/pdf_text.h"
#include "printing/windows/trial_balance_window.h"
#include "support/installation_fixture.h"

namespace crv {
namespace {

// The program's current company (DataControl->DBDitta, PARACON loaded)
// holding the report books.
class TrialBalanceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    savedOperator = OperatorCode;
    OperatorCode = "SYS";
    data = std::make_unique<TDataControl>();
    data->DataControlCreate();
    const QString path = inst.AddCompany("0001", "ROSSI SRL", 2011);
    ASSERT_TRUE(data->DBDitta.Open(path)) << data->DBDitta.LastError().toStdString();
    ASSERT_TRUE(LoadParacon("01").Ok());
    CompanyContext company = CurrentCompanyContext();
    test::WriteAccountingBooks(company);
    window = std::make_unique<TWinBILVER>();
    window->PrepareForm();
    window->show();
    window->DoInitDisplay();
    window->DAT1->SetValue(QDate(2011, 1, 1));
    window->DAT2->SetValue(QDate(2011, 12, 31));
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    window.reset();
    data->DataControlDestroy();
    data.reset();
    OperatorCode = savedOperator;
  }

  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> data;
  std::unique_ptr<TWinBILVER> window;
  QString savedOperator;
  ScriptedBoxes boxes;
  QTemporaryDir dir;
};

TEST_F(TrialBalanceWindowTest, PrintsTheYearToPdfAndStaysInInput) {
  window->SELOKPROVV->SetValue(1);
  window->PdfFileName = dir.filePath("bilver.pdf");
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.questions, QStringList{"Conferma ed esegui la stampa"});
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

TEST_F(TrialBalanceWindowTest, AnEmptyPeriodIsToldAndNothingPrints) {
  window->DAT1->SetValue(QDate(2012, 1, 1));
  window->DAT2->SetValue(QDate(2012, 12, 31));
  window->PdfFileName = dir.filePath("vuoto.pdf");
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.errors, QStringList{"Non ci sono conti movimentati nel periodo scelto"});
  EXPECT_FALSE(QFile::exists(dir.filePath("vuoto.pdf")));
}

TEST_F(TrialBalanceWindowTest, TheChoicesRestartAtZeroOnEnteringInput) {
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
