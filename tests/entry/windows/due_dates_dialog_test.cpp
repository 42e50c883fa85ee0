// The due-date dialog driven by keys: the instalments of the payment type,
// a down payment typed, OK and Cancel, and the item written in the
// owner's transaction.
#include <QTimer>
#include <gtest/gtest.h>

#include "vat_side_records.h"
#include "../../ledger/windows/register_window_fixture.h"
#include "data/nested_transaction.h"
#include "entry/windows/due_dates_dialog.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;
using testing::Type;

Currency C(double v) { return Currency::FromDouble(v); }

// Seeds one supplier with 100 of advances and a three-instalment payment type. Each test queues
// its checks with WhileShown, then calls ShowForDocument, whose modal loop runs them; the outcome
// is read after it returns.
class DueDatesDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00001', 'VERDI SPA', 5, '')");
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI, CODPAG) VALUES "
         "('00001', 'VERDI SPA', 'IT', 'F-00001', 100, 'R3')");
    // R3 gives the dates the tests expect: 30 days from 8 March is 7 April, which FINEMESE moves
    // to 30/04, and the next two fall at the ends of May and June.
    Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE, GGPRIMA, PERIODO, FINEMESE) VALUES "
         "('R3', 'RIBA 30-60-90 FM', 2, 3, 30, 30, -1), ('R1', 'RIMESSA 30', 1, 1, 30, 0, 0)");
  }
  // Leaves CODPAG empty, so a payment type found after SetDocument comes from the supplier. Every
  // call builds an equal document, which the ConfirmedFor check relies on.
  static SideDialogDocument Invoice() {
    SideDialogDocument d;
    d.TIPOREG = "1";
    d.CODCLIFOR = "00001";
    d.NRDOC = "101";
    d.NRPROT = 7;
    d.NRPART = "P101";
    d.DATREG = QDate(2011, 3, 10);
    d.DATDOC = QDate(2011, 3, 8);
    d.TOTFATT = C(1220);
    d.TOTIMP = C(1000);
    d.TOTIVA = C(220);
    return d;
  }
  // Renders the instalments as one line, such as "30/04 300.00 | 31/05 300.00", so a single
  // comparison covers count, order, dates and amounts.
  static std::string Amounts(const TWinDlgScadenze& dialog) {
    QStringList out;
    for (const TInstalment& i : dialog.Instalments())
      out << i.DATSCAD.toString("dd/MM") + " " + i.TOTRATA.ToPlainText(2);
    return out.join(" | ").toStdString();
  }
  // Runs the check while the dialog is shown modally.
  static void WhileShown(TWinDlgScadenze& dialog, std::function<void()> check) {
    // Must be queued before the dialog is shown, because ShowForDocument blocks until it closes.
    // The check is captured by value since this function returns before the timer fires; with the
    // dialog as context, nothing runs once it is destroyed.
    QTimer::singleShot(0, &dialog, [&dialog, check] {
      Settle();
      check();
      (void)dialog;
    });
  }
};

