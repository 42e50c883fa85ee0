// The used-goods dialog: the page a document fills, the purchase amount
// that follows the document total, the computed totals and the MOVIVAMARG
// row it writes, reads back and deletes.
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "data/nested_transaction.h"
#include "entry/engine/used_goods_rules.h"
#include "entry/windows/used_goods_dialog.h"
#include "framework/medit_num.h"
#include "vat_side_records.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// Feeds the used-goods dialog a made-up document, types amounts while it is on screen and checks
// what it keeps. SetDocument comes before Execute, since the causal decides the page and the
// document total fills the purchase amount. A confirmed dialog can then be written to MOVIVAMARG
// inside a transaction, loaded into a fresh dialog and removed. The confirmation holds for one
// document total, number and VAT period.
class UsedGoodsDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // OKBENI decides the page: 2 opens the global one at index 1, 3 the flat-rate one at index 2.
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, OKBENI) VALUES ('BU1', 'ACQUISTO BENI USATI', 1, 2)");
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, OKBENI) VALUES ('BU3', 'VENDITA FORFETTARIA', 2, 3)");
  }
  // Everything but register, causal and total is fixed, so two documents built with the same
  // arguments are equal and a test can alter one field at a time.
  static SideDialogDocument Document(const QString& reg, const QString& causal, qint64 total) {
    SideDialogDocument d;
    d.TIPOREG = reg;
    d.CODATT = "1";
    d.NRSEZ = ".";
    d.CODCAU = causal;
    d.NRPROT = 7;
    d.NRDOC = "12";
    d.DATREG = QDate(2011, 3, 10);
    d.DATDOC = QDate(2011, 3, 9);
    d.ANNOIVA = "2011";
    d.MESEIVA = "03";
    d.TOTFATT = Currency::FromUnits(total);
    return d;
  }
  // Shows the dialog while editing; during the showing, change runs with
  // the dialog on screen, then OK (F2).
  bool Confirm(TWinDlgBeniUsati& dialog, const SideDialogDocument& d, const std::function<void()>& change) {
    dialog.SetDocument(d);
    // Execute does not return until the dialog closes, so the typing is queued beforehand and runs
    // inside its event loop. Capturing by reference works because this function is still waiting
    // in Execute at that moment.
    QTimer::singleShot(0, &dialog, [&] {
      Settle();
      change();
      Press(&dialog, Qt::Key_F2);
    });
    return dialog.Execute(true, sfNEW);
  }
  TMEditNum* Amount(TWinDlgBeniUsati& dialog, const char* name) {
    // The lookup goes by object name and gives null for an unknown one, while the callers use the
    // result at once: the name must match exactly.
    return dialog.findChild<TMEditNum*>(QString::fromLatin1(name));
  }
};

TEST_F(UsedGoodsDialog, PurchaseAmountFollowsTheDocumentTotalUnlessTyped) {
  TWinDlgBeniUsati dialog(true);
  dialog.Clear();
  Currency shown;
  ASSERT_TRUE(Confirm(dialog, Document("1", "BU1", 5000), [&] {
    EXPECT_EQ(dialog.PAGES->currentIndex(), 1) << "global page";
    EXPECT_FALSE(dialog.PAGES->isTabEnabled(0));
    EXPECT_FALSE(dialog.PAGES->isTabEnabled(2));
    EXPECT_FALSE(Amount(dialog, "GLOBACQ")->isReadOnly());
    EXPECT_TRUE(Amount(dialog, "GLOB4")->isReadOnly());
    // Read before the amount is changed, to keep the total the dialog first showed.
    shown = dialog.TOTALE->Value();
    EXPECT_EQ(Amount(dialog, "GLOBACQ")->Value(), Currency::FromUnits(5000));
    Amount(dialog, "GLOBACQ")->SetValue(Currency::FromUnits(4800));
  }));
  EXPECT_EQ(shown, Currency::FromUnits(5000));
  // The total follows the typed 4800, although the document still says 5000.
  EXPECT_EQ(dialog.TOTALE->Value(), Currency::FromUnits(4800));

  // Opened again on the same total the typed amount stays; a new total
  // replaces it.
  Currency again;
  ASSERT_TRUE(Confirm(dialog, Document("1", "BU1", 5000), [&] { again = Amount(dialog, "GLOBACQ")->Value(); }));
  EXPECT_EQ(again, Currency::FromUnits(4800));
  // The document total moves from 5000 to 5200, so the typed 4800 gives way to the new total.
  ASSERT_TRUE(Confirm(dialog, Document("1", "BU1", 5200), [&] { again = Amount(dialog, "GLOBACQ")->Value(); }));
  EXPECT_EQ(again, Currency::FromUnits(5200));

  // Figures confirmed for another total, number or VAT period ask to be
  // confirmed again.
  EXPECT_TRUE(dialog.ConfirmedFor(Document("1", "BU1", 5200)));
  EXPECT_FALSE(dialog.ConfirmedFor(Document("1", "BU1", 5300)));
  // Only the number differs from the confirmed document, so the refusal can come from nothing
  // else.
  SideDialogDocument renumbered = Document("1", "BU1", 5200);
  renumbered.NRDOC = "13";
  EXPECT_FALSE(dialog.ConfirmedFor(renumbered));
  SideDialogDocument nextMonth = Document("1", "BU1", 5200);
  nextMonth.MESEIVA = "04";
  EXPECT_FALSE(dialog.ConfirmedFor(nextMonth));
}

