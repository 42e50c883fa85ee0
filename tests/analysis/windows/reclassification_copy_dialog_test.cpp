// The copy from another company as the operator runs it: the boxes a mode
// ticks, the refusals that keep the dialog open, the final message.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include "analysis/windows/reclassification_copy_dialog.h"
#include "common/run_values.h"
#include "framework/mcheck_box.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Retype;
using testing::Settle;

// Two companies share sub-account 30-01-01: the origin 0002 has the EU item 4.B.6 on both sides,
// the current company 0001 has none. A copy therefore has exactly one row to change.
class ReclassificationCopyDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // The current company is fixed as 0001 so that typing this code in the dialog counts as
    // copying from itself.
    CurrentCompanyCode = "0001";
    const QString origin = inst_.AddCompany("0002", "ORIGINE SNC", 2011, 1);
    ASSERT_FALSE(origin.isEmpty());
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(origin));
    ASSERT_TRUE(db.Execute("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, RICADARE, RICAAVERE) VALUES "
                           "('30-01-01', '30', '01', '01', 'Acquisti', '4.B.6', '4.B.6')"));
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES ('30-01-01', '30', '01', '01', 'ACQUISTI')");
  }
};

TEST_F(ReclassificationCopyDialog, ModeUCopiesTheEuCodesAfterTheRefusals) {
  TWinDLGRICAFISC_F1 dialog;
  bool boxes_ = false, optionsLocked = false;
  QStringList refusals;
  QTimer::singleShot(0, [&] {
    Settle();
    boxes_ = dialog.OKRICAUE->Value() && !dialog.OKRICAFISC->Value() && !dialog.OKRICAPLURI->Value() &&
             !dialog.OKCLASSE->Value();
    optionsLocked = dialog.OKDES->Value() && !dialog.OKDES->isEnabled() && !dialog.OKNORIC->isEnabled();
    Retype(dialog.CODDITTA, "0001");
    // This first click must be refused and leave the dialog open, otherwise the second company
    // could not be typed and the later click would have nothing to confirm.
    dialog.BOK->click();  // the same company
    Retype(dialog.CODDITTA, "0002");
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      dialog.grab().save(QDir(dir).filePath("reclassification_copy_dialog.png"));
    // The messages are copied before the click that succeeds, because the final message goes into
    // the same list.
    refusals = boxes.errors;
    dialog.BOK->click();
  });
  EXPECT_TRUE(dialog.Execute("U")) << Errors().toStdString();
  EXPECT_TRUE(boxes_);
  EXPECT_TRUE(optionsLocked);
  EXPECT_TRUE(refusals.contains(QString::fromUtf8("Non è possibile importare dalla stessa ditta")));
  // One question in the list shows that the refused click stopped before asking for confirmation.
  // No answer is queued in this test, so the copy goes ahead on the default reply of the boxes.
  EXPECT_EQ(boxes.questions, QStringList({"Copia riclassificazione dalla ditta 0002 ?"}));
  EXPECT_EQ(boxes.errors.last(), "Riclassificazione aggiornata con successo");
  EXPECT_EQ(Value("SELECT RICADARE || '/' || RICAAVERE FROM SOTTOC").toString(), "4.B.6/4.B.6");
}

TEST_F(ReclassificationCopyDialog, AllKindsLockTheBoxesAndNothingToUpdateSaysSo) {
  // The row is made equal to the origin's beforehand, which leaves the copy with no code to
  // update.
  Exec("UPDATE SOTTOC SET RICADARE = '4.B.6', RICAAVERE = '4.B.6'");
  TWinDLGRICAFISC_F1 dialog;
  bool allTicked = false;
  QTimer::singleShot(0, [&] {
    Settle();
    dialog.OKTUTTI->SetValue(true);
    // The state is read while OKTUTTI is still ticked, as the next step unticks it to free the
    // single boxes.
    allTicked = dialog.OKCLASSE->Value() && dialog.OKRICAUE->Value() && !dialog.OKCLASSE->isEnabled();
    dialog.OKTUTTI->SetValue(false);
    dialog.OKCLASSE->SetValue(false);
    Retype(dialog.CODDITTA, "0002");
    dialog.BOK->click();
  });
  // The dialog returns false even though OK was pressed and accepted: its result tells whether
  // codes were updated, not which button closed it.
  EXPECT_FALSE(dialog.Execute(""));
  EXPECT_TRUE(allTicked);
  EXPECT_EQ(boxes.errors.last(), QString::fromUtf8("Non è stato necessario aggiornare alcun codice di riclassificazione"));
}

}  // namespace
}  // namespace crv
