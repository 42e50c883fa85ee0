// The reversal dialog driven by keys: instalments picked with Ins, the
// residual to advances on OK, Cancel giving the lines back, and the
// reversal written and deleted in the owner's transaction.
#include <QTimer>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "entry/engine/due_dates.h"
#include "entry/windows/payments_dialog.h"
#include "entry/windows/reversals_dialog.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_num.h"
#include "vat_side_records.h"
#include "support/document_edits.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// Lets the expected amounts below be written as plain numbers and compared as Currency.
Currency C(double v) { return Currency::FromDouble(v); }

// Supplier 00001 owes document 10, split into instalments of 300 and 700. The instalment picker is
// replaced by a scripted one, so a test only lists in picks_ the numbers that successive Ins
// presses should return.
class ReversalsDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'IT', 'F-00001', 0)");
    CompanyContext company = CurrentCompanyContext();
    TInstalments list(2);
    list[0].NRRATA = 1;
    // The instalments add up to TOTPART below: 300 + 700 = 1000. Instalment 1 is smaller than the
    // 500 credit note and instalment 2 larger, so the tests can reach both a leftover and a capped
    // line.
    list[0].TOTRATA = C(300);
    list[0].DATSCAD = QDate(2011, 4, 30);
    list[1].NRRATA = 2;
    list[1].TOTRATA = C(700);
    list[1].DATSCAD = QDate(2011, 5, 31);
    TRecNewPart item;
    item.KEYCONTO = "F-00001";
    item.NRDOC = "77";
    item.TOTPART = C(1000);
    ASSERT_TRUE(test::WithEdit(company, 10, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, list); }));
    // PickInstalment() gives access to a hook that outlives the test, so its previous value is
    // kept for TearDown.
    savedPicker_ = PickInstalment();
    // Records the filter the dialog asked for, then hands out the next number of picks_ on
    // document 10. An empty picks_ answers false, like an operator who chooses nothing. The lambda
    // holds this fixture's pointer, so it must not stay installed after the test.
    PickInstalment() = [this](const QString& condition, const QString&, qint64* iddoc, int* nrrata) {
      conditions_ << condition;
      if (picks_.isEmpty()) return false;
      *iddoc = 10;
      *nrrata = picks_.takeFirst();
      return true;
    };
  }
  void TearDown() override {
    PickInstalment() = savedPicker_;
    LedgerWindowTest::TearDown();
  }
  // Builds an equal but separate document at each call, so ConfirmedFor is checked against the
  // contents of the credit note and not against the object passed to SetDocument.
  static SideDialogDocument CreditNote() {
    SideDialogDocument d;
    d.TIPOREG = "1";
    d.CODCLIFOR = "00001";
    d.NRDOC = "5";
    d.NRPROT = 9;
    d.DATREG = QDate(2011, 5, 2);
    d.DATDOC = QDate(2011, 5, 1);
    d.TOTFATT = C(500);
    return d;
  }
  // Gives the reversed amount and the open residual of one instalment of document 10. "300.00
  // 0.00" is instalment 1 fully reversed, "0.00 300.00" the same one untouched.
  QString Instalment(int n) {
    return Value("SELECT printf('%.2f %.2f', STORNI, SALDORATA) FROM NEWSCAD WHERE IDDOC = 10 AND NRRATA = ?", {n})
        .toString();
  }
  InstalmentPicker savedPicker_;
  QList<int> picks_;
  QStringList conditions_;
};

