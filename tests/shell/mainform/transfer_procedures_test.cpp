// The transfer procedures reach the main window by their numbers: the
// import from its menu entry, the consultation of the transfers sent (its
// entry stays hidden) through the procedure.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabBar>

#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/run_values.h"
#include "exchange/windows/transfer_consult_window.h"
#include "exchange/windows/transfer_import_window.h"
#include "main_form_fixture.h"
#include "shell/startup/exchange_registration.h"

namespace crv::testing {
namespace {

class TransferProcedures : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    const QString path = inst.AddCompany("0001", "ROSSI SRL");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(dc->DBDitta.Open(path));
    ASSERT_TRUE(LoadParacon("01").Ok());
    savedCompany_ = CurrentCompanyCode;
    CurrentCompanyCode = "0001";
    RegisterExchangeServices({});
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    RemoveExchangeServices();
    MainFormTest::TearDown();
    CurrentCompanyCode = savedCompany_;
  }
  QString savedCompany_;
};

TEST_F(TransferProcedures, TheImportAndTheConsultationOpenFromTheMainWindow) {
  // A transfer sent earlier, for the consultation to list.
  QFile sent(QDir(GetCompanyFolder("0001")).filePath("T-ABC-00001.mdb"));
  ASSERT_TRUE(sent.open(QIODevice::WriteOnly));
  sent.close();
  Open();
  form->MenuItem("mnuIMPMOVCON")->trigger();
  Settle();
  auto* import = dynamic_cast<TWinImpMovcon*>(form->CurrentWindow());
  ASSERT_NE(import, nullptr) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(import->Kind, 1);
  EXPECT_EQ(import->TabControl->count(), 14);
  form->CloseAllWindows();
  Settle();

  EXPECT_FALSE(form->MenuItem("mnuCONSEXP")->isVisible());
  form->RunProcedure(704);
  Settle();
  auto* consultation = dynamic_cast<TWinConsCont*>(form->CurrentWindow());
  ASSERT_NE(consultation, nullptr) << boxes.errors.join("|").toStdString();
  ASSERT_EQ(consultation->SCEPERIODO->count(), 2);
  EXPECT_EQ(consultation->SCEPERIODO->itemText(1), "T-ABC-00001.mdb");
}

}  // namespace
}  // namespace crv::testing
