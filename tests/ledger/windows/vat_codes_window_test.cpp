// The VAT-code register driven by keys on a company database.
#include <gtest/gtest.h>

#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/account_analysis_selections.h"
#include "ledger/windows/vat_codes_window.h"
#include "register_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;
using testing::Type;

// Empties CODIVA first, so that the proposed codes and the record a window opens on follow from
// the rows of the test.
class VatCodesWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("DELETE FROM CODIVA");
  }
  // Fills only the code, the descriptions and the type. The rate and the other choices are left to
  // the table's defaults.
  void AddCode(const QString& cod, int tiva = 1) {
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, STATMODE, STATOP) VALUES (?, ?, ?, ?, 0, '...')",
         {cod, "ALIQUOTA " + cod, "IVA " + cod, tiva});
  }
  // Chooses the item of a choice by moving to it with the arrows.
  static void Choose(TMComboBox* box, int steps) {
    // Focus comes first because the arrows must reach this box, and the closing Tab makes the
    // window take the choice. With 0 steps the box is entered and left unchanged.
    FocusOn(box);
    for (int i = 0; i < std::abs(steps); ++i) Press(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    Press(box, Qt::Key_Tab);
  }
};

TEST_F(VatCodesWindow, NewCodeIsProposedTypedAndSavedWithItsChoices) {
  TWinCODIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  // The table is empty, so the proposal starts at 01, already padded to two digits.
  EXPECT_EQ(w.COD->Value(), "01");
  EXPECT_EQ(w.TIVA->Value(), 1);
  EXPECT_EQ(w.TIVA->currentText(), "1. Imponibile");
  EXPECT_EQ(w.NOALL->currentText(), "No");
  Press(w.COD, Qt::Key_Tab);
  Retype(w.DES, "ALIQUOTA ORDINARIA");
  Retype(w.DESIVA, "IVA 22%");
  Retype(w.PERCIVA, "22");
  Choose(w.NOALL, -1);  // "Si" is the item above "No"
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DESIVA FROM CODIVA WHERE COD = '01'").toString(), "IVA 22%");
  EXPECT_EQ(Value("SELECT TIVA FROM CODIVA WHERE COD = '01'").toInt(), 1);
  EXPECT_DOUBLE_EQ(Value("SELECT PERCIVA FROM CODIVA WHERE COD = '01'").toDouble(), 22.0);
  EXPECT_EQ(Value("SELECT NOALL FROM CODIVA WHERE COD = '01'").toInt(), -1);
  // OKMIN was never touched, and must be stored as a plain 0.
  EXPECT_EQ(Value("SELECT OKMIN FROM CODIVA WHERE COD = '01'").toInt(), 0);

  // With "01" to "22" present the next proposal is "23".
  for (int i = 2; i <= 22; ++i) AddCode(QString::number(i).rightJustified(2, '0'));
  // The loop starts at 2 because 01 was saved above, and pads 2 to 02 like the stored codes. The
  // rows were added behind the open window, so the proposal has to read the table when the key is
  // pressed.
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(w.COD->Value(), "23");
  Press(&w, Qt::Key_Escape);
}

// Two refusals of different kinds: 0 is reserved although no row holds it, while 22 is refused
// because a row does.
TEST_F(VatCodesWindow, ReservedAndExistingCodesAreRefused) {
  AddCode("22");
  TWinCODIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {{"0", "Codice riservato per la registrazione dei corrispettivi ventilabili"},
               {"22", "Codice esistente"}};
  // Pressed once for both cases. A refusal keeps the focus on the code, so the next one can be
  // typed in the same new record.
  Press(&w, Qt::Key_Insert);
  for (const Case& c : cases) {
    boxes.errors.clear();
    Retype(w.COD, c.typed);
    EXPECT_EQ(boxes.errors, QStringList{c.message}) << c.typed;
    EXPECT_TRUE(w.COD->hasFocus()) << c.typed;
  }
}

TEST_F(VatCodesWindow, ReverseChargeOnATaxableCodeTurnsItNotTaxable) {
  AddCode("22", 1);
  TWinCODIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  // Passing through the box without a change must neither warn nor touch the type.
  Choose(w.OKREV, 0);
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_EQ(w.TIVA->Value(), 1);
  // Three steps down from 0 give 3. This time the message appears and the type goes from 1 to 2 by
  // itself, without stopping the save.
  Choose(w.OKREV, 3);
  EXPECT_EQ(boxes.errors, QStringList{"Tipo aliquota dovrebbe essere di tipo\r[Non imponibile]"});
  EXPECT_EQ(w.TIVA->Value(), 2);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT TIVA FROM CODIVA WHERE COD = '22'").toInt(), 2);
  EXPECT_EQ(Value("SELECT OKREV FROM CODIVA WHERE COD = '22'").toInt(), 3);
}

TEST_F(VatCodesWindow, CodeUsedByAVatLineIsNotDeleted) {
  AddCode("22");
  Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA) VALUES (1, 1, '22')");
  TWinCODIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList{"Codice iva movimentato non è possibile cancellare"});
  EXPECT_EQ(Count("CODIVA", "COD = '22'"), 1);
  // Once the VAT line is gone the same key deletes the code: the use is looked up at each
  // deletion, not once at opening.
  Exec("DELETE FROM RIGIVA");
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
  EXPECT_EQ(Count("CODIVA", "COD = '22'"), 0);
}

TEST(AccountAnalysisSelections, ResetEmptiesEverySelection) {
  // A reference to the remembered selections, not a copy, so the checks below see what the reset
  // did to them.
  AccountAnalysisSelections& s = RememberedAccountAnalysis();
  // Every field gets a value that is not empty, because one already empty would pass even if the
  // reset forgot it.
  s = {"01-05-01", QDate(2011, 1, 1), QDate(2011, 12, 31), "0001", "01", 2};
  ResetAccountAnalysisSelections();
  EXPECT_TRUE(s.account.isEmpty());
  EXPECT_FALSE(s.from.isValid());
  EXPECT_FALSE(s.to.isValid());
  EXPECT_TRUE(s.costCentre.isEmpty());
  EXPECT_TRUE(s.productionUnit.isEmpty());
  EXPECT_EQ(s.history, 0);
}

}  // namespace
}  // namespace crv