TEST_F(ReversalsDialog, PickedInstalmentsAndTheRestToAdvances) {
  TWinDlgStorni dialog;
  dialog.VatDocumentMode = true;
  dialog.Clear();
  dialog.SetDocument(CreditNote());
  // Two picks of the same instalment: the first makes a line, the second must be refused as a
  // duplicate.
  picks_ = {1, 1};
  boxes.answers = {true};  // "Conferma inputazione residuo a c/anticipi?"
  bool checked = false;
  // The keys are queued before ShowForDocument, which returns only when the dialog is closed; the
  // timer fires once the event loop runs. The checked flag proves that the steps were really
  // reached.
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    EXPECT_EQ(dialog.TOTDASTORNARE->Value(), C(500));
    Press(dialog.ListaStorni, Qt::Key_Insert);
    EXPECT_EQ(dialog.STORNI_MEM.RecordCount(), 1);
    EXPECT_EQ(dialog.STORNI_MEM.FieldByName("STORNI")->AsFloat(), 300.0);
    EXPECT_EQ(dialog.STORNI_MEM.FieldByName("NRDOC")->AsInteger(), 77);
    // 500 to reverse less the 300 of instalment 1 leaves 200.
    EXPECT_EQ(dialog.RESIDUO->Value(), C(200));
    Press(dialog.ListaStorni, Qt::Key_Insert);  // the same instalment again
    EXPECT_EQ(Errors(), "Scadenza già selezionata");
    EXPECT_EQ(dialog.STORNI_MEM.RecordCount(), 1);
    // Set before F2, because F2 closes the dialog.
    checked = true;
    Press(&dialog, Qt::Key_F2);
  });
  ASSERT_TRUE(dialog.ShowForDocument(true, sfNEW));
  ASSERT_TRUE(checked);
  EXPECT_EQ(conditions_.value(0), "NEWSCAD.KEYCONTO=\"F-00001\"") << "the account is a bound literal";
  EXPECT_EQ(boxes.questions.join("|").toStdString(), "Conferma inputazione residuo a c/anticipi?");
  EXPECT_TRUE(dialog.ConfirmedFor(CreditNote()));
  EXPECT_EQ(dialog.Record().TIPOOPE, 8);
  EXPECT_EQ(dialog.Record().ANTICIPO, C(200));
  {
    // Writing the sides does not commit by itself here: the test opens the transaction and commits
    // it, as the owner of the document would.
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::WriteHandedSides(dialog, 20, "1", testing::OnlyFlag(&PurchaseLinkFlags::OKSTORNI)));
    ASSERT_TRUE(tx.Commit());
  }
  // The 500 is now split over two tables: 300 closes instalment 1, and the remaining 200 raises
  // the supplier's ANTICIPI from 0.
  EXPECT_EQ(Instalment(1), "300.00 0.00");
  EXPECT_EQ(Value("SELECT ANTICIPI FROM FORNITO WHERE COD = '00001'").toDouble(), 200.0);

  // A fresh dialog has only the database to read from, so these values prove that document 20 was
  // stored completely. The instalment's stored residual is 0 by now, yet the line shows the 300 it
  // had earlier.
  TWinDlgStorni again;
  again.Clear();
  ASSERT_TRUE(again.LoadForDocument(20));
  EXPECT_EQ(again.STORNI_MEM.RecordCount(), 1);
  EXPECT_EQ(again.STORNI_MEM.FieldByName("SALDORATA")->AsFloat(), 300.0) << "the residual before this reversal";
  EXPECT_EQ(again.RESIDUO->Value(), C(200));
  {
    // Removing the sides must undo both effects, the instalment's and the advance's.
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::RemoveSides(20, "1", testing::OnlyFlag(&PurchaseLinkFlags::OKSTORNI)));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Instalment(1), "0.00 300.00");
  EXPECT_EQ(Value("SELECT ANTICIPI FROM FORNITO WHERE COD = '00001'").toDouble(), 0.0);
}

TEST_F(ReversalsDialog, AnOverReversalIsRefusedAndCancelGivesTheLinesBack) {
  TWinDlgStorni dialog;
  dialog.Clear();
  SideDialogDocument note = CreditNote();
  note.TOTFATT = C(200);
  dialog.SetDocument(note);
  // Instalment 2 is open for 700 but only 200 is to be reversed, so the proposed line is cut to
  // 200.
  picks_ = {2};
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Press(dialog.ListaStorni, Qt::Key_Insert);
    EXPECT_EQ(dialog.STORNI_MEM.FieldByName("STORNI")->AsFloat(), 200.0) << "no more than the total";
    dialog.STORNI_MEM.Edit();
    // 250 against a total of 200 leaves a residual of -50. F2 then refuses to confirm and the
    // dialog stays open, and a further Ins is refused because nothing is left to reverse. Errors()
    // joins both messages in order.
    dialog.STORNI_MEM.FieldByName("STORNI")->SetAsFloat(250);
    dialog.STORNI_MEM.Post();
    Settle();
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(Errors(), "Errore ripartizione totale  da stornare");
    Press(dialog.ListaStorni, Qt::Key_Insert);
    EXPECT_EQ(Errors(), "Errore ripartizione totale  da stornare|Residuo  da stornare<=0");
    dialog.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog.ShowForDocument(true, sfNEW));
  EXPECT_EQ(dialog.STORNI_MEM.RecordCount(), 0);
  EXPECT_FALSE(dialog.Confirmed());
}

// Each window keeps its own dialogs: what another window's dialogs read or
// clear leaves a confirmed reversal confirmed for its own credit note.
TEST_F(ReversalsDialog, AConfirmedReversalIsKeptWhateverAnotherWindowsDialogsDo) {
  TWinDlgStorni dialog;
  dialog.VatDocumentMode = true;
  dialog.Clear();
  dialog.SetDocument(CreditNote());
  // One pick of 300 leaves 200 again, so F2 asks the question about advances and needs the
  // prepared answer.
  picks_ = {1};
  boxes.answers = {true};  // "Conferma inputazione residuo a c/anticipi?"
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Press(dialog.ListaStorni, Qt::Key_Insert);
    Press(&dialog, Qt::Key_F2);
  });
  ASSERT_TRUE(dialog.ShowForDocument(true, sfNEW)) << Errors().toStdString();
  ASSERT_TRUE(dialog.ConfirmedFor(CreditNote()));

  // Another document window reads entries without reversal or payments.
  TWinDlgStorni otherReversal;
  otherReversal.Clear();
  TWinDlgPagame otherPayments;
  otherPayments.Clear();
  // The other dialogs were cleared after the confirmation. A record shared between instances would
  // have lost number 5 and the 200 advance here.
  EXPECT_TRUE(dialog.ConfirmedFor(CreditNote())) << "no \"Verificare e confermare\" for a reversal nobody changed";
  EXPECT_EQ(dialog.Record().NRDOC.toStdString(), "5");
  EXPECT_EQ(dialog.Record().ANTICIPO, C(200));
  EXPECT_EQ(otherReversal.Record().NRDOC.toStdString(), "");
  EXPECT_FALSE(otherReversal.ConfirmedFor(CreditNote()));
}

}  // namespace
}  // namespace crv
