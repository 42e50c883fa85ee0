// A purchase of equipment: its cost split over two assets in the assets
// dialog, each asset's cost posted on its own account, the asset rows
// written with the purchase in its transaction and removed with it, their
// codes free again.
#include <QTimer>

#include "books/auto_number.h"
#include "entry/windows/assets_bought_dialog.h"
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;

class PurchaseAssets : public testing::PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('12-01-01', 'ATTREZZATURE', 0, '')");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, OKCESP, KEYCONTO1) VALUES ('AC', 'ACQUISTO CESPITI', 'Acq. cespiti', '1', 2, 1, 0, 100, 100, 1, "
         "0, -1, '60-01-01')");
    // The card takes the next code and the cost proposed, but 600.00 of
    // the whole 1,000.00 for the first asset.
    TWinDlgCespAcq::OpenAssetCard = [](int mode, TMemDataSet& rows, const TRecCespiti& purchase) {
      if (mode != 1) return false;
      rows.Append();
      rows.FieldByName("COD")->SetAsString(NextAutoNumberText("CESPITI", 4));
      rows.FieldByName("DES")->SetAsString("BENE");
      rows.FieldByName("CONTOPATR")->SetAsString("12-01-01");
      const Currency proposed = purchase.proposedCost;
      rows.FieldByName("TOTACQ")->SetAsCurrency(proposed == Currency::FromUnits(1000) ? Currency::FromUnits(600)
                                                                                       : proposed);
      rows.FieldByName("TITUTI")->SetAsInteger(1);
      rows.Post();
      return true;
    };
  }
  void TearDown() override {
    TWinDlgCespAcq::OpenAssetCard = nullptr;
    PurchaseWindow::TearDown();
  }
  // Each time the dialog shows, two assets are added when it has none,
  // then OK (F2); a refused OK gives the dialog up.
  void AddTwoAssetsWhenShown(TWinDlgCespAcq* dialog) {
    auto* timer = new QTimer(dialog);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog] {
      if (!dialog->isVisible() || dialog->property("scripted").toBool()) return;
      dialog->setProperty("scripted", true);
      Settle();
      if (dialog->CESPITI_MEM.IsEmpty()) {
        dialog->AddAsset();
        dialog->AddAsset();
      }
      Press(dialog, Qt::Key_F2);
      if (dialog->isVisible()) Press(dialog, Qt::Key_Escape);
      dialog->setProperty("scripted", false);
    });
    timer->start();
  }
  QString Assets() {
    return Value("SELECT group_concat(COD || ' ' || IDDOC || ' ' || TITUTI || ' ' || TOTACQ, '|') FROM "
                 "(SELECT * FROM CESPITINEW ORDER BY COD)")
        .toString();
  }
  QString UsedCodes() {
    return Value("SELECT group_concat(ID) FROM (SELECT ID FROM AUTONUM WHERE IDGROUP = 'CESPITI' AND USATO = 'X' "
                 "ORDER BY ID)")
        .toString();
  }
};

TEST_F(PurchaseAssets, TwoAssetsAreWrittenWithThePurchaseAndRemovedWithIt) {
  TWinDOCACQ w;
  auto* dialog = new TWinDlgCespAcq();
  w.SideDialogs.Set(SideDialogSlot::Assets, std::unique_ptr<TSideDialog>(dialog));
  ASSERT_TRUE(testing::OpenWindow(w));
  AddTwoAssetsWhenShown(dialog);
  Press(&w, Qt::Key_Insert);
  for (const char* typed : {"00001", "A", "2011", "AC", "", "00001", "", "10032011", "123", "", "08032011", "1220"})
    Enter(typed);
  testing::TypeVatCode(w.ListaIva, "22");
  ASSERT_TRUE(w.Flags.OKCESP);
  FocusOn(w.TOTFATT);
  testing::SaveDocument(w);
  if (w.Config->StatusForm() != sfNORMAL && w.Config->StatusForm() != sfNEW) FAIL() << Errors().toStdString();
  if (Count("MOVIVA") == 0) {
    // The dialog was asked for by the confirmation: confirm again.
    FocusOn(w.TOTFATT);
    testing::SaveDocument(w);
  }
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '1'").toLongLong();
  ASSERT_GT(id, 0) << Errors().toStdString();
  EXPECT_EQ(Assets(), QString("0001 %1 0 600.0|0002 %1 0 400.0").arg(id)) << "every asset owned";
  EXPECT_EQ(UsedCodes(), "1,2");
  // Each asset's cost on its own account in place of the causal's cost line.
  EXPECT_EQ(Value("SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM "
                  "(SELECT * FROM MOVCON WHERE IDDOC = ? ORDER BY KEYCONTO, DARE)",
                  {id})
                .toString(),
            "12-01-01 400.0 0.0, 12-01-01 600.0 0.0, 18-01-01 220.0 0.0, F-00001 0.0 1220.0");

  if (w.Config->StatusForm() != sfNORMAL) Press(&w, Qt::Key_Escape);
  ASSERT_TRUE(w.TableLast());
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), id);
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("CESPITINEW"), 0);
  EXPECT_EQ(UsedCodes(), "") << "the codes are offered again";
}

}  // namespace
}  // namespace crv
