// A purchase from a professional saved through the purchase window with
// the real withholding and payment-table dialogs in its slots.
#include <QTimer>

#include "entry/windows/entry_side_records.h"
#include "entry/windows/payment_table_dialog.h"
#include "entry/windows/side_dialog_slots.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_side_dialogs.h"
#include "ledger/engine/posting_records.h"
#include "purchase_window_fixture.h"

namespace crv::testing {
namespace {

class PurchaseWithWithholding : public PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITVERS) VALUES "
         "('1040', 'LAVORO AUTONOMO', 20, 100, '25-01-01')");
    Exec("UPDATE FORNITO SET CODRIT = '1040', TIPOPREV = 0 WHERE COD = '00001'");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
         "('25-01-01', 'ERARIO C/RITENUTE', 0, '')");
    Exec("UPDATE PARACON SET CASSA = '01-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
    RegisterWithholdingSideDialogs();
  }
  void TearDown() override {
    ForgetSideDialogRegistrations();
    PurchaseWindow::TearDown();
  }
  // Opens a side dialog of the window and runs the steps inside it.
  template <typename Dialog>
  bool Inside(TWinDOCACQ& w, SideDialogSlot slot, const std::function<void(Dialog&)>& steps) {
    auto* dialog = dynamic_cast<Dialog*>(w.SideDialogs.Get(slot));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return false;
    QTimer::singleShot(0, dialog, [&] {
      Settle();
      steps(*dialog);
      if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrCancel);
    });
    return w.OpenSideDialog(slot);
  }
};

TEST_F(PurchaseWithWithholding, SavesItsWithholdingAndPaymentRecord) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKCOMPTER = true;
  boxes.answers = {true};  // "Genera scheda versamento ritenuta ..."
  ASSERT_TRUE(Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.TOTRIT->Value(), Currency::FromUnits(200));
    Retype(d.DATPAG, "25032011");
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  // The journal now owes the treasury its withholding and the supplier the rest.
  EXPECT_EQ(w.TOTDARE->Value(), w.TOTAVERE->Value());
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 iddoc = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Value("SELECT TOTRIT || ':' || CODANA || ':' || NRDOC FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(),
            "200.0:F-00001:123");
  EXPECT_EQ(Value("SELECT DATSCAD || ':' || DAVERS FROM VERSTRIB WHERE IDCOMPTER = ?", {iddoc}).toString(),
            "2011-04-16:200.0");
  EXPECT_EQ(Value("SELECT AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '25-01-01'", {iddoc}).toDouble(), 200);
}

// A change of the purchase with its withholding confirmed again keeps the
// payment record under its code, brought up to date: the withholding due
// by the 16th stays in the payment archive.
TEST_F(PurchaseWithWithholding, AChangeConfirmingTheWithholdingAgainKeepsItsPaymentRecord) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKCOMPTER = true;
  boxes.answers = {true};  // "Genera scheda versamento ritenuta ..."
  ASSERT_TRUE(Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) {
    Retype(d.DATPAG, "25032011");
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 iddoc = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  const QString code = Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString();
  ASSERT_FALSE(code.isEmpty());

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  boxes.errors.clear();
  ASSERT_TRUE(Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.Record().CODVERS, code);
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(), code);
  EXPECT_EQ(Value("SELECT DATSCAD || ':' || DAVERS FROM VERSTRIB WHERE COD = ? AND IDCOMPTER = ?", {code, iddoc})
                .toString(),
            "2011-04-16:200.0");
  EXPECT_FALSE(Errors().contains("eliminata")) << Errors().toStdString();
}

TEST_F(PurchaseWithWithholding, APaymentTableOfThreePostsThreeEntriesThatGoWithThePurchase) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKTABPAG = true;
  ASSERT_TRUE(Inside<TWinDlgTabPag>(w, SideDialogSlot::PaymentTable, [&](TWinDlgTabPag& d) {
    Retype(d.NRRATE, "3");
    EXPECT_EQ(d.TOTRATE->Value(), Currency::FromUnits(1220));
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 table = Value("SELECT IDTABPAG FROM MOVIVA").toLongLong();
  ASSERT_GT(table, 0);
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDWIZAR = ? AND CODWIZAR = 22", {table}).toInt(), 3);
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON WHERE IDDOC IN (SELECT IDDOC FROM GIOCON WHERE "
                  "IDWIZAR = ?) GROUP BY IDDOC HAVING abs(sum(DARE) - sum(AVERE)) < 0.001)",
                  {table}).toInt(),
            3);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("GIOCON", "IDWIZAR = ?", {table}), 0);
}

}  // namespace
}  // namespace crv::testing