TEST_F(DueDatesDialog, ADownPaymentTypedSplitsTheRestAndOkSaves) {
  TWinDlgScadenze dialog;
  dialog.VatDocumentMode = true;
  dialog.Clear();
  dialog.SetDocument(Invoice());
  dialog.Document.CODPAG = "R3";
  // Set inside the callback and asserted afterwards, so the test cannot pass with its inner checks
  // never run.
  bool checked = false;
  WhileShown(dialog, [&] {
    EXPECT_EQ(dialog.CODPAG->Value(), "R3") << "the supplier's payment type is taken";
    // 1220 / 3 rounds to 406.67; the first instalment takes the difference, 1220 - 2 x 406.67 =
    // 406.66, so the sum stays exact.
    EXPECT_EQ(Amounts(dialog), "30/04 406.66 | 31/05 406.67 | 30/06 406.67");
    EXPECT_EQ(dialog.TOTRATE->Value(), C(1220));
    EXPECT_EQ(dialog.RESANTICIPO->Value(), C(100));
    EXPECT_TRUE(dialog.BANTICIPO->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.ACCONTO);
    Type(dialog.ACCONTO, "220");
    // Leaving the field triggers the new split: 1220 - 220 = 1000, where the first instalment is
    // now the larger one, 333.34.
    Press(dialog.ACCONTO, Qt::Key_Tab);
    EXPECT_EQ(dialog.RESIDUO->Value(), C(1000));
    EXPECT_EQ(Amounts(dialog), "30/04 333.34 | 31/05 333.33 | 30/06 333.33");
    // F8 takes the supplier's whole 100, bringing the rest from 1000 to 900.
    Press(&dialog, Qt::Key_F8);  // the advance
    EXPECT_EQ(dialog.ANTICIPO->Value(), C(100));
    EXPECT_EQ(dialog.RESIDUO->Value(), C(900));
    checked = true;
    Press(&dialog, Qt::Key_F2);
  });
  ASSERT_TRUE(dialog.ShowForDocument(true, sfNEW)) << Errors().toStdString();
  ASSERT_TRUE(checked);
  EXPECT_TRUE(dialog.Confirmed());
  EXPECT_TRUE(dialog.ToSave());
  EXPECT_TRUE(dialog.DownPaymentChanged);
  EXPECT_TRUE(dialog.ConfirmedFor(Invoice()));
  // The confirmation holds for the document it was given on; a different total makes it lapse.
  SideDialogDocument changed = Invoice();
  changed.TOTFATT = C(1000);
  EXPECT_FALSE(dialog.ConfirmedFor(changed));
  EXPECT_EQ(dialog.Item().NRRATE, 3);
  EXPECT_EQ(dialog.Item().TIPOPART, "F");
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::WriteHandedEntrySides(dialog, 55, {.OKRATE = true}));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f %.2f %.2f', TOTPART, ACCONTO, ANTICIPO, SALDO) FROM NEWPART "
                  "WHERE IDDOC = 55")
                .toString(),
            "1220.00 220.00 100.00 900.00");
  // The instalments add up to the balance, 1220 - 220 - 100 = 900, not to the invoice total.
  EXPECT_EQ(Value("SELECT sum(TOTRATA) FROM NEWSCAD WHERE IDDOC = 55").toDouble(), 900.0);
  // Writing the item uses up the supplier's 100; removing it below gives the 100 back.
  EXPECT_EQ(Value("SELECT ANTICIPI FROM FORNITO WHERE COD = '00001'").toDouble(), 0.0);

  // Read back by another dialog, as the owner does when it reads the document.
  TWinDlgScadenze again;
  again.Clear();
  ASSERT_TRUE(again.LoadForDocument(55));
  EXPECT_EQ(again.RESIDUO->Value(), C(900));
  EXPECT_EQ(Amounts(again), "30/04 300.00 | 31/05 300.00 | 30/06 300.00");
  // Loading restores the amounts but does not count as an OK.
  EXPECT_FALSE(again.Confirmed());
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::RemoveEntrySides(55, {.OKRATE = true}));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Count("NEWSCAD"), 0);
  EXPECT_EQ(Value("SELECT ANTICIPI FROM FORNITO WHERE COD = '00001'").toDouble(), 100.0);
}

