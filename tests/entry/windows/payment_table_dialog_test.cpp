// The payment table and accruals dialogs driven by keys: the instalments
// and shares they propose, their refusals, and the rows they write.
#include <QTimer>

#include "../../ledger/windows/register_window_fixture.h"
#include "entry/windows/accruals_dialog.h"
#include "entry/windows/payment_table_dialog.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/section_progressives.h"
#include "vat_side_records.h"

namespace crv::testing {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// Empties a field by keys and leaves it.
void Blank(QLineEdit* field) {
  // Leaving with Tab matters: the dialog recalculates as the field is left, as it would for an
  // operator.
  FocusOn(field);
  field->selectAll();
  Press(field, Qt::Key_Delete);
  Press(field, Qt::Key_Tab);
}

// Gives both dialogs the same purchase and runs them modally with scripted keys. The tests then
// write, reload and remove what was confirmed.
class SideDialogsOfAPurchase : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
         "('40-01-01', 'FORNITORI ITALIA', 2, ''), ('F-00001', 'VERDI SPA', 5, '40-01-01'), "
         "('60-01-01', 'ASSICURAZIONI', 0, '')");
    // The cash account must be set before the parameters are loaded, because the payment table
    // proposes 01-01-01 from them.
    Exec("UPDATE PARACON SET CASSA = '01-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // A purchase not stored yet, hence the zero IDDOC. The payment table works on the invoice total
  // of 1000, the accruals on the taxable 820.
  static SideDialogDocument Purchase() {
    SideDialogDocument d;
    d.TIPOREG = "1";
    d.IDDOC = 0;
    d.CODCLIFOR = "00001";
    d.NRSEZ = "A";
    d.NRDOC = "12";
    d.SERIE = "B";
    d.NRPROT = 7;
    d.DATREG = QDate(2011, 1, 20);
    d.DATDOC = QDate(2011, 1, 15);
    d.TOTFATT = C(1000);
    d.TOTIMP = C(820);
    return d;
  }
  // Runs the steps while the dialog is open and returns whether it was confirmed. Execute blocks,
  // so the steps are queued beforehand and fire within its event loop; the locals they refer to
  // stay alive until it returns.
  template <typename Dialog>
  bool Run(Dialog& dialog, const std::function<void()>& steps) {
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
      Settle();
      steps();
      ran = true;
      // Steps that end without closing the dialog, such as after a refusal or a failed ASSERT,
      // would leave Execute waiting for ever, so the dialog is cancelled here.
      if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrCancel);
    });
    const bool ok = dialog.Execute(true, sfNEW);
    EXPECT_TRUE(ran);
    return ok;
  }
};

TEST_F(SideDialogsOfAPurchase, PaymentTableInThreeInstalmentsPostsThreeEntries) {
  TWinDlgTabPag dialog;
  dialog.SetDocument(Purchase());
  const bool ok = Run(dialog, [&] {
    EXPECT_EQ(dialog.NRRATE->Value(), Currency::FromUnits(1));
    EXPECT_EQ(dialog.NRGG->Value(), Currency::FromUnits(30));
    EXPECT_EQ(dialog.CONTOPAG->Value(), "01-01-01");
    EXPECT_EQ(dialog.DESMOV->Value(), "Pag.Ft VERDI SPA nr.12B del 15/01/2011 prot. 7 sez. A");
    EXPECT_EQ(dialog.SCADENZE_MEM.RecordCount(), 1);
    // 1000 over three does not divide evenly: two shares of 333.33 and a last one of 333.34, which
    // takes the odd cent and keeps the total at 1000.
    Retype(dialog.NRRATE, "3");
    EXPECT_EQ(dialog.SCADENZE_MEM.RecordCount(), 3);
    EXPECT_EQ(dialog.TOTRATE->Value(), C(1000));
    const QList<PaymentInstalment> rows = dialog.Instalments();
    ASSERT_EQ(rows.size(), 3);
    // Thirty days from either January date of the purchase fall in mid February, and the due date
    // expected is the end of that month.
    EXPECT_EQ(rows[0].DATREG, QDate(2011, 2, 28));
    EXPECT_EQ(rows[2].IMPORTO, C(333.34));
    EXPECT_EQ(rows[2].NOTE, "doc. 12B/2011 - 3");
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.ModalResult(), mrOk) << Errors().toStdString();
  });
  ASSERT_TRUE(ok);
  EXPECT_TRUE(dialog.ToSave());
  // With 41 taken, the new table must get 42, the next number across guided operations of whatever
  // sort.
  Exec("INSERT INTO GIOCON (IDDOC, IDWIZAR) VALUES (900, 41)");  // another guided operation
  // The purchase row must exist before the sides are written, because the table's id is stored on
  // it.
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG) VALUES (50, '1')");
  ASSERT_TRUE(testing::WriteHandedSides(dialog, 50, "1", testing::OnlyFlag(&PurchaseLinkFlags::OKTABPAG)));
  EXPECT_EQ(dialog.PaymentTableId(), 42) << "a new id, shared with no other operation";
  EXPECT_EQ(Value("SELECT IDTABPAG FROM MOVIVA WHERE IDDOC = 50").toInt(), 42);
  EXPECT_EQ(Count("GIOCON", "IDWIZAR = 42 AND CODWIZAR = 22"), 3);
  // The three entries together debit the supplier and credit cash for the same 1000.
  EXPECT_EQ(Value("SELECT sum(DARE) FROM MOVCON WHERE KEYCONTO = 'F-00001'").toDouble(), 1000);
  EXPECT_EQ(Value("SELECT sum(AVERE) FROM MOVCON WHERE KEYCONTO = '01-01-01'").toDouble(), 1000);

  // Read back from the journal, then removed with the document.
  TWinDlgTabPag other;
  ASSERT_TRUE(other.LoadForDocument(50));
  EXPECT_EQ(other.SCADENZE_MEM.RecordCount(), 3);
  EXPECT_EQ(other.TOTRATE->Value(), C(1000));
  // Removal finds the entries by the id in the flags, so it is filled in by hand. The foreign
  // operation 41 must survive, which is the one row counted at the end.
  PurchaseLinkFlags table = testing::OnlyFlag(&PurchaseLinkFlags::OKTABPAG);
  table.IDTABPAG = 42;
  ASSERT_TRUE(testing::RemoveSides(50, "1", table));
  EXPECT_EQ(Count("GIOCON"), 1);
}