TEST_F(UsedGoodsDialog, FlatRateSaleIsWrittenReadBackAndDeleted) {
  TWinDlgBeniUsati dialog(false);
  dialog.Clear();
  ASSERT_TRUE(Confirm(dialog, Document("2", "BU3", 300), [&] {
    EXPECT_EQ(dialog.PAGES->currentIndex(), 2) << "flat-rate page";
    EXPECT_TRUE(Amount(dialog, "GLOBACQ")->isReadOnly());
    Amount(dialog, "FORF25NOIMP")->SetValue(Currency::FromUnits(100));
    // Lets the dialog work out its totals before they are read.
    Settle();
    EXPECT_EQ(dialog.FORFTOTNOIMP->Value(), Currency::FromUnits(100));
    EXPECT_EQ(dialog.TOTALE->Value(), Currency::FromUnits(100));
    // This goes into TOTALE, making 100 + 200 = 300, but not into FORFTOTNOIMP, which stays at 100
    // in the row read below.
    Amount(dialog, "FORF50ALIQ10")->SetValue(Currency::FromUnits(200));
  }));
  {
    NestedTransaction tx(Db());
    // The flag passed here limits the work to the used-goods side of the document.
    ASSERT_TRUE(testing::WriteHandedSides(dialog, 31, "2", testing::OnlyFlag(&PurchaseLinkFlags::OKBENIUSATI)));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Value("SELECT TIPOREG || '|' || NRPROT || '|' || MESEIVA || '|' || printf('%.2f|%.2f|%.2f|%.2f', "
                  "FORF25NOIMP, FORF50ALIQ10, FORFTOTNOIMP, TOTALE) FROM MOVIVAMARG WHERE IDDOC = 31")
                .toString(),
            "2|7|03|100.00|200.00|100.00|300.00");

  // A new dialog given neither Clear nor SetDocument, so the figures it shows must come from the
  // stored row.
  TWinDlgBeniUsati read(false);
  ASSERT_TRUE(read.LoadForDocument(31));
  EXPECT_EQ(Amount(read, "FORF50ALIQ10")->Value(), Currency::FromUnits(200));
  EXPECT_EQ(read.TOTALE->Value(), Currency::FromUnits(300));
  EXPECT_TRUE(read.IsConfirmedFor(sfVAR)) << "a stored row counts as confirmed";
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::RemoveSides(31, "2", testing::OnlyFlag(&PurchaseLinkFlags::OKBENIUSATI)));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Count("MOVIVAMARG", "IDDOC = 31"), 0);

  // The row is gone by now: loading fails, and the confirmation left by the earlier successful
  // load is dropped.
  const Outcome missing = read.LoadForDocument(31);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Message(), UsedGoodsMessage("Errore durante lettura dati"));
  // QChar(31) is the single control character with code 31, not the digits 3 and 1.
  EXPECT_TRUE(missing.Message().contains(QChar(31)));
  EXPECT_FALSE(read.IsConfirmedFor(sfVAR));
}

TEST_F(UsedGoodsDialog, CancelGivesTheFiguresBack) {
  TWinDlgBeniUsati dialog(false);
  dialog.Clear();
  // Confirms 50 as the figure to return to. The document total of 300 does not prevent it, so the
  // two need not match.
  ASSERT_TRUE(Confirm(dialog, Document("2", "BU3", 300), [&] { Amount(dialog, "FORF25ALIQ4")->SetValue(Currency::FromUnits(50)); }));
  dialog.SetDocument(Document("2", "BU3", 300));
  // Confirm would end with F2, so the steps are queued here by hand to close with Escape instead.
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Amount(dialog, "FORF25ALIQ4")->SetValue(Currency::FromUnits(70));
    Press(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute(true, sfVAR));
  // The 70 typed before Escape is discarded, and the computed total goes back to 50 together with
  // the field.
  EXPECT_EQ(Amount(dialog, "FORF25ALIQ4")->Value(), Currency::FromUnits(50));
  EXPECT_EQ(dialog.TOTALE->Value(), Currency::FromUnits(50));
}

}  // namespace
}  // namespace crv
