// The assets a purchase buys: the split of its cost, the proposals of each
// new asset, the codes given back and taken again, and the asset rows
// written and removed with the purchase.
#include <QTimer>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "books/auto_number.h"
#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "entry/windows/assets_bought_dialog.h"
#include "entry/windows/document_vat_totals.h"
#include "framework/grids/control_db_grid.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/posting_records.h"
#include "vat_side_records.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// The tests share state outside the fixture: the global VatLineTotals supplies the cost to split,
// and the static OpenAssetCard stands in for the asset card. A test calls CardAdds first, then
// Confirm, which shows the dialog; Used and proposals_ then tell which codes are held and what
// each card was offered.
class AssetsBoughtDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // The first test expects 12-01-01 from this row as the account proposed to each new asset.
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, OKCESP, KEYCONTO1) VALUES ('AC', 'ACQUISTO CESPITI', 1, -1, "
         "'12-01-01')");
    // The class 22/05 is what the first asset is proposed; the activity has no category, hence the
    // empty third part in "22/05/".
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, CODGRP, CODSET) VALUES ('00001', 'COMMERCIO', '22', '05')");
    VatLineTotals = TVatLineTotals();
    VatLineTotals.TOTIMP = Currency::FromUnits(10000);
  }
  void TearDown() override {
    // The callback is static and captures this fixture, so left in place it would point to a
    // destroyed object when the next test runs.
    TWinDlgCespAcq::OpenAssetCard = nullptr;
    VatLineTotals = TVatLineTotals();
    LedgerWindowTest::TearDown();
  }
  // The two dates differ on purpose: the written assets must carry 2011-04-01, the document date,
  // as DATACQ and not the registration date.
  static SideDialogDocument Purchase() {
    SideDialogDocument d;
    d.TIPOREG = "1";
    d.CODATT = "00001";
    d.CODCAU = "AC";
    d.CODCLIFOR = "00007";
    d.NRPROT = 12;
    d.NRDOC = "345";
    d.DATREG = QDate(2011, 4, 5);
    d.DATDOC = QDate(2011, 4, 1);
    return d;
  }
  // A card that takes the next code, the proposals and the cost given
  // (the proposed one when 0), in the class given (the proposed one when
  // empty), and notes what it was proposed.
  void CardAdds(QList<double> costs, QStringList groups) {
    // The lambda keeps its own copies of the lists and is mutable, so each opened card consumes
    // the next entry. Calling CardAdds again replaces whatever was left, while proposals_ keeps
    // growing.
    TWinDlgCespAcq::OpenAssetCard = [this, costs, groups](int mode, TMemDataSet& rows,
                                                             const TRecCespiti& purchase) mutable {
      if (mode != 1) return false;
      proposals_ << QString("%1 %2/%3/%4 %5")
                        .arg(purchase.proposedCost.ToDouble(), 0, 'f', 2)
                        .arg(purchase.CODGRP, purchase.CODSET, purchase.CODCAT, purchase.proposedAccount);
      // Zero means "take the proposal": with {6000} and a total of 10000, the first card takes
      // 6000 and the second the 4000 still offered.
      const double cost = costs.isEmpty() ? 0 : costs.takeFirst();
      const QString group = groups.isEmpty() ? QString() : groups.takeFirst();
      rows.Append();
      // Drawing the code marks it used in AUTONUM at once, before any purchase is saved; that is
      // why the tests check that abandoned codes are released.
      rows.FieldByName("COD")->SetAsString(NextAutoNumberText("CESPITI", 4));
      rows.FieldByName("DES")->SetAsString("BENE");
      rows.FieldByName("TOTACQ")->SetAsCurrency(cost != 0 ? Currency::FromDouble(cost) : purchase.proposedCost);
      rows.FieldByName("CODGRP")->SetAsString(group.isEmpty() ? purchase.CODGRP : group);
      rows.FieldByName("CODSET")->SetAsString(purchase.CODSET);
      // A class given by the test also gets category 03, so the next proposal shows whether the
      // whole class was carried over, as in "31/05/03".
      rows.FieldByName("CODCAT")->SetAsString(group.isEmpty() ? purchase.CODCAT : "03");
      rows.FieldByName("TITUTI")->SetAsInteger(2);  // chosen on the card: not kept
      rows.Post();
      return true;
    };
  }
  // Shows the dialog while editing; script runs on it, then OK (F2).
  bool Confirm(TWinDlgCespAcq& dialog, const std::function<void()>& script) {
    dialog.SetDocument(Purchase());
    // Execute blocks until the dialog closes, so the script is queued beforehand and runs inside
    // its event loop; the references it captures are still alive then.
    QTimer::singleShot(0, &dialog, [&] {
      Settle();
      script();
      Press(&dialog, Qt::Key_F2);
      // A refused F2 leaves the dialog open, and without this Escape Execute would not return.
      // Confirm then gives false.
      if (dialog.isVisible()) Press(&dialog, Qt::Key_Escape);
    });
    return dialog.Execute(true, sfNEW);
  }
  QString Used() {
    // Codes are listed without leading zeros, so cards 0001 and 0002 read "1X,2X"; with none in
    // use the result is an empty string.
    return Value("SELECT group_concat(ID || USATO) FROM (SELECT * FROM AUTONUM WHERE IDGROUP = 'CESPITI' "
                 "AND USATO = 'X' ORDER BY ID)")
        .toString();
  }
  QStringList proposals_;
};

