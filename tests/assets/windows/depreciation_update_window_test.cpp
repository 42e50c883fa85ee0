// The automatic depreciation of the year from its window: the list, the
// kind chosen for every asset, the totals, the update and its refusals.
#include <QPointer>

#include "assets/windows/depreciation_update_window.h"
#include "asset_window_fixture.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {
namespace {

using testing::Press;

Currency C(double v) { return Currency::FromDouble(v); }

class DepreciationUpdateWindow : public testing::AssetWindowTest {
 protected:
  void SetUp() override {
    AssetWindowTest::SetUp();
    Car("0001", 20000);
    Car("0002", 8000);
    // Both dates go back to 2010, so 2011 is this asset's second year and takes 25 % of 8,000 =
    // 2,000, while 0001 takes half that rate.
    Exec("UPDATE CESPITINEW SET DATACQ = '2010-05-05', DATINI = '2010-05-05' WHERE COD = '0002'");
    // This quota for 2011 opens AMMORD at 500. The update must replace it rather than add to it:
    // afterwards 0002 has 2,000, not 2,500.
    Row("0002", "2011", 0, "1", 500);
  }
};

TEST_F(DepreciationUpdateWindow, TheKindChosenForEveryAssetIsWrittenAndTheFundsFollow) {
  // Closed after the update, the window goes as the host's windows do.
  QPointer<TWinPROSPAMM> window = new TWinPROSPAMM();
  // The reference is good only until F2, since closing may destroy the window; the checks after
  // that no longer use it.
  TWinPROSPAMM& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.ANNO->Value(), "2011");
  ASSERT_EQ(w.TABDATI.RecordCount(), 2);
  EXPECT_EQ(w.AMMORD->Value(), C(500)) << "the quotas already recorded";
  // F11 takes the kind from this hook, so it has to be set before the key is pressed.
  w.ChooseAutoKind = [] { return 1; };
  Press(&w, Qt::Key_F11);
  // 12.5 % of 20,000 in its first year, 25 % of 8,000 in its second.
  EXPECT_EQ(w.AMMORD->Value(), C(2500 + 2000));
  EXPECT_EQ(w.AMMANT->Value(), Currency());
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(boxes.questions, QStringList{"Conferma dati inseriti ed esegui aggiornamento schede"});
  EXPECT_EQ(Errors(), "Aggiornamento ammortamenti cespiti 2011 eseguito correttamente");
  EXPECT_EQ(Value("SELECT group_concat(COD || ' ' || NRIG || ' ' || AMM) FROM (SELECT * FROM MOVCESPNEW ORDER BY COD)")
                .toString(),
            "0001 0 2500.0,0002 0 2000.0");
  // RESIDUO is the cost less the funds: 20,000 - 2,500 = 17,500 and 8,000 - 2,000 = 6,000.
  EXPECT_EQ(Value("SELECT group_concat(COD || ' ' || QUOTEAMM || ' ' || RESIDUO) FROM (SELECT * FROM CESPITINEW "
                  "ORDER BY COD)")
                .toString(),
            "0001 2500.0 17500.0,0002 2000.0 6000.0");
  testing::Settle();
  EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window closes after the update";
  // The QPointer turns null when the window is destroyed, and deleting null does nothing, so the
  // window is not freed twice.
  delete window.data();
}

TEST_F(DepreciationUpdateWindow, NoAnticipatedDepreciationFrom2008AndNothingWrittenWithoutAChange) {
  TWinPROSPAMM w;
  ASSERT_TRUE(testing::OpenWindow(w));
  w.ChooseAutoKind = [] { return 2; };
  Press(&w, Qt::Key_F11);
  EXPECT_EQ(Errors(), "A partire dal 2008 non è più ammesso l'ammortamento anticipato");
  EXPECT_EQ(w.AMMORD->Value(), C(500));
  // Emptied so that the check after F2 sees only what F2 itself reports, not the refusal above.
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Value("SELECT group_concat(COD || ' ' || AMM) FROM MOVCESPNEW").toString(), "0002 500.0");
}

}  // namespace
}  // namespace crv
