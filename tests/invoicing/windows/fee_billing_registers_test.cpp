// The fee tariff and the fee-billing parameters, driven with real keys.
#include <gtest/gtest.h>

#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "invoicing/windows/fee_parameters_window.h"
#include "invoicing/windows/fee_tariff_window.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;

using FeeBillingRegisters = LedgerWindowTest;

// Types a new tariff item as the operator would and reads it back from the table, so key handling,
// conversion and saving are checked together.
TEST_F(FeeBillingRegisters, TariffItemStoresItsKindAndAmount) {
  TWinPARCTAR w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_TRUE(w.COD->hasFocus());
  // Typed in lower case on purpose: the final query finds the row under 'SPE', so the code must
  // reach the table in capitals.
  Retype(w.COD, "spe");
  Retype(w.DES, "SPESE DI TRASFERTA");
  w.TIPORIGO->SetValue(1);
  Retype(w.IMPORTO, "25,50");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The amount typed with a decimal comma, "25,50", is stored as a number, so SQLite joins it back
  // as 25.5 without the trailing zero.
  EXPECT_EQ(Value("SELECT DES || '|' || TIPORIGO || '|' || IMPORTO FROM PARCTAR WHERE COD = 'SPE'").toString(),
            "SPESE DI TRASFERTA|1|25.5");
}

TEST_F(FeeBillingRegisters, ParametersRowIsCreatedAndOnlyModified) {
  // Emptied first, so that the row counted after opening can only be one the window created
  // itself.
  Exec("DELETE FROM PARCPAR");
  Exec("INSERT OR IGNORE INTO CODATT (COD, DES) VALUES ('00001', 'STUDIO')");
  Exec("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES, KEYLINK) VALUES ('00001', '2', 'P', 'PARCELLE', '00001-2-P')");
  Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPOOPE) VALUES ('PA', 'PARCELLA', '2', 1, 1)");
  const QString causal = "PA";
  Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'IVA 22%', 'IVA 22', 1, 22)");
  const QString vat = "22";
  TWinPARCPAR w;
  // Stands in for the file choice, so F3 on the model field gets a name without a dialog waiting
  // for an answer.
  w.ChooseModelFile = [] { return QStringLiteral("PARCELLA.SDF"); };
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(Count("PARCPAR", "COD = '01' AND NEWOP = 'SYS'"), 1);
  EXPECT_FALSE(w.KeyState[keNew]);
  EXPECT_FALSE(w.KeyState[keDel]);

  // Ctrl+Enter puts the existing row into modification, the only way in since the new and delete
  // keys are off.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  w.OKRIT->SetValue(1);  // "Su onorari + Cpa"
  for (TMEditStr* code : {w.CODCAUPAG, w.CODCAUCRE}) Retype(code, causal);
  for (TMEditStr* code : {w.CODIVAONO, w.CODIVARIMB}) Retype(code, vat);
  Retype(w.CODATT, "00001");
  Retype(w.NRSEZ, "P");
  FocusOn(w.MODPARC);
  Press(w.MODPARC, Qt::Key_F3);
  EXPECT_EQ(w.MODPARC->Value(), "PARCELLA.SDF");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT OKRIT || '|' || NRSEZ || '|' || MODPARC FROM PARCPAR WHERE COD = '01'").toString(),
            "1|P|PARCELLA.SDF");
  // Still one row: F2 updated the one created on opening and did not add a second.
  EXPECT_EQ(Count("PARCPAR"), 1);
}

}  // namespace
}  // namespace crv
