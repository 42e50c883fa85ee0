// Cost centres, production units, the accounting parameters, the
// multi-company books and the payroll posting accounts.
#include <gtest/gtest.h>

#include "books/paracon.h"
#include "data/ado_table.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/accounting_parameters_window.h"
#include "ledger/windows/cost_centres_window.h"
#include "ledger/windows/multi_company_books_window.h"
#include "ledger/windows/payroll_accounts_window.h"
#include "register_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;

using SmallRegisters = LedgerWindowTest;

// Takes one cost centre through creation, a refused code, three refused deletions and a final
// deletion. The steps share one window and one database, so each depends on the state the previous
// step left.
TEST_F(SmallRegisters, CostCentreCycleAndItsDeleteChecksInOrder) {
  TWinCENTRI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(w.COD->Value(), "0001");
  EXPECT_TRUE(w.DES->hasFocus());
  Retype(w.DES, "AMMINISTRAZIONE");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DES FROM CENTRI WHERE COD = '0001'").toString(), "AMMINISTRAZIONE");

  // The refused code is typed in a second new record. Escape then drops that record, so the Delete
  // keys below act on the saved centre 0001 again.
  Press(&w, Qt::Key_Insert);
  Retype(w.COD, "*");
  EXPECT_EQ(boxes.errors, QStringList{"Codice riservato ad uso interno"});
  Press(&w, Qt::Key_Escape);

  struct Use {
    const char* sql;
    const char* message;
  } uses[] = {
      {"INSERT INTO MOVIVA (IDDOC, CODCENTRO) VALUES (1, '0001')",
       "Ci sono movimenti iva collegati non è possibile cancellare"},
      {"INSERT INTO GIOCON (IDDOC, CODCENTRO) VALUES (2, '0001')",
       "Ci sono movimenti in prima nota non è possibile cancellare"},
      {"INSERT INTO MOVCON (IDDOC, IDRIG, CODCENTRO) VALUES (2, 1, '0001')",
       "Centro di costo movimentato non è possibile cancellare"},
  };
  // Each use added on its own: only the first check that hits speaks.
  for (const Use& u : uses) {
    // All three tables are emptied before each insert. Otherwise the row of the previous case
    // would still be there and its message could come instead of the expected one.
    Exec("DELETE FROM MOVIVA");
    Exec("DELETE FROM GIOCON");
    Exec("DELETE FROM MOVCON");
    Exec(u.sql);
    boxes.errors.clear();
    Press(&w, Qt::Key_Delete);
    EXPECT_EQ(boxes.errors, QStringList{u.message});
    // A refusal must leave the row in place, and the next case needs it there to delete again.
    EXPECT_EQ(Count("CENTRI"), 1);
  }
  // The last case left its MOVCON row behind. With it gone no use remains, and the same key that
  // was refused three times now deletes the centre.
  Exec("DELETE FROM MOVCON");
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
  EXPECT_EQ(Count("CENTRI"), 0);
}

// Both rows go in before the window opens, so it starts on unit 01 with a journal line already
// pointing at it.
TEST_F(SmallRegisters, ProductionUnitUsedByJournalLinesIsKept) {
  Exec("INSERT INTO UNIPRO (COD, DES, STATMODE, STATOP) VALUES ('01', 'SEDE', 0, '...')");
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, UNIPRO) VALUES (2, 1, '01')");
  TWinUniPro w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  // The proposal follows the highest code present: 01 is stored, so 02 is offered. Escape then
  // returns to unit 01, the one Delete must refuse.
  EXPECT_EQ(w.COD->Value(), "02");
  Press(&w, Qt::Key_Escape);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList{"Unità produttiva movimentata non è possibile cancellare"});
  EXPECT_EQ(Count("UNIPRO"), 1);
}

// With PARACON emptied, opening the window has to create row 01 itself. The test then follows one
// save into both the table and RecParacon, the copy held in memory.
TEST_F(SmallRegisters, ParametersRowIsCreatedAndItsSaveReachesTheLoadedParameters) {
  Exec("DELETE FROM PARACON");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-05-01', 'CASSA CONTANTI', 0)");
  TWinPARACON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(Value("SELECT MESECHIUSURA FROM PARACON WHERE COD = '01'").toInt(), 12);
  auto* month = w.findChild<TMComboBox*>("MESECHIUSURA");
  EXPECT_EQ(month->currentText(), "Dicembre");
  // The register holds a single row, so Insert must not enter the new-record state and Delete must
  // not remove the row.
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << "no new row";
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("PARACON"), 1) << "no deletion";

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  auto* cash = w.findChild<TMEditStr*>("CASSA");
  auto* page = w.findChild<QTabWidget*>("PAGINE");
  // CASSA lies on the second page. That page has to be the current one before typing, since a
  // field on a hidden page cannot take the keyboard focus.
  page->setCurrentIndex(1);
  Retype(cash, "01-05-01");
  EXPECT_EQ(w.findChild<TMEditStr*>("CASSA_DES")->Value(), "CASSA CONTANTI");
  page->setCurrentIndex(0);
  auto* centres = w.findChild<TMCheckBox*>("OKANA");
  FocusOn(centres);
  // Space toggles the check box and Tab leaves it, so the change passes through the same events as
  // an operator's.
  Press(centres, Qt::Key_Space);
  Press(centres, Qt::Key_Tab);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // Nobody typed the currency, its rate or its decimals in this test, so these values must come
  // from the window itself.
  EXPECT_EQ(Value("SELECT DIVISA FROM PARACON").toString(), "Euro");
  EXPECT_DOUBLE_EQ(Value("SELECT CAMBIO FROM PARACON").toDouble(), 1936.27);
  EXPECT_EQ(Value("SELECT NRDECDIVISA FROM PARACON").toInt(), 2);
  // A ticked box is stored as -1, not 1, while the copy in memory reads it as a plain true.
  EXPECT_EQ(Value("SELECT OKANA FROM PARACON").toInt(), -1);
  // The next posting reads the parameters the window saved.
  EXPECT_EQ(RecParacon.CASSA, "01-05-01");
  EXPECT_TRUE(RecParacon.OKANA);
  EXPECT_EQ(RecParacon.MESECHIUSURA, 12);
}