TEST_F(SideDialogsOfAPurchase, InstalmentsAboveTheInvoiceAreRefused) {
  TWinDlgTabPag dialog;
  dialog.SetDocument(Purchase());
  Run(dialog, [&] {
    // Raises the single proposed instalment to 1200 against an invoice of 1000, writing to the
    // data set directly instead of through the grid.
    dialog.SCADENZE_MEM.First();
    dialog.SCADENZE_MEM.Edit();
    dialog.SCADENZE_MEM.FieldByName("IMPORTO")->SetAsFloat(1200);
    dialog.SCADENZE_MEM.Post();
    Press(&dialog, Qt::Key_F2);
    // A refused F2 leaves the dialog open with no result; Run then cancels it.
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    // Asking value for the last position gives an empty text when there were no errors, so the
    // comparison fails without reading out of range.
    EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Valore complessivo dei pagamenti > del totale fattura");
  });
}

TEST_F(SideDialogsOfAPurchase, AccrualSharesFollowThePeriodAndTheRowKeepsItsStartYear) {
  TWinDlgRatei dialog;
  dialog.SetDocument(Purchase());
  const bool ok = Run(dialog, [&] {
    EXPECT_EQ(dialog.IMPORTO->Value(), C(820)) << "the document's taxable amount";
    EXPECT_EQ(dialog.DATINI->Value().date(), QDate(2011, 1, 20));
    Retype(dialog.DES, "ASSICURAZIONE");
    Retype(dialog.CONTO, "60-01-01");
    // Both ends count: 31 days of December 2010, 365 of 2011 and 31 of January 2012 make 427. With
    // an amount of 427 a day is worth 1, so the shares read as days: 365 for the year of the
    // document and 31 for the one after.
    Retype(dialog.DATINI, "01122010");
    Retype(dialog.DATEND, "31012012");
    Retype(dialog.IMPORTO, "427");
    EXPECT_EQ(dialog.DURATA->Value(), Currency::FromUnits(427));
    EXPECT_EQ(dialog.TOTFISC->Value(), C(365));
    EXPECT_EQ(dialog.TOTSUCC->Value(), C(31));
    EXPECT_TRUE(dialog.BAR->isVisible());
    // Without an end date there is no period, so the duration and the share go back to zero and
    // the bar is hidden.
    Blank(dialog.DATEND);
    EXPECT_EQ(dialog.DURATA->Value(), Currency());
    EXPECT_EQ(dialog.TOTFISC->Value(), Currency());
    EXPECT_FALSE(dialog.BAR->isVisible());
    // The period is completed again before F2, since the stored row is checked against these
    // shares.
    Retype(dialog.DATEND, "31012012");
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.ModalResult(), mrOk) << Errors().toStdString();
  });
  ASSERT_TRUE(ok);
  ASSERT_TRUE(WriteHandedEntrySides(dialog, 60, {.OKRATEI = true}));
  // The row keeps 2010, the year in which the period starts, although the purchase is of 2011.
  EXPECT_EQ(Value("SELECT ANNOINI || ':' || DURATA || ':' || TOTFISC || ':' || TOTSUCC FROM RATEI WHERE IDDOC = 60")
                .toString(),
            "2010:427:365.0:31.0");
  TWinDlgRatei other;
  ASSERT_TRUE(other.LoadForDocument(60));
  EXPECT_EQ(other.DES->Value(), "ASSICURAZIONE");
  EXPECT_TRUE(other.IsConfirmedFor(sfNORMAL));
  ASSERT_TRUE(RemoveEntrySides(60, {.OKRATEI = true}));
  EXPECT_EQ(Count("RATEI"), 0);
}

}  // namespace
}  // namespace crv::testing
