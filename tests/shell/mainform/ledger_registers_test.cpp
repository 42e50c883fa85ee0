// The ledger's master registers reach the main window by their procedure
// numbers, and an activity saved in its window makes the company ready for
// document entry. Pictures of each window are written when
// CRV_SCREENSHOT_DIR names a folder.
#include <QDir>
#include <QImage>

#include "books/paracon.h"
#include "framework/medit_str.h"
#include "ledger/windows/activities_window.h"
#include "main_form_fixture.h"
#include "shell/mainform/company_readiness.h"
#include "shell/startup/ledger_register_registration.h"

namespace crv::testing {
namespace {

// Opens the ledger's real windows, not the fixture's test registers, against a freshly made
// company database. Setup has a fixed order: the base SetUp clears the procedure registry, so the
// ledger windows are registered after it, and the accounting parameters are loaded once the
// company is open. One test walks the procedures and compares captions; the other follows a saved
// activity through to the readiness check.
class LedgerRegisters : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_FALSE(OpenRossiCompany().isEmpty());
    ASSERT_TRUE(LoadParacon("01").Ok());
    RegisterLedgerRegisterWindows();
    boxes.fallbackAnswer = true;
  }
  static void Picture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
    // With the variable unset the folder is empty and nothing is written. When it is set, a
    // picture that cannot be saved fails the test.
    if (!dir.isEmpty()) EXPECT_TRUE(w->grab().toImage().save(QDir(dir).filePath(name)));
  }
};

TEST_F(LedgerRegisters, EachRegisterOpensFromItsProcedure) {
  struct Case {
    int procedure;
    const char* caption;
  } cases[] = {{265, "Codici iva"},
               {269, "Causali iva"},
               {254, "Attività esercitate"},
               {267, "Centri di costo ricavo"},
               {268, "Unità produttive"},
               {253, "Opzioni di contabilità"},
               {206, "Restione registri multiaziendali"},
               {256, "Configurazione registrazione paghe e stipendi"},
               {270, "Causali di contabilità"}};
  // Something to show in the pictures.
  ASSERT_TRUE(dc->DBDitta.Execute(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPODOC, MODAGGPART, IVASOSP, TIPOOPE, NOVOLAFF, "
      "DETCOSTI, DETIVA, STATMODE, STATOP) VALUES ('0001', 'FATTURA ACQUISTO', 'FT ACQ', '1', 2, 1, 1, 1, 1, -1, "
      "100, 100, 0, '...')"));
  ASSERT_TRUE(dc->DBDitta.Execute("INSERT INTO CAUCON (COD, DES, STATMODE, STATOP) VALUES ('0001', 'AFFITTO', 0, '...')"));
  ASSERT_TRUE(dc->DBDitta.Execute("INSERT INTO CAUCONRIG (CODCAU, NRIG, KEYCONTO, SEGNO, NOTE, ANNOTAZIONI) VALUES "
                                  "('0001', 1, '60-01-01', 'D', 'Importo', 'affitto'), "
                                  "('0001', 2, 'F-00001', 'X', 'Quadratura ...', '')"));
  Open();
  form->resize(1200, 860);
  for (const Case& c : cases) {
    form->RunProcedure(c.procedure);
    Settle();
    TBaseform* w = form->CurrentWindow();
    ASSERT_NE(w, nullptr) << c.procedure;
    // The captions are UTF-8 literals with accented letters, such as "Attività esercitate", so
    // they are decoded explicitly.
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.procedure;
    Picture(form.get(), QStringLiteral("ledger_register_%1.png").arg(c.procedure));
    // Closing before the next run keeps a leftover window from passing for the one that the next
    // procedure should open.
    form->CloseAllWindows();
    Settle();
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(LedgerRegisters, AnActivityWithSectionsMakesTheCompanyReady) {
  // Both tables are emptied so that the check starts from a company known not to be ready.
  ASSERT_TRUE(dc->DBDitta.Execute("DELETE FROM SEZIONALI"));
  ASSERT_TRUE(dc->DBDitta.Execute("DELETE FROM CODATT"));
  EXPECT_EQ(CheckCompanyReadiness().messages, QStringList{"Tabella attivita' esercitate vuota"});
  Open();
  form->RunProcedure(254);
  Settle();
  auto* w = dynamic_cast<TWinCODATT*>(form->CurrentWindow());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->DoNew());
  w->COD->SetValue("00001");
  w->DES->SetValue("COMMERCIO");
  w->CODGRP->SetValue("01");
  w->CODSET->SetValue("01");
  ASSERT_TRUE(w->DoConfirm()) << boxes.errors.join("|").toStdString();
  // Nothing is inserted by hand after the deletes, so confirming the window has to store all that
  // readiness requires.
  EXPECT_TRUE(CheckCompanyReadiness().ready) << CheckCompanyReadiness().messages.join("|").toStdString();
}

}  // namespace
}  // namespace crv::testing
