// The due-date dialog in its purchase window: opened while entering,
// confirmed, and written with the document in its transaction; read back
// when the document is shown again.
#include <QTimer>

#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "entry/engine/due_dates.h"
#include "entry/windows/due_dates_dialog.h"
#include "entry/windows/reversals_dialog.h"
#include "purchase_window_fixture.h"
#include "support/document_edits.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// Drives the purchase window with a due-date or reversals dialog placed in its side-dialog slot,
// for a supplier whose payment terms give three instalments. A first save finds the dialog
// unconfirmed and opens it, a queued callback reads it and confirms with F2, and a further save
// writes the document together with its open item. The window takes ownership of the dialog, so a
// test keeps a raw pointer to it. What was offered is then compared with the stored items and
// instalments.
class PurchaseDueDates : public testing::PurchaseWindow {
 protected:
  // The base set-up has to run first: the update below relies on supplier 00001 being there, and
  // an UPDATE that matches no row changes nothing without an error.
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE, GGPRIMA, PERIODO, FINEMESE) VALUES "
         "('RB90', 'RI.BA. 30/60/90', 2, 3, 30, 30, -1)");
    Exec("UPDATE FORNITO SET CODPAG = 'RB90' WHERE COD = '00001'");
  }
};

TEST_F(PurchaseDueDates, ConfirmedWhileEnteringAndSavedWithTheDocument) {
  TWinDOCACQ w;
  auto owned = std::make_unique<TWinDlgScadenze>();
  // Taken before the move below, which leaves owned empty; the pointer stays good while the
  // window's slot holds the dialog.
  TWinDlgScadenze* dialog = owned.get();
  dialog->VatDocumentMode = true;
  w.SideDialogs.Set(SideDialogSlot::DueDates, std::move(owned));
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  // Set by hand after the entry, so that the save asks for due dates; it comes back as -1 in
  // MOVIVA.OKRATE below.
  w.Flags.OKRATE = true;
  // Saving before the due dates were confirmed opens them.
  bool shown = false;
  // Queued before the save because the dialog holds control while it is open: the callback runs
  // once events are processed inside SaveDocument. It captures locals by reference, which are
  // still alive then.
  QTimer::singleShot(0, dialog, [&] {
    Settle();
    shown = true;
    EXPECT_EQ(dialog->CODPAG->Value(), "RB90");
    EXPECT_EQ(dialog->Instalments().size(), 3u);
    Press(dialog, Qt::Key_F2);
  });
  testing::SaveDocument(w);
  // Without this check a dialog that never opened would pass unnoticed, since the expectations in
  // the callback would simply not run.
  ASSERT_TRUE(shown);
  EXPECT_EQ(Errors(), "Verificare e confermare dettagli scadenze");
  EXPECT_TRUE(dialog->Confirmed());
  // Confirming in the dialog does not by itself finish the save; the document is expected in the
  // tables after this second one.
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Value("SELECT printf('%s %.2f %d', KEYCONTO, SALDO, NRRATE) FROM NEWPART WHERE IDDOC = ?", {id})
                .toString(),
            "F-00001 1220.00 3");
  // Checks the sum and not the single instalments: 1220 in three is not exact to the cent (3 x
  // 406.67 = 1220.01), so one of them has to absorb the difference.
  EXPECT_EQ(Value("SELECT sum(TOTRATA) FROM NEWSCAD WHERE IDDOC = ?", {id}).toDouble(), 1220.0);
  EXPECT_EQ(Value("SELECT OKRATE FROM MOVIVA").toInt(), -1);
  EXPECT_EQ(dialog->Instalments().size(), 3u) << "read back with the document";
}

// An intra-community purchase owes the supplier the net: its VAT is the
// company's own. The dialog offers that total and the save keeps it.
TEST_F(PurchaseDueDates, AnIntraCommunityPurchaseOwesTheSupplierItsNet) {
  TWinDOCACQ w;
  auto owned = std::make_unique<TWinDlgScadenze>();
  TWinDlgScadenze* dialog = owned.get();
  dialog->VatDocumentMode = true;
  w.SideDialogs.Set(SideDialogSlot::DueDates, std::move(owned));
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKRATE = true;
  w.Flags.OKINTRA = true;
  // Starting from 0 makes the check for 1000 fail if the dialog never opens, so no separate flag
  // is needed.
  double offered = 0;
  QTimer::singleShot(0, dialog, [&] {
    Settle();
    offered = dialog->TOTPART->Value().ToDouble();
    Press(dialog, Qt::Key_F2);
  });
  testing::SaveDocument(w);
  EXPECT_EQ(offered, 1000.0);
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f', TOTPART, SALDO) FROM NEWPART WHERE IDDOC = ?", {id}).toString(),
            "1000.00 1000.00");
  EXPECT_EQ(Value("SELECT sum(TOTRATA) FROM NEWSCAD WHERE IDDOC = ?", {id}).toDouble(), 1000.0);
}

