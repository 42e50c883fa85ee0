// The settlement window's "salva" of the annual period with the annual
// return save installed: the year's IVA_ANN rows are written and the window
// keeps showing the year and period it showed.
#include "vat/windows/annual_return_save_action.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"
#include "vat/windows/settlement_window.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;

// Holds one sale of March 2010 and installs the annual save into the settlement window, which
// reaches it through a static hook.
class AnnualReturnSaveAction : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA) VALUES "
         "('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20, 20)");
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, IVASOSP, OKIVADIFF) VALUES "
         "('FV', 'FATTURA VENDITA', '2', 1, 1, 0)");
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, MESE, DATREG, CODCAU, IVASOSP, SOSPPREC) VALUES "
         "(1, '2', '00001', '2010', '03', '2010-03-10', 'FV', 0, '')");
    Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, TIPOAUTOFT, IMP, IVA, "
         "IMPDET, IVADET, IMPIND, IVAIND, SOLOALL) VALUES "
         "(1, 1, '00001', '2', '2010', '03', '2010-03-10', '20', 0, 1000, 200, 1000, 200, 0, 0, 0)");
    // Stands in for the reading of credit used on F24 forms and reports none, so the settlement
    // depends on the seeded rows alone.
    TWinDlgCalcIva::F24Source = [](const QString&, const QDate&, const QDate&) { return Currency::FromUnits(0); };
    TWinDlgCalcIva::SaveAnnualReturnData = SaveAnnualReturnFromWindow;
  }
  // The hooks are static members and outlive the dialog, so they are removed here lest a later
  // test inherit them.
  void TearDown() override {
    TWinDlgCalcIva::F24Source = nullptr;
    TWinDlgCalcIva::SaveAnnualReturnData = nullptr;
    LedgerWindowTest::TearDown();
  }
};

TEST_F(AnnualReturnSaveAction, SaveOfTheAnnualPeriodWritesTheReturnRows) {
  TWinDlgCalcIva dialog;
  bool enabled = false;
  QString year;
  int period = 0;
  // Execute blocks until the dialog closes, so the steps are queued beforehand and run inside its
  // event loop.
  QTimer::singleShot(0, [&] {
    Settle();
    FocusOn(dialog.CODATT);
    // Enter on the activity runs the settlement; the save button's state is read after that.
    Press(dialog.CODATT, Qt::Key_Return);
    Settle();
    enabled = dialog.BSAVEANN->isEnabled();
    dialog.BSAVEANN->click();
    Settle();
    // Year and period are read after the save but before Esc, while the window still shows them.
    year = dialog.ANNOREG->Value();
    period = dialog.MESEREG->Value();
    // Closing the dialog lets Execute return and the checks below run.
    Press(&dialog, Qt::Key_Escape);
  });
  // Period 13 is the annual one.
  dialog.Execute("2010", 13, false);
  ASSERT_TRUE(enabled);
  EXPECT_TRUE(Errors().contains("Salvataggio dati eseguito correttamente")) << Errors().toStdString();
  // March's debit from the company settlement of the year.
  EXPECT_EQ(Value("SELECT VNUM FROM IVA_ANN WHERE ANNO='2010' AND NRATT=1 AND CAMPO='H3DEB'").toDouble(), 200);
  EXPECT_EQ(Value("SELECT VSTR FROM IVA_ANN WHERE ANNO='2010' AND NRATT=1 AND CAMPO='F30.0'").toString(), "X");
  EXPECT_EQ(year, "2010");
  EXPECT_EQ(period, 13);
}

}  // namespace
}  // namespace crv
