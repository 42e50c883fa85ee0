// The row editor of an asset: a new row proposed from the card, the year
// refused before the purchase, the deletions by the row's origin.
#include <QTimer>

#include "assets/windows/depreciation_row_dialog.h"
#include "asset_window_fixture.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using testing::Press;
using testing::Retype;
using testing::Settle;

class DepreciationRowDialog : public testing::AssetWindowTest {
 protected:
  // Queues the step to run while Execute keeps the dialog open. If the dialog is still visible
  // after the step, Escape closes it, so a refused entry ends the call instead of blocking the
  // test.
  void WhenShown(TWinCespiti_F1& dialog, std::function<void()> step) {
    QTimer::singleShot(0, &dialog, [&dialog, step] {
      Settle();
      if (dialog.isVisible()) step();
      if (dialog.isVisible()) Press(&dialog, Qt::Key_Escape);
    });
  }
  QString Rows() {
    return Value("SELECT group_concat(ANNO || '/' || NRIG || ' ' || TIPO || ' ' || DES || ' ' || PERC || ' ' || AMM, "
                 "' | ') FROM (SELECT * FROM MOVCESPNEW ORDER BY ANNO, NRIG)")
        .toString();
  }
};

TEST_F(DepreciationRowDialog, ANewRowIsProposedFromTheCardAndNumberedAfterTheAutomaticOnes) {
  Car("0001", 1000);
  Exec("UPDATE CESPITINEW SET PNOR = 20");
  // The rows numbered 0 and -1 are already there for 2012; the new one must take number 1 and
  // leave both as they are.
  Row("0001", "2012", 0, "2", 10);
  Row("0001", "2012", -1, "1", 10);
  TWinCespiti_F1 dialog;
  QString proposed;
  WhenShown(dialog, [&] {
    // The year of purchase halves the rate of 20, so 10 % of 1000 proposes 100.00. Typing 2012
    // must replace the proposal with the full rate, and that is what gets saved.
    Retype(dialog.ANNO, "2011");
    proposed = dialog.PERC->Value().ToPlainText(2) + " " + dialog.QUOTAAMM->Value().ToPlainText(2) + " " +
               dialog.DESMOV->Value();
    Retype(dialog.ANNO, "2012");
    dialog.BOK->click();
  });
  ASSERT_TRUE(dialog.Execute("0001", "2012", 1, 0)) << Errors().toStdString();
  EXPECT_EQ(proposed, "10.00 100.00 AMM.TO ORDINARIO") << "the first year at half the rate";
  // The card's residual was 1,000: 20 % of it in the second year.
  EXPECT_EQ(Rows(), "2012/-1 1 RIGO 0.0 10.0 | 2012/0 2 RIGO 0.0 10.0 | 2012/1 1 AMM.TO ORDINARIO 20.0 200.0");
}

TEST_F(DepreciationRowDialog, AYearBeforeThePurchaseIsRefused) {
  Car("0001");
  TWinCespiti_F1 dialog;
  // The step does not confirm; the message comes on leaving the year field, and the helper's
  // Escape then closes the dialog without a row.
  WhenShown(dialog, [&] { Retype(dialog.ANNO, "2010"); });
  EXPECT_FALSE(dialog.Execute("0001", "2011", 1, 0));
  EXPECT_EQ(Errors(), "Anno inferiore alla data di acquisti del cespite");
  EXPECT_EQ(Count("MOVCESPNEW"), 0);
}

// Mode 3 deletes without showing the dialog. Row 0 is automatic and asks first, row 3 carries a
// purchase document and is refused, row 4 has neither trait and goes at once.
TEST_F(DepreciationRowDialog, DeletionsFollowTheOriginOfTheRow) {
  Car("0001");
  Row("0001", "2011", 0, "1", 100);
  Row("0001", "2011", 3, "6", 0, 0, 50, 12);
  Row("0001", "2011", 4, "4", 70);
  TWinCespiti_F1 dialog;
  // Supplies No for the first question, which keeps the row; the second attempt is answered Yes.
  boxes.answers = {false};
  EXPECT_FALSE(dialog.Execute("0001", "2011", 3, 0));
  EXPECT_EQ(boxes.questions, QStringList{"Movimento generato in automatico\rEliminare ?"});
  EXPECT_TRUE(dialog.Execute("0001", "2011", 3, 0)) << "deleted on Si";
  EXPECT_FALSE(dialog.Execute("0001", "2011", 3, 3));
  EXPECT_EQ(Errors(), "Rigo generato da registrazione fatture di acquisto");
  EXPECT_TRUE(dialog.Execute("0001", "2011", 3, 4));
  EXPECT_EQ(boxes.questions.size(), 2) << "a row entered by hand goes without a further question";
  EXPECT_EQ(Rows(), "2011/3 6 RIGO 0.0 0.0");
  // The card is looked up as well as the row: an unknown code is refused with its own message.
  EXPECT_FALSE(dialog.Execute("0009", "2011", 3, 3));
  EXPECT_TRUE(boxes.errors.contains("Codice cespite 0009 inesistente"));
}

}  // namespace
}  // namespace crv