// A reverse-charge purchase saved while its causal called for a
// self-invoice owes its supplier the net less the VAT. The causal's link
// emptied since, the document changed again is still of that kind: the
// dialog computes that item again and the save keeps it.
TEST_F(PurchaseDueDates, AChangedReverseChargePurchaseKeepsTheItemItWasSavedWith) {
  // Changed before the window opens and the causal is typed, so the entry already sees the link.
  Exec("UPDATE CAUIVA SET AUTOFTCOD = 'VA' WHERE COD = 'FA'");
  TWinDOCACQ w;
  auto owned = std::make_unique<TWinDlgScadenze>();
  TWinDlgScadenze* dialog = owned.get();
  dialog->VatDocumentMode = true;
  w.SideDialogs.Set(SideDialogSlot::DueDates, std::move(owned));
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKRATE = true;
  double offered = 0;
  QTimer::singleShot(0, dialog, [&] {
    Settle();
    offered = dialog->TOTPART->Value().ToDouble();
    Press(dialog, Qt::Key_F2);
  });
  testing::SaveDocument(w);
  // The item is 1000, the invoice total of 1220 without its 220 of VAT.
  EXPECT_EQ(offered, 1000.0);
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();

  Exec("UPDATE CAUIVA SET AUTOFTCOD = '' WHERE COD = 'FA'");
  // Changed in a window opened on it since, with a new document date: the
  // dialog computes the item again.
  TWinDOCACQ again;
  auto againOwned = std::make_unique<TWinDlgScadenze>();
  TWinDlgScadenze* againDialog = againOwned.get();
  againDialog->VatDocumentMode = true;
  again.SideDialogs.Set(SideDialogSlot::DueDates, std::move(againOwned));
  ASSERT_TRUE(testing::OpenWindow(again));
  // Makes sure the second window already stands on the saved document, since the change below acts
  // on whatever is shown.
  ASSERT_EQ(again.IDDOC->Value().toLongLong(), id);
  Press(&again, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(again.Config->StatusForm(), sfVAR) << Errors().toStdString();
  testing::Retype(again.DATDOC, "09032011");
  // Reset, or the 1000 left by the first dialog would satisfy the check below even if this one
  // offered nothing.
  offered = 0;
  QTimer::singleShot(0, againDialog, [&] {
    Settle();
    offered = againDialog->TOTPART->Value().ToDouble();
    Press(againDialog, Qt::Key_F2);
  });
  // Opened directly here and confirmed by the callback, so a single save is enough afterwards.
  ASSERT_TRUE(again.OpenSideDialog(SideDialogSlot::DueDates));
  EXPECT_EQ(offered, 1000.0);
  testing::SaveDocument(again);
  ASSERT_EQ(again.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT printf('%.2f', TOTPART) FROM NEWPART WHERE IDDOC = ?", {id}).toString(), "1000.00");
}

// An open instalment of 2000 is prepared under document 900, and the new document's 1220 is
// reversed against it, which must leave 780 open.
TEST_F(PurchaseDueDates, ACreditNoteReversesAnOpenInstalmentWithTheDocument) {
  {
    CompanyContext company = CurrentCompanyContext();
    TInstalments open(1);
    open[0].NRRATA = 1;
    open[0].TOTRATA = Currency::FromUnits(2000);
    open[0].DATSCAD = QDate(2011, 4, 30);
    TRecNewPart item;
    item.KEYCONTO = "F-00001";
    item.TOTPART = Currency::FromUnits(2000);
    ASSERT_TRUE(test::WithEdit(company, 900, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, open); }));
  }
  const InstalmentPicker savedPicker = PickInstalment();
  PickInstalment() = [](const QString&, const QString&, qint64* iddoc, int* nrrata) {
    *iddoc = 900;
    *nrrata = 1;
    return true;
  };
  TWinDOCACQ w;
  auto owned = std::make_unique<TWinDlgStorni>();
  TWinDlgStorni* dialog = owned.get();
  dialog->VatDocumentMode = true;
  w.SideDialogs.Set(SideDialogSlot::Reversals, std::move(owned));
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKSTORNI = true;
  bool shown = false;
  QTimer::singleShot(0, dialog, [&] {
    Settle();
    shown = true;
    EXPECT_EQ(dialog->TOTDASTORNARE->Value(), Currency::FromUnits(1220));
    // Insert on the list asks the picker for an instalment and adds the one it names; F2 then
    // confirms the dialog.
    Press(dialog->ListaStorni, Qt::Key_Insert);
    Press(dialog, Qt::Key_F2);
  });
  testing::SaveDocument(w);
  // Put back as soon as the dialog is done, because a failing ASSERT below leaves the test at
  // once.
  PickInstalment() = savedPicker;
  ASSERT_TRUE(shown);
  EXPECT_EQ(Errors(), "Verificare e confermare dettagli scadenze da stornare");
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Value("SELECT printf('%d %.2f %.2f', TIPOOPE, TOTSTORNI, ANTICIPO) FROM NEWPAG WHERE IDDOC = ?", {id})
                .toString(),
            "8 1220.00 0.00");
  // 2000 less the 1220 reversed leaves 780 on the instalment of document 900, which the new
  // document's save has updated.
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f', STORNI, SALDORATA) FROM NEWSCAD WHERE IDDOC = 900").toString(),
            "1220.00 780.00");
}

}  // namespace
}  // namespace crv