TEST_F(AssetsBoughtDialog, TheCostIsSplitOverTheAssetsEachProposedTheRest) {
  TWinDlgCespAcq dialog;
  dialog.Clear();
  CardAdds({6000}, {"31"});
  Currency diff;
  ASSERT_TRUE(Confirm(dialog, [&] {
    EXPECT_EQ(dialog.TOTCESPMAX->Value(), Currency::FromUnits(10000));
    Press(dialog.ListaCespiti, Qt::Key_Insert);
    Press(dialog.ListaCespiti, Qt::Key_Insert);
    // Read while the dialog is still open: 10000 - 6000 - 4000 leaves nothing to assign.
    diff = dialog.DIFF->Value();
  }));
  EXPECT_EQ(proposals_, QStringList({"10000.00 22/05/ 12-01-01", "4000.00 31/05/03 12-01-01"}))
      << "the activity's class first, then the last asset's and the rest of the cost";
  EXPECT_TRUE(diff.IsZero());
  EXPECT_TRUE(dialog.ConfirmedFor(Purchase()));
  SideDialogDocument other = Purchase();
  other.NRDOC = "346";
  EXPECT_FALSE(dialog.ConfirmedFor(other)) << "confirmed for another document number";

  // One more asset of 1.00 exceeds the cost: OK is refused.
  CardAdds({1}, {});
  // The two assets already cover 10000, so a third of 1 brings the sum to 10001. F2 is refused and
  // Confirm's Escape cancels the dialog.
  EXPECT_FALSE(Confirm(dialog, [&] { dialog.AddAsset(); }));
  EXPECT_EQ(Errors(), "Errata ripartizione valore cespiti");
  EXPECT_EQ(dialog.CESPITI_MEM.RecordCount(), 2) << "Cancel gives the rows back";
  EXPECT_EQ(Used(), "1X,2X") << "the code drawn for the row given up is free again";
}

TEST_F(AssetsBoughtDialog, NonDeductibleVatIsPartOfTheCost) {
  // 10000 taxable plus 880 of non-deductible VAT gives the 10880 expected as the cost to split.
  VatLineTotals.TOTIVAIND = Currency::FromUnits(880);
  TWinDlgCespAcq dialog;
  dialog.Clear();
  dialog.UpdateTotals();
  EXPECT_EQ(dialog.TOTCESPMAX->Value(), Currency::FromUnits(10880));
}

TEST_F(AssetsBoughtDialog, ADeletedAssetsCodeIsTakenAgainWhenCancelBringsItBack) {
  TWinDlgCespAcq dialog;
  dialog.Clear();
  CardAdds({6000, 4000}, {});
  ASSERT_TRUE(Confirm(dialog, [&] {
    dialog.AddAsset();
    dialog.AddAsset();
  }));
  ASSERT_EQ(Used(), "1X,2X");
  boxes.fallbackAnswer = true;  // "Cancella la riga corrente?"
  dialog.SetDocument(Purchase());
  QString duringShow;
  // Confirm can't be used here because it presses F2; this script must leave with Escape after the
  // deletion.
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    // The last row holds code 2, so deleting it must leave just "1X" in use while the dialog is
    // open.
    dialog.CESPITI_MEM.Last();
    Press(dialog.ListaCespiti, Qt::Key_Delete);
    duringShow = Used();
    Press(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute(true, sfVAR));
  EXPECT_EQ(duringShow, "1X") << "a deleted asset's code is offered again";
  EXPECT_EQ(dialog.CESPITI_MEM.RecordCount(), 2);
  EXPECT_EQ(Used(), "1X,2X") << "the row brought back holds its code again";
}