TEST_F(DueDatesDialog, CancelGivesBackTheInstalmentsItHadWhenShown) {
  TWinDlgScadenze dialog;
  dialog.VatDocumentMode = true;
  dialog.Clear();
  dialog.SetDocument(Invoice());
  dialog.Document.CODPAG = "R3";
  // Confirms without showing the dialog, so the Cancel below has both a confirmation to withdraw
  // and instalments to restore.
  ASSERT_TRUE(dialog.PrepareForDocument());
  EXPECT_TRUE(dialog.Confirmed());
  const std::string before = Amounts(dialog);
  ASSERT_EQ(before, "30/04 406.66 | 31/05 406.67 | 30/06 406.67");
  boxes.fallbackAnswer = true;  // "Annulla variazione dati ed esci?"
  WhileShown(dialog, [&] {
    EXPECT_EQ(Amounts(dialog), before) << "nothing changed: no new computation";
    Type(dialog.ACCONTO, "500");
    Press(dialog.ACCONTO, Qt::Key_Tab);
    // (1220 - 500) / 3 = 240.
    EXPECT_EQ(Amounts(dialog), "30/04 240.00 | 31/05 240.00 | 30/06 240.00");
    Press(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.ShowForDocument(true, sfVAR));
  EXPECT_EQ(Amounts(dialog), before);
  EXPECT_EQ(dialog.ACCONTO->Value(), Currency());
  EXPECT_FALSE(dialog.Confirmed());
}

TEST_F(DueDatesDialog, AnAdvanceBeyondTheAvailableIsRefused) {
  TWinDlgScadenze dialog;
  dialog.VatDocumentMode = true;
  dialog.Clear();
  dialog.SetDocument(Invoice());
  EXPECT_EQ(dialog.Document.CODPAG, "R3") << "the supplier's payment type";
  // Clears the R3 that SetDocument filled in, to reach the case without a payment type.
  dialog.Document.CODPAG.clear();
  bool checked = false;
  WhileShown(dialog, [&] {
    // One calendar month after the document date, 8 March; counting from the registration date
    // would give 10/04.
    EXPECT_EQ(Amounts(dialog), "08/04 1220.00") << "no payment type: one instalment next month";
    FocusOn(dialog.ANTICIPO);
    // 50 more than the supplier's 100.
    Type(dialog.ANTICIPO, "150");
    Press(dialog.ANTICIPO, Qt::Key_Tab);
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(Errors(), "Dettaglio scadenze\rIl valore indicato nel campo [già Anticipato] eccede il massimo "
                        "utilizzabile");
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    checked = true;
    // The refused F2 leaves the modal loop running, so the test has to end it itself.
    dialog.SetModalResult(mrCancel);
  });
  dialog.ShowForDocument(true, sfNEW);
  EXPECT_TRUE(checked);
}

TEST_F(DueDatesDialog, InJournalModeTheOperatorTypesTheCounterpartAndTheTotal) {
  TWinDlgScadenze dialog;
  dialog.JournalMode = true;
  dialog.Clear();
  // Only the date is given, without SetDocument: the supplier, payment type and total must all
  // come from the keys typed below.
  dialog.Document.DATDOC = QDate(2011, 3, 8);
  bool checked = false;
  WhileShown(dialog, [&] {
    EXPECT_EQ(QApplication::focusWidget(), dialog.inKEYCONTO);
    testing::Retype(dialog.inKEYCONTO, "F-00001");
    EXPECT_EQ(dialog.KEYCONTO->Value(), "F-00001");
    EXPECT_TRUE(dialog.BANTICIPO->isEnabled()) << "the supplier has an advance";
    testing::Retype(dialog.CODPAG, "R3");
    testing::Retype(dialog.inTOTFATT, "900");
    EXPECT_EQ(dialog.TOTPART->Value(), C(900));
    EXPECT_EQ(Amounts(dialog), "30/04 300.00 | 31/05 300.00 | 30/06 300.00");
    checked = true;
    Press(&dialog, Qt::Key_F2);
  });
  ASSERT_TRUE(dialog.ShowForDocument(true, sfNEW)) << Errors().toStdString();
  ASSERT_TRUE(checked);
  EXPECT_TRUE(dialog.Item().OKGIOCON);
  EXPECT_FALSE(dialog.Item().OKMOVIVA);
  EXPECT_EQ(dialog.Item().KEYCONTO, "F-00001");
  EXPECT_EQ(dialog.Item().TOTPART, C(900));
  // No down payment was typed here, so the flag also reports a total entered in the dialog.
  EXPECT_TRUE(dialog.DownPaymentChanged) << "the journal rebuilds its postings for a new total";
}

}  // namespace
}  // namespace crv
