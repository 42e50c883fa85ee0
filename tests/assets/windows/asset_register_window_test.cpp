// The asset register driven by keys: a new card's code and defaults, the
// rules of its fields, its checks, its rows and its deletion.
#include <QTabWidget>

#include "assets/windows/asset_register_window.h"
#include "asset_window_fixture.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Retype;

Currency C(double v) { return Currency::FromDouble(v); }

class AssetRegister : public testing::AssetWindowTest {
 protected:
  // Looks the page up by its widget, so the answer does not depend on the order of the tabs.
  bool PageShown(TWinCESPITI& w, QWidget* page) { return w.PAGINE->isTabVisible(w.PAGINE->indexOf(page)); }
};

// Follows one new card through the fields that fill other fields. Retype works as an operator
// would, while SetValue sets a value from code; the dependent fields must follow in both cases.
TEST_F(AssetRegister, ANewCardDrawsItsCodeFollowsItsClassAndGivesTheCodeBackWhenGivenUp) {
  TWinCESPITI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.COD->Value(), "0001");
  EXPECT_EQ(w.AMMNOR->Value(), "66-01-01");
  EXPECT_EQ(w.AMMIND->Value(), "66-01-02");
  EXPECT_EQ(w.AMMFDONOR->Value(), "13-01-01");
  EXPECT_EQ(w.PERCDED->Value(), C(100));
  EXPECT_FALSE(PageShown(w, w.PageRows)) << "a new card has no rows yet";
  EXPECT_TRUE(PageShown(w, w.PageSale));

  Retype(w.DES, "autovettura");
  Retype(w.CODGRP, "01");
  Retype(w.CODSET, "01");
  Retype(w.CODCAT, "05");
  // The three rates come from the category 01/01/05, with the reduced one at half the ordinary:
  // 12.5 for 25.
  EXPECT_EQ(w.PNOR->Value(), C(25));
  EXPECT_EQ(w.PANT->Value(), C(25));
  EXPECT_EQ(w.PRID->Value(), C(12.5));
  // An unknown category must clear the rates, or the card would keep those of the category chosen
  // before.
  w.CODCAT->SetValue("77");  // no such category
  EXPECT_EQ(w.PNOR->Value(), Currency());
  EXPECT_EQ(w.PRID->Value(), Currency());

  Retype(w.TOTACQ, "30000");
  Retype(w.TIPODED, "01");
  EXPECT_EQ(w.PERCDED->Value(), C(40));
  EXPECT_EQ(w.TETTOMAX->Value(), C(18075.99));
  EXPECT_EQ(w.VALBENE->Value(), C(30000));
  // With 40 % deductible the other 60 % of 30000 is 18000. The ceiling of 18075.99 is shown but
  // does not enter this figure.
  EXPECT_EQ(w.NOAMM->Value(), C(18000));
  w.TIPODED->SetValue(QString());
  EXPECT_EQ(w.PERCDED->Value(), C(100));
  EXPECT_EQ(w.TETTOMAX->Value(), Currency());
  EXPECT_EQ(w.NOAMM->Value(), Currency());

  // Leased: the leasing page, its value and its classes.
  w.TITUTI->SetValue(1);
  // Choosing leasing copies the cost of 30000 to the leasing value and sets ESCREG to -1, the
  // value that keeps an asset out of the printed book. Going back to owned hides the page and
  // clears the leasing value.
  EXPECT_TRUE(PageShown(w, w.PageLeasing));
  EXPECT_EQ(w.LVALACQ->Value(), C(30000));
  EXPECT_EQ(w.ESCREG->Value(), -1);
  EXPECT_EQ(w.OKCOM->Value(), 5);
  w.TITUTI->SetValue(0);
  EXPECT_FALSE(PageShown(w, w.PageLeasing));
  EXPECT_EQ(w.LVALACQ->Value(), Currency());

  Retype(w.DATACQ, "01032011");
  EXPECT_EQ(w.DATINI->Date(), QDate(2011, 3, 1)) << "the purchase date is the date of entry into service";
  Press(&w, Qt::Key_Escape);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  // The number stays in the table without its X, so the next new card can take it.
  EXPECT_EQ(UsedCodes(), "1") << "the code of the card given up is free again";
}

// The rules are checked twice, on leaving a field and again on saving. SetValue places a bad value
// without the operator's way out of the field, which leaves it to the check on F2.
TEST_F(AssetRegister, ACardIsSavedOnlyWithSoundAccountsAndNeverAsItsOwnSubCard) {
  TWinCESPITI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Retype(w.DES, "furgone");
  Retype(w.CODGRP, "01");
  Retype(w.CODSET, "01");
  Retype(w.CODCAT, "05");
  Retype(w.DATACQ, "01032011");
  Retype(w.TOTACQ, "20000");
  // Account 12-01-01 belongs to group 12, a balance sheet group, while the depreciation cost needs
  // an income account such as those of group 66. CONTOPATR below has the opposite rule.
  Retype(w.AMMNOR, "12-01-01");
  EXPECT_EQ(Errors(), "Indicare un conto economico");
  EXPECT_TRUE(w.AMMNOR->hasFocus()) << "the refused account keeps the focus";
  boxes.errors.clear();
  Retype(w.AMMNOR, "66-01-01");
  w.CONTOPATR->SetValue("66-01-01");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "Conto imputazione contabile:\rindicare un conto patrimoniale");
  EXPECT_EQ(Count("CESPITINEW"), 0);
  boxes.errors.clear();
  w.CONTOPATR->SetValue("12-01-01");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "");
  // What is saved includes values never typed: the description in capitals, the service date taken
  // from the purchase date, and a value and residual equal to the cost.
  EXPECT_EQ(Value("SELECT DES || ' ' || DATINI || ' ' || VALBENE || ' ' || RESIDUO || ' ' || PNOR FROM CESPITINEW "
                  "WHERE COD = '0001'")
                .toString(),
            "FURGONE 2011-03-01 20000.0 20000.0 25.0");
  EXPECT_EQ(UsedCodes(), "1X");

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  Retype(w.CODRIFCESP, "0001");
  EXPECT_EQ(Errors(), "La scheda corrente non può essere una sub-scheda di se stessa");
  EXPECT_EQ(w.CODRIFCESP->Value(), "") << "the refused code is not kept";
  boxes.errors.clear();
  // Leaves the sub-card field first, so that the value set next meets the check made on saving and
  // not the one on leaving the field.
  FocusOn(w.DES);
  w.CODRIFCESP->SetValue("0001");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "La scheda corrente non può essere una sub-scheda di se stessa") << "refused on saving too";
  EXPECT_EQ(Value("SELECT coalesce(CODRIFCESP, '') FROM CESPITINEW").toString(), "");
}