// Saves twice: first with an account missing that causal FX needs, then with it filled. The
// warning must not block the save, and it must stop once the account is there.
TEST_F(SmallRegisters, ParametersSaveWarnsOfTheAccountsACausalNeedsAndIsKept) {
  // A car bought with 20 % of its cost deductible needs the non-deductible
  // costs' account, which the parameters leave empty.
  Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, DETCOSTI, DETIVA, IVASOSP, KEYCONTO1) VALUES "
       "('FX', 'ACQUISTO AUTOVETTURE', 'Acq. auto', '1', 2, 1, 20, 100, 1, '30-02-04')");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-05-01', 'CASSA CONTANTI', 0), "
       "('18-01-01', 'IVA ACQUISTI', 0)");
  // IVAACQ is filled on purpose, so COSTIIND is the one account the message has to list. CASSA is
  // blank so that the first save has a real change to store.
  Exec("UPDATE PARACON SET CASSA = '', IVAACQ = '18-01-01', COSTIIND = ''");
  TWinPARACON w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  w.findChild<QTabWidget*>("PAGINE")->setCurrentIndex(1);
  Retype(w.findChild<TMEditStr*>("CASSA"), "01-05-01");
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT CASSA FROM PARACON").toString(), "01-05-01");
  // The row is already stored when the message is checked. Exactly one box is expected, even if
  // several accounts were missing from its list.
  ASSERT_EQ(boxes.errors.size(), 1) << Errors().toStdString();
  EXPECT_EQ(boxes.errors.first(),
            "Conti non indicati nei parametri contabili, necessari alle registrazioni:\n"
            "- Costi indeducibili (pagina Conti): causale FX\n"
            "I documenti che li richiedono non potranno essere registrati.");

  // Filled, the next save says nothing.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  // The account must exist in DESCONTI before its code is typed in COSTIIND.
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('30-07-07', 'COSTI INDEDUCIBILI', 0)");
  Retype(w.findChild<TMEditStr*>("COSTIIND"), "30-07-07");
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(boxes.errors, QStringList());
}

// MULTIAZ lives in the global database, not the company's. The window therefore gets DBGlobal, and
// the checks query it directly instead of through Value.
TEST_F(SmallRegisters, MultiCompanyBookShowsItsResidualPages) {
  TWinMULTIAZ w(&data_->DBGlobal);
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Retype(w.COD, "R1");
  Retype(w.DES, "LIBRO GIORNALE");
  Retype(w.TOTPAG, "200");
  Retype(w.TOTUTI, "150");
  // The residual is total pages less used pages, 200 - 150 = 50, and it must be right while
  // typing, before any save.
  EXPECT_EQ(w.RESIDUO->Value(), Currency::FromUnits(50));
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(data_->DBGlobal.SelectValue("SELECT TOTPAG FROM MULTIAZ WHERE COD = 'R1'").toInt(), 200);
  EXPECT_EQ(data_->DBGlobal.SelectValue("SELECT TOTUTI FROM MULTIAZ WHERE COD = 'R1'").toInt(), 150);
  // Home moves through the records after the save, and the residual must still read 50 for the
  // stored row.
  Press(&w, Qt::Key_Home);
  EXPECT_EQ(w.RESIDUO->Value(), Currency::FromUnits(50));
}

// The table starts empty, so the row and its five default titles must come from opening the
// window.
TEST_F(SmallRegisters, PayrollAccountsRowComesWithItsTitles) {
  Exec("DELETE FROM WIZPAGCG");
  TWinWIZPAGCF w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // One query joins the five titles. In SQL a NULL operand makes the whole joined text NULL, so a
  // single unset title would fail the comparison.
  EXPECT_EQ(Value("SELECT LABSOCIALI || '|' || LABSOCIALI2 || '|' || LABFISCALI || '|' || LABFISCALI2 || '|' || "
                  "LABCASED FROM WIZPAGCG WHERE COD = '01'")
                .toString(),
            "Altri ( A )|Altri ( B )|Add. reg|Add. com|Cassa Edile");
  EXPECT_EQ(w.findChild<TMEditStr*>("LABCASED")->Value(), "Cassa Edile");
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  Retype(w.findChild<TMEditStr*>("LABCASED"), "EDILE");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT LABCASED FROM WIZPAGCG").toString(), "EDILE");
  // Still one row: the save changed the row made at opening and did not add another.
  EXPECT_EQ(Count("WIZPAGCG"), 1);
}

}  // namespace
}  // namespace crv
