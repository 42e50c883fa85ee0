// The asset register opened by the assets dialog of a purchase, on the
// purchase's in-memory rows: the next code and the purchase's proposals for
// a new card, its purchase data fixed, the code given back on cancel.
#include <QTabWidget>
#include <QTimer>

#include "assets/windows/asset_card_on_rows.h"
#include "assets/windows/asset_register_window.h"
#include "asset_window_fixture.h"
#include "books/company_context.h"
#include "data/mem_dataset.h"
#include "entry/engine/assets_bought.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// Opens the asset card on rows held in memory, as a purchase being entered does. The fixture keeps
// the rows and the purchase for the whole test, so later openings see what earlier ones stored.
class AssetCardOnRows : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    CompanyContext company = CurrentCompanyContext();
    ASSERT_TRUE(DefineBoughtAssetSet(company, rows));
    purchase.proposedCost = Currency::FromUnits(2500);
    purchase.CODGRP = "01";
    purchase.CODSET = "01";
    purchase.CODCAT = "02";
    purchase.proposedAccount = "12-01-01";
    purchase.CODFOR = "00007";
    purchase.NRPROT = 345;
    purchase.DATREG = QDate(2011, 4, 2);
    purchase.NRDOC = "77";
    purchase.DATDOC = QDate(2011, 4, 1);
  }
  // Runs the step on the card once it shows.
  void WhenShown(std::function<void(TWinCESPITI&)> step) {
    // The step is queued before the card opens, because OpenAssetCardOnRows returns only when the
    // card is closed. The timer then fires inside that call. The step is copied, but the test's
    // locals it refers to must outlive the call.
    QTimer::singleShot(0, [step] {
      Settle();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<TWinCESPITI*>(w); card && card->isVisible()) {
          // The search ends after the first visible card, since the step may have closed it.
          step(*card);
          return;
        }
    });
  }
  TMemDataSet rows;
  TRecCespiti purchase;
};

TEST_F(AssetCardOnRows, ANewCardTakesTheNextCodeAndThePurchaseAndGivesTheCodeBackOnCancel) {
  QString shown;
  bool purchaseFixed = false, pagesHidden = false;
  WhenShown([&](TWinCESPITI& card) {
    // The expected date, 2011-04-01, is that of the purchase document and not the registration
    // date of 2 April. The rate of 10.00 is not among the values the fixture sets.
    shown = card.COD->Value() + " " + QString::number(card.TOTACQ->Value().ToDouble(), 'f', 2) + " " +
            card.CODCAT->Value() + " " + card.PNOR->Value().ToPlainText(2) + " " + card.CONTOPATR->Value() + " " +
            card.CODFOR->Value() + " " + card.DATACQ->Date().toString("yyyy-MM-dd");
    purchaseFixed = !card.TITUTI->isEnabled();
    pagesHidden = !card.PAGINE->isTabVisible(card.PAGINE->indexOf(card.PageRows)) &&
                  !card.PAGINE->isTabVisible(card.PAGINE->indexOf(card.PageSale));
    card.DES->SetValue("FRESATRICE");
    Press(&card, Qt::Key_F2);
    // If F2 is refused the card stays open, and the blocked call would not return; Escape closes
    // it and the test fails on the result.
    if (card.isVisible()) Press(&card, Qt::Key_Escape);
  });
  ASSERT_TRUE(OpenAssetCardOnRows(1, rows, purchase)) << Errors().toStdString();
  EXPECT_EQ(shown, "0001 2500.00 02 10.00 12-01-01 00007 2011-04-01");
  EXPECT_TRUE(purchaseFixed);
  EXPECT_TRUE(pagesHidden);
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.FieldByName("COD")->AsString() + " " + rows.FieldByName("DES")->AsString(), "0001 FRESATRICE");
  EXPECT_EQ(Count("CESPITINEW"), 0) << "the card is the purchase's row until the purchase is saved";

  // A second new card draws code 2 and gives it up. The first code stays used because its row is
  // still in memory, hence "1X,2", and the row count stays at 1.
  WhenShown([&](TWinCESPITI& card) { Press(&card, Qt::Key_Escape); });
  EXPECT_FALSE(OpenAssetCardOnRows(1, rows, purchase));
  EXPECT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(UsedCodes(), "1X,2") << "the code of the card given up is free again";

  // Changed, the row keeps its code; shown, it stays as it is.
  WhenShown([&](TWinCESPITI& card) {
    shown = card.COD->Value() + " " + card.DES->Value();
    card.DES->SetValue("FRESATRICE CNC");
    Press(&card, Qt::Key_F2);
    if (card.isVisible()) Press(&card, Qt::Key_Escape);
  });
  // Mode 2 changes the current row where it stands; the description is replaced and no new code is
  // drawn.
  ASSERT_TRUE(OpenAssetCardOnRows(2, rows, purchase));
  EXPECT_EQ(shown, "0001 FRESATRICE");
  EXPECT_EQ(rows.FieldByName("COD")->AsString() + " " + rows.FieldByName("DES")->AsString(), "0001 FRESATRICE CNC");
  WhenShown([&](TWinCESPITI& card) {
    shown = card.Config->EditMode() ? "editing" : "shown";
    Press(&card, Qt::Key_Escape);
  });
  // Mode 6 shows the row without edit mode. The call returns false, as after a cancel, because
  // nothing was stored.
  EXPECT_FALSE(OpenAssetCardOnRows(6, rows, purchase));
  EXPECT_EQ(shown, "shown");
  EXPECT_EQ(rows.RecordCount(), 1);
}

}  // namespace
}  // namespace crv