TEST_F(AssetRegister, ARowChangedInAModificationMustBeSaved) {
  Car("0001");
  Row("0001", "2011", 0, "1", 2500);
  // Brings the stored totals in line with the row inserted directly: 20000 - 2500 = 17500.
  Exec("UPDATE CESPITINEW SET QUOTEAMM = 2500, RESIDUO = 17500, TOTINC = 0");
  TWinCESPITI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.DoFirst());
  EXPECT_EQ(w.MOVCESP_MEM.RecordCount(), 1);
  QStringList asked;
  // Stands in for the row dialog. It writes a revaluation of 1000 to the database and returns
  // true, which tells the window that the rows have changed. The recorded arguments show what the
  // dialog would have been asked.
  w.RowEditor = [&](const QString& code, const QString& year, int mode, int nrig) {
    asked << QString("%1 %2 %3 %4").arg(code, year).arg(mode).arg(nrig);
    Row(code, "2012", 0, "6", 0, 0, 1000);
    return true;
  };
  w.AddRow();
  EXPECT_TRUE(asked.isEmpty()) << "the rows change only while the card is modified";
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_TRUE(w.BNEW->isEnabled());
  w.AddRow();
  // Mode 1 with row number 0 asks for a new row. On return the window reads the rows again: the
  // value becomes 20000 + 1000 = 21000 and the residual 21000 - 2500 = 18500.
  EXPECT_EQ(asked, QStringList{"0001 2011 1 0"});
  EXPECT_EQ(w.MOVCESP_MEM.RecordCount(), 2);
  EXPECT_EQ(w.TOTINC->Value(), C(1000));
  EXPECT_EQ(w.VALBENE->Value(), C(21000));
  EXPECT_EQ(w.RESIDUO->Value(), C(18500));
  // The new row is already in the database while the card's new totals are only on the screen.
  // Giving up now would leave the two in disagreement, so Escape is refused until F2 saves the
  // card.
  Press(&w, Qt::Key_Escape);
  EXPECT_EQ(Errors(), "Memorizzazione variazioni obbligatoria");
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Value("SELECT TOTINC || ' ' || VALBENE || ' ' || QUOTEAMM || ' ' || RESIDUO FROM CESPITINEW").toString(),
            "1000.0 21000.0 2500.0 18500.0");
}

TEST_F(AssetRegister, ACardReadShowsItsStoredTotals) {
  Car("0001");
  Row("0001", "2011", 0, "1", 2500);
  // The totals are made to disagree with the row of 2500: 20000 - 99 = 19901. Reading the card
  // must show them as stored, without working them out again from the rows.
  Exec("UPDATE CESPITINEW SET QUOTEAMM = 99, RESIDUO = 19901");
  TWinCESPITI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.DoFirst());
  EXPECT_EQ(w.QUOTEAMM->Value(), C(99));
  EXPECT_EQ(w.RESIDUO->Value(), C(19901));
  EXPECT_TRUE(PageShown(w, w.PageRows));
}

// Card 0001 has all three obstacles at once, and the deletion reports every one of them instead of
// stopping at the first.
TEST_F(AssetRegister, ACardWithSubCardsRowsOrInstalmentsIsNotDeleted) {
  Car("0001");
  Car("0002");
  Exec("UPDATE CESPITINEW SET CODRIFCESP = '0001' WHERE COD = '0002'");
  Row("0001", "2011", 0, "1", 100);
  Exec("INSERT INTO CESPITILEASING (IDDOC, COD) VALUES (5, '0001')");
  TWinCESPITI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.DoFirst());
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList({"Ci sono sub-schede collegate\rNon è possibile cancellare",
                                       "Ci righe ammortamento/rivalutazione\rNon è possibile cancellare",
                                       "Ci righe sezione rate leasing\rNon è possibile cancellare"}));
  EXPECT_EQ(Count("CESPITINEW"), 2);

  boxes.errors.clear();
  // The cards were inserted directly and drew no codes, so their numbers are entered as used here.
  // Without this the release of code 2 could not be seen.
  Exec("INSERT INTO AUTONUM (IDGROUP, ID, USATO) VALUES ('CESPITI', 1, 'X'), ('CESPITI', 2, 'X')");
  ASSERT_TRUE(w.DoLast());
  ASSERT_EQ(w.COD->Value(), "0002");
  // Card 0002 is itself a sub-card of 0001, but nothing hangs from it, so it can go.
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Count("CESPITINEW"), 1);
  EXPECT_EQ(UsedCodes(), "1X,2") << "a deleted card's code is offered again";
}

}  // namespace
}  // namespace crv