TEST_F(AssetsBoughtDialog, ThePurchasesAssetsAreWrittenOwnedAndRemovedWithTheirCodes) {
  TWinDlgCespAcq dialog;
  dialog.Clear();
  CardAdds({6000, 4000}, {});
  ASSERT_TRUE(Confirm(dialog, [&] {
    dialog.AddAsset();
    dialog.AddAsset();
  }));
  {
    // The block commits and ends the transaction before the rows are read back below.
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::WriteHandedSides(dialog, 88, Purchase(), testing::OnlyFlag(&PurchaseLinkFlags::OKCESP)));
    ASSERT_TRUE(tx.Commit());
  }
  // TITUTI is 0 here although the card set 2, and IDDOC 88 ties both rows to the purchase.
  EXPECT_EQ(Value("SELECT group_concat(COD || ' ' || IDDOC || ' ' || TITUTI || ' ' || CODFOR || ' ' || NRDOC || ' ' "
                  "|| date(DATACQ) || ' ' || TOTACQ, '|') FROM (SELECT * FROM CESPITINEW ORDER BY COD)")
                .toString(),
            "0001 88 0 00007 345 2011-04-01 6000.0|0002 88 0 00007 345 2011-04-01 4000.0");
  EXPECT_EQ(Value("SELECT group_concat(VALBENE || ' ' || RESIDUO, '|') FROM (SELECT * FROM CESPITINEW ORDER BY COD)")
                .toString(),
            "6000.0 6000.0|4000.0 4000.0")
      << "the cards have their value and residual with the purchase";

  // A fresh dialog proves that the assets come from the database; it counts as confirmed without
  // having been shown.
  TWinDlgCespAcq read;
  ASSERT_TRUE(read.LoadForDocument(88));
  EXPECT_EQ(read.CESPITI_MEM.RecordCount(), 2);
  EXPECT_TRUE(read.ConfirmedFor(Purchase())) << "a read purchase's assets stand as they are";
  SideDialogDocument otherSupplier = Purchase();
  otherSupplier.CODCLIFOR = "00008";
  EXPECT_FALSE(read.ConfirmedFor(otherSupplier)) << "read assets of another supplier are to be confirmed";
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::RemoveSides(88, "1", testing::OnlyFlag(&PurchaseLinkFlags::OKCESP)));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Count("CESPITINEW"), 0);
  EXPECT_EQ(Used(), "");
}

TEST_F(AssetsBoughtDialog, TheCodesOfAPurchaseGivenUpAreFreeAgainThoseSavedStayTaken) {
  TWinDlgCespAcq dialog;
  dialog.Clear();
  CardAdds({6000, 4000}, {});
  ASSERT_TRUE(Confirm(dialog, [&] {
    dialog.AddAsset();
    dialog.AddAsset();
  }));
  ASSERT_EQ(Used(), "1X,2X");
  // The purchase is given up: its window clears the dialog.
  dialog.ClearDialog();
  EXPECT_EQ(Used(), "") << "no card holds them";

  // The earlier callback has used up both costs, so it is installed again for the second round.
  CardAdds({6000, 4000}, {});
  ASSERT_TRUE(Confirm(dialog, [&] {
    dialog.AddAsset();
    dialog.AddAsset();
  }));
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::WriteHandedSides(dialog, 88, Purchase(), testing::OnlyFlag(&PurchaseLinkFlags::OKCESP)));
    ASSERT_TRUE(tx.Commit());
  }
  // The expected text is built from the saved cards, 0001 becoming "1X", so the test does not
  // depend on which numbers the second round drew.
  const QString saved = Value("SELECT group_concat(CAST(COD AS INTEGER) || 'X') FROM (SELECT COD FROM CESPITINEW "
                              "ORDER BY COD)")
                            .toString();
  // The dialog still holds the rows it wrote; loading the purchase over them must not release
  // their codes as ClearDialog did above for unsaved ones.
  ASSERT_TRUE(dialog.LoadForDocument(88));
  EXPECT_EQ(Used(), saved) << "the saved cards hold their codes";
}

}  // namespace
}  // namespace crv
