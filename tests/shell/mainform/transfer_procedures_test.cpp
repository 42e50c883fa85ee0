// The transfer procedures reach the main window: the import from its menu
// entry; the consultation of the transfers sent, the export and its
// parameters through their numbers, their entries shown only for a company
// that has received its client's accounting.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/run_values.h"
#include "data/schema/standard_company.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/windows/transfer_consult_window.h"
#include "exchange/windows/transfer_export_window.h"
#include "exchange/windows/transfer_import_window.h"
#include "exchange/windows/transfer_param_window.h"
#include "framework/medit_str.h"
#include "installer/demo_company.h"
#include "main_form_fixture.h"
#include "shell/startup/exchange_registration.h"

namespace crv::testing {
namespace {

// Company 0001 open, the exchange procedures registered.
class TransferProcedures : public MainFormTest {
 protected:
  // The company's database; empty when it could not be made.
  virtual QString MakeCompany() { return inst.AddCompany("0001", "ROSSI SRL"); }

  void SetUp() override {
    MainFormTest::SetUp();
    const QString path = MakeCompany();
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
  // A file named like a transfer but holding none: the consultation lists
  // only the transfers an export completed, so this one stays out.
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
  EXPECT_EQ(consultation->SCEPERIODO->count(), 1);
  EXPECT_EQ(consultation->SCEPERIODO->findText("T-ABC-00001.mdb"), -1);
}

// At a client's head office the menu offers the import that site
// receives, in its own words, and opens it: the office's corrections.
TEST_F(TransferProcedures, AClientsSiteOffersItsOwnImport) {
  Open();
  EXPECT_EQ(form->MenuItem("mnuIMPMOVCON")->text().toStdString(), "1.  Importa contabilità cliente");
  form->CloseAllWindows();
  ASSERT_TRUE(WriteInstallationSite(InstallationSettingsFile(), "00"));
  Open();
  EXPECT_EQ(form->MenuItem("mnuIMPMOVCON")->text().toStdString(), "1.  Importa rett./integraz. effettuate dal commer.");
  form->MenuItem("mnuIMPMOVCON")->trigger();
  Settle();
  auto* import = dynamic_cast<TWinImpMovcon*>(form->CurrentWindow());
  ASSERT_NE(import, nullptr) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(import->Kind, 3);
}

// With CRV_EXCHANGE_SHOTS set, the main window is saved there as a picture
// to look at.
void Shot(QWidget* w, const char* name) {
  const QString folder = qEnvironmentVariable("CRV_EXCHANGE_SHOTS");
  if (!folder.isEmpty()) w->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

// The demo company of a first run, with the installation's empty transfer
// database.
class DemoTransferProcedures : public TransferProcedures {
 protected:
  QString MakeCompany() override {
    QString standard, error;
    EXPECT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
    const Outcome demo = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2011);
    EXPECT_TRUE(demo) << demo.Message().toStdString();
    const Outcome installed = InstallTransferTemplate();
    EXPECT_TRUE(installed) << installed.Message().toStdString();
    return demo && installed ? GetCompanyDatabasePath("0001") : QString();
  }
  int Count(const QString& sql) { return dc->DBDitta.SelectValue(sql).toInt(); }
};

TEST_F(DemoTransferProcedures, TheExportAndItsParametersOpenByTheirNumbers) {
  Open();
  // The demo company has received its client's accounting: the export of
  // the corrections back to the client shows.
  EXPECT_TRUE(form->MenuItem("mnuEXPCLI")->isVisible());
  EXPECT_TRUE(form->MenuItem("mnuCONSEXP")->isVisible());
  EXPECT_TRUE(form->MenuItem("mnuCONFEXP")->isVisible());
  const int documents = Count("SELECT count(*) FROM MOVIVA WHERE COALESCE(FLAGTRASF, 0) <= 2");
  const int entries = Count("SELECT count(*) FROM GIOCON WHERE OKIVA = 0 AND COALESCE(FLAGTRASF, 0) <= 2");
  ASSERT_GT(documents, 0);
  ASSERT_GT(entries, 0);

  form->RunProcedure(703);
  Settle();
  auto* exportWindow = dynamic_cast<TWinTrasfCont*>(form->CurrentWindow());
  ASSERT_NE(exportWindow, nullptr) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(exportWindow->Kind, 1);
  EXPECT_EQ(exportWindow->windowTitle(),
            " Movimenti contabili da trasferire - Esporta rettifiche ed integrazioni a cliente");
  // The whole year of the three registers and the journal-only entries.
  exportWindow->ChooseSelection = [](TRecTrasfPar* par) {
    par->ANNO = "2011";
    par->CheckFattAcq = par->CheckFattVen = par->CheckCorrisp = par->CheckMOVPRIMA = true;
    return true;
  };
  QTest::keyClick(exportWindow, Qt::Key_F11);
  Settle();
  EXPECT_EQ(exportWindow->QueryMov.RecordCount(), documents);
  EXPECT_EQ(exportWindow->QueryGio.RecordCount(), entries);
  EXPECT_EQ(exportWindow->TOTRECPANEL->text(), " Rec: " + QString::number(documents));
  Shot(form.get(), "demo_export_window");

  exportWindow->AskNote = [](QString* note) {
    *note = "Anno 2011";
    return true;
  };
  QString package;
  exportWindow->SendPackage = [&](const QString& written) {
    package = written;
    return true;
  };
  boxes.answers = {true};
  ASSERT_TRUE(exportWindow->ConfirmNew()) << boxes.errors.join("|").toStdString();
  Settle();
  EXPECT_EQ(boxes.errors.value(0), "Trasferimento effettuato con successo.");
  EXPECT_EQ(Count("SELECT count(*) FROM MOVIVA WHERE FLAGTRASF = 3"), documents);
  EXPECT_EQ(Count("SELECT count(*) FROM GIOCON WHERE OKIVA = 0 AND FLAGTRASF = 3"), entries);
  // The receiver knows the company by the VAT number of its heading.
  QTemporaryDir unpackFolder;
  QString unpacked;
  ASSERT_TRUE(UnzipTransferFile(package, unpackFolder.path(), &unpacked)) << package.toStdString();
  {
    TMAdoConnection received;
    ASSERT_TRUE(received.Open(unpacked));
    EXPECT_EQ(received.SelectValue("SELECT PIVA FROM ANADITTA WHERE COD = '01'").toString(), "03123450151");
    EXPECT_EQ(received.SelectValue("SELECT count(*) FROM MOVIVA").toInt(), documents);
  }
  form->CloseAllWindows();
  Settle();

  form->RunProcedure(705);
  Settle();
  auto* parameters = dynamic_cast<TWinTrasfParam*>(form->CurrentWindow());
  ASSERT_NE(parameters, nullptr) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(parameters->SEDE->Value(), "XX");
  EXPECT_FALSE(parameters->SEDE->isEnabled());
  EXPECT_EQ(parameters->Fields.PROG->Value(), "00002");
  Shot(form.get(), "demo_parameters_window");
}

}  // namespace
}  // namespace crv::testing
