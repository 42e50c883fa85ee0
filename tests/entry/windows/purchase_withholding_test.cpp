// A purchase from a professional saved through the purchase window with
// the real withholding and payment-table dialogs in its slots.
#include <QTimer>

#include <functional>

#include "../settlement_station_process.h"
#include "entry/windows/due_date_dialogs_registration.h"
#include "entry/windows/due_dates_dialog.h"
#include "framework/mcombo_box.h"
#include "framework/window_list_services.h"
#include "entry/windows/payment_table_dialog.h"
#include "entry/windows/side_dialog_slots.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_side_dialogs.h"
#include "withholding_keys.h"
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
  // The withholding dialog confirmed as it shows.
  bool ConfirmWithholding(TWinDOCACQ& w) {
    return Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) { Press(&d, Qt::Key_F2); });
  }
  // A fee purchase saved with its withholding, not paid: its IDDOC (0 when
  // the save failed).
  qint64 SaveUnpaidFee(TWinDOCACQ& w) {
    EnterInvoice(w);
    w.Flags.OKCOMPTER = true;
    EXPECT_TRUE(ConfirmWithholding(w)) << Errors().toStdString();
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    return Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  }
  // The withholding given in its dialog, paid on 25 March 2011, its
  // payment record asked for and made.
  bool GiveWithholdingPaid(TWinDOCACQ& w) {
    w.Flags.OKCOMPTER = true;
    boxes.answers = {true};  // "Genera scheda versamento ritenuta ..."
    return Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) {
      Retype(d.DATPAG, "25032011");
      Press(&d, Qt::Key_F2);
    });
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
  ASSERT_TRUE(GiveWithholdingPaid(w)) << Errors().toStdString();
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

// What the save and the removal did to the payment record is told in the
// box its kind calls for: a record made or removed on its own informs; one
// its F24 keeps is a warning to check.
TEST_F(PurchaseWithWithholding, ARecordMadeOrRemovedInformsOneItsF24KeepsWarns) {
  struct Case {
    const char* what;
    const char* f24;  // the F24 the record went into, when it did
    QString told;
    bool informs;
  };
  const Case cases[] = {
      {"removed on its own", nullptr, "La scheda versamento ritenuta è stata eliminata", true},
      {"kept by its F24", "F24-0311",
       "Non è stato possibile rimuovere il versamento perché risulta già generato il modello F24", false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWinDOCACQ w;
    ASSERT_TRUE(OpenWindow(w));
    EnterInvoice(w, QString::number(++number));
    ASSERT_TRUE(GiveWithholdingPaid(w)) << Errors().toStdString();
    boxes.errors.clear();
    boxes.informations.clear();
    testing::SaveDocument(w);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    const QStringList made{"Scheda versamento ritenuta generata correttamente in data scadenza 16/04/2011"};
    EXPECT_EQ(boxes.errors, made);
    EXPECT_EQ(boxes.informations, made);

    if (c.f24) Exec("UPDATE VERSTRIB SET CODF24 = ?", {c.f24});
    boxes.errors.clear();
    boxes.informations.clear();
    Press(&w, Qt::Key_Delete);
    ASSERT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
    EXPECT_EQ(boxes.errors, QStringList{c.told});
    EXPECT_EQ(boxes.informations, c.informs ? QStringList{c.told} : QStringList());
  }
}

// The withholding inquiry's payment dialog at another station records the
// withholding paid ("Scheda versamento ritenuta aggiornata correttamente")
// while this station has the fee purchase in Varia with its withholding
// dialog confirmed as shown; both saves are released together, round after
// round. Whichever commits first, the payment stays: the purchase saved
// first writes back no payment data its operator left as he saw them, and
// saved second it is refused and shown again as it is now.
TEST_F(PurchaseWithWithholding, AWithholdingPaidAtAnotherStationIsNeverLostToTheDocumentsSave) {
  constexpr int kRounds = 100;
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  const qint64 iddoc = SaveUnpaidFee(w);
  ASSERT_GT(iddoc, 0);
  test::SettlementStation other;
  other.Launch(Db().FileName(), {"pay-withholding", QString::number(iddoc), QString::number(kRounds)});
  for (int n = 1; n <= kRounds; ++n) {
    SCOPED_TRACE(n);
    // The withholding unpaid again, with no payment record.
    Exec("UPDATE COMPTER SET DATPAG = NULL, DATVERS = NULL, TOTRITVER = 0, CODVERS = '' WHERE IDDOC = ?", {iddoc});
    Exec("DELETE FROM VERSTRIB");
    // Both stations show it so.
    SetCurrentLookupKey(QString::number(iddoc));
    ASSERT_EQ(w.GotoSelectedKey(), 1);
    other.Signal(".read." + QString::number(n));
    ASSERT_EQ(other.Answer(), "ready") << other.Failure().toStdString();
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
    ASSERT_TRUE(ConfirmWithholding(w)) << Errors().toStdString();
    boxes.errors.clear();
    other.Signal("." + QString::number(n));
    testing::SaveDocument(w);
    const QString told = other.Answer();
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    ASSERT_EQ(told.toStdString(), "done");
    // The table holds the payment whichever saved first.
    ASSERT_EQ(Value("SELECT ifnull(DATPAG, '') || ' ' || ifnull(DATVERS, '') || ' ' || printf('%.2f', TOTRITVER) || "
                    "' ' || (SELECT count(*) FROM VERSTRIB v WHERE v.COD = c.CODVERS AND v.IDCOMPTER = c.IDDOC) "
                    "FROM COMPTER c WHERE IDDOC = ?",
                    {iddoc})
                  .toString()
                  .toStdString(),
              "2011-03-10 2012-01-16 200.00 1");
  }
}

// The withholding of the fee purchase in Varia here is recorded paid at
// another station: the purchase's save here is refused, says why, writes
// nothing, and on the operator's word shows the purchase as it is now; his
// change, made again on what he now sees, keeps the payment.
TEST_F(PurchaseWithWithholding, ASaveAfterTheWithholdingWasPaidElsewhereIsRefusedAndShowsItAgain) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  const qint64 iddoc = SaveUnpaidFee(w);
  ASSERT_GT(iddoc, 0);
  // The keys go to the window again once its dialogs are gone.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  test::SettlementStation other;
  other.Launch(Db().FileName(), {"pay-withholding", QString::number(iddoc), "1"});
  other.Signal(".read.1");
  ASSERT_EQ(other.Answer(), "ready") << other.Failure().toStdString();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  Retype(w.DESIVA, "Parcella");
  ASSERT_EQ(w.DESIVA->Value(), "Parcella");
  ASSERT_TRUE(ConfirmWithholding(w)) << Errors().toStdString();
  other.Signal(".1");
  ASSERT_EQ(other.Answer().toStdString(), "done");
  const QString paid = "SELECT DATPAG || ' ' || DATVERS || ' ' || printf('%.2f', TOTRITVER) FROM COMPTER WHERE IDDOC = ?";

  boxes.errors.clear();
  boxes.questions.clear();
  testing::SaveDocument(w);  // every question answered yes
  EXPECT_EQ(Errors().toStdString(),
            QString("Un altro posto di lavoro ha modificato il documento di acquisto prot. 1 del 10/03/2011 (rif. %1): "
                    "ricaricare i dati e ripetere l'operazione")
                .arg(iddoc)
                .toStdString());
  EXPECT_EQ(boxes.questions.value(boxes.questions.size() - 1).toStdString(),
            "Visualizzare il documento come è ora? Le variazioni non salvate andranno perse");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(w.DESIVA->Value(), "Fatt. acquisto");
  EXPECT_EQ(Value("SELECT DESIVA FROM MOVIVA WHERE IDDOC = ?", {iddoc}).toString(), "Fatt. acquisto");
  EXPECT_EQ(Value("SELECT STATMODE FROM MOVIVA WHERE IDDOC = ?", {iddoc}).toInt(), 0);
  EXPECT_EQ(Value(paid, {iddoc}).toString(), "2011-03-10 2012-01-16 200.00");

  boxes.errors.clear();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  Retype(w.DESIVA, "Parcella");
  ASSERT_TRUE(ConfirmWithholding(w)) << Errors().toStdString();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DESIVA FROM MOVIVA WHERE IDDOC = ?", {iddoc}).toString(), "Parcella");
  EXPECT_EQ(Value(paid, {iddoc}).toString(), "2011-03-10 2012-01-16 200.00");
}

// Payment data the operator types in the document's withholding dialog
// are written only over the row as he saw it: a payment another station
// recorded meanwhile refuses the save, saying so, and stays.
TEST_F(PurchaseWithWithholding, PaymentDataTypedOverAPaymentRecordedMeanwhileAreRefused) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  const qint64 iddoc = SaveUnpaidFee(w);
  ASSERT_GT(iddoc, 0);
  test::SettlementStation other;
  ASSERT_TRUE(other.Start(Db().FileName(), {"sql", QString("UPDATE COMPTER SET DATPAG = '2011-03-10', DATVERS = "
                                                           "'2012-01-16', TOTRITVER = 200 WHERE IDDOC = %1")
                                                       .arg(iddoc)}))
      << other.Failure().toStdString();

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  boxes.answers = {false};  // "Genera scheda versamento ritenuta ..."
  ASSERT_TRUE(Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) {
    Retype(d.DATPAG, "25032011");
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  ASSERT_EQ(other.Release().toStdString(), "done") << other.Failure().toStdString();
  boxes.errors.clear();
  boxes.answers = {false};  // the change kept on screen rather than the document shown again
  testing::SaveDocument(w);
  EXPECT_EQ(w.Config->StatusForm(), sfVAR) << "refused";
  EXPECT_TRUE(Errors().endsWith("Un altro posto di lavoro ha modificato la ritenuta del documento 123 del 08/03/2011: "
                                "ricaricare i dati e ripetere l'operazione"))
      << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DATPAG || ' ' || DATVERS || ' ' || printf('%.2f', TOTRITVER) FROM COMPTER WHERE IDDOC = ?",
                  {iddoc})
                .toString()
                .toStdString(),
            "2011-03-10 2012-01-16 200.00");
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


// The supplier is paid by a table what the withholding leaves him: the
// three payments settle what the journal owes him, no more.
TEST_F(PurchaseWithWithholding, APaymentTablePaysTheSupplierTheTotalLessTheWithholding) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKCOMPTER = true;
  w.Flags.OKTABPAG = true;
  ASSERT_TRUE(Inside<TWinDlgCompter>(w, SideDialogSlot::Withholding, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.TOTRIT->Value(), Currency::FromUnits(200));
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  ASSERT_TRUE(Inside<TWinDlgTabPag>(w, SideDialogSlot::PaymentTable, [&](TWinDlgTabPag& d) {
    Retype(d.NRRATE, "3");
    EXPECT_EQ(d.TOTRATE->Value(), Currency::FromUnits(1020));
    Press(&d, Qt::Key_F2);
  })) << Errors().toStdString();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 table = Value("SELECT IDTABPAG FROM MOVIVA").toLongLong();
  EXPECT_EQ(Value("SELECT total(DARE) - total(AVERE) FROM MOVCON WHERE KEYCONTO = 'F-00001'").toDouble(), 0)
      << "the purchase and its " << Count("GIOCON", "IDWIZAR = ?", {table}) << " payments";
}

// The causal calls for the withholding and an open item: the withholding
// confirmed in its dialog decides what the journal, the open item and the
// payment record hold.
class PurchaseWithholdingFollowed : public PurchaseWithWithholding {
 protected:
  void SetUp() override {
    PurchaseWithWithholding::SetUp();
    Exec("UPDATE CAUIVA SET OKRIT = -1, MODAGGPART = 1 WHERE COD = 'FA'");
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    ASSERT_TRUE(LoadParacon("01").Ok());
    RegisterDueDateSideDialogs();
  }
  // The header of an invoice of the total and its 22 % row, by keys.
  void EnterPurchase(TWinDOCACQ& w, const QString& total) {
    Press(&w, Qt::Key_Insert);
    ASSERT_EQ(w.Config->StatusForm(), sfNEW);
    for (const char* typed : {"00001", "A", "2011", "FA", "", "00001", "", "10032011", "123", "", "08032011"})
      testing::EnterInFocused(typed);
    testing::EnterInFocused(total);
    testing::TypeVatCode(w.ListaIva, "22");
    ASSERT_TRUE(w.Flags.OKCOMPTER) << Errors().toStdString();
  }
  // The parts of the document that speak of its withholding: the journal,
  // the withholding, its payment record and the open item.
  std::string Parts(qint64 id) {
    return Value("SELECT (SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM "
                 "(SELECT * FROM MOVCON WHERE IDDOC = :id ORDER BY KEYCONTO, DARE)) "
                 "|| ' | COMPTER ' || (SELECT TOTRIT || ' ' || NETTO || ' ' || ifnull(DATPAG, '-') FROM COMPTER "
                 "WHERE IDDOC = :id) "
                 "|| ' | VERSTRIB ' || (SELECT ifnull(group_concat(DAVERS, ' '), '-') FROM VERSTRIB WHERE "
                 "IDCOMPTER = :id) "
                 "|| ' | NEWPART ' || (SELECT TOTFATT || ' ' || TOTRIT || ' ' || TOTPART || ' ' || SALDO FROM "
                 "NEWPART WHERE IDDOC = :id) "
                 "|| ' ' || (SELECT ifnull(sum(TOTRATA), 0) FROM NEWSCAD WHERE IDDOC = :id)",
                 {id})
        .toString()
        .toStdString();
  }
};

// A new unpaid purchase of 610.00 with a withholding of 100.00: its open
// item is of the 510.00 owed to the supplier, as the journal says.
TEST_F(PurchaseWithholdingFollowed, ANewUnpaidPurchaseOwesTheSupplierTheTotalLessTheWithholding) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterPurchase(w, "610");
  ASSERT_EQ(w.TOTIMP->Value(), Currency::FromUnits(500));
  ASSERT_TRUE(w.Flags.OKRATE);
  ASSERT_NO_FATAL_FAILURE(ThroughOpenItemReference(w, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.TOTRIT->Value(), Currency::FromUnits(100));
    EXPECT_FALSE(d.DATPAG->Value().isValid()) << "not paid";
    Press(&d, Qt::Key_F2);
  }));
  auto* dueDates = dynamic_cast<TWinDlgScadenze*>(w.SideDialogs.Get(SideDialogSlot::DueDates));
  ASSERT_NE(dueDates, nullptr);
  EXPECT_EQ(dueDates->TOTPART->Value(), Currency::FromUnits(510));
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Parts(id),
            "18-01-01 110.0 0.0, 25-01-01 0.0 100.0, 60-01-01 500.0 0.0, F-00001 0.0 510.0 | COMPTER 100.0 510.0 - "
            "| VERSTRIB - | NEWPART 610.0 100.0 510.0 510.0 510.0");
}

// A purchase paid at once with a withholding of 200.00, changed to twice
// its total: the withholding confirmed again at 400.00 is what the
// journal, the payment record and the open item paid at once say; and
// back again.
TEST_F(PurchaseWithholdingFollowed, AWithholdingChangedInItsDialogIsWhatEveryPartSays) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterPurchase(w, "1220");
  FocusOn(w.PAGONLINE);
  w.PAGONLINE->SetValue(1);
  boxes.answers = {true};  // "Genera scheda versamento ritenuta ..."
  ASSERT_NO_FATAL_FAILURE(ThroughOpenItemReference(w, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.TOTRIT->Value(), Currency::FromUnits(200));
    // Paid at once: on the document's date.
    EXPECT_EQ(d.DATPAG->Value().date(), QDate(2011, 3, 8));
    Press(&d, Qt::Key_F2);
  }));
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  EXPECT_EQ(Parts(id),
            "01-01-01 0.0 1020.0, 18-01-01 220.0 0.0, 25-01-01 0.0 200.0, 60-01-01 1000.0 0.0, F-00001 0.0 1020.0, "
            "F-00001 1020.0 0.0 | COMPTER 200.0 1020.0 2011-03-08 | VERSTRIB 200.0 | NEWPART 1220.0 200.0 1020.0 0.0 0");

  struct Change {
    const char* total;
    const char* parts;
  };
  for (const Change& c :
       {Change{"2440",
               "01-01-01 0.0 2040.0, 18-01-01 440.0 0.0, 25-01-01 0.0 400.0, 60-01-01 2000.0 0.0, F-00001 0.0 2040.0, "
               "F-00001 2040.0 0.0 | COMPTER 400.0 2040.0 2011-03-08 | VERSTRIB 400.0 | NEWPART 2440.0 400.0 2040.0 "
               "0.0 0"},
        Change{"1220",
               "01-01-01 0.0 1020.0, 18-01-01 220.0 0.0, 25-01-01 0.0 200.0, 60-01-01 1000.0 0.0, F-00001 0.0 1020.0, "
               "F-00001 1020.0 0.0 | COMPTER 200.0 1020.0 2011-03-08 | VERSTRIB 200.0 | NEWPART 1220.0 200.0 1020.0 "
               "0.0 0"}}) {
    SCOPED_TRACE(c.total);
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
    Retype(w.TOTFATT, c.total);
    // The VAT row typed again from the new total.
    FocusOn(w.ListaIva);
    Press(w.ListaIva, Qt::Key_Delete);
    testing::TypeVatCode(w.ListaIva, "22");
    ASSERT_NO_FATAL_FAILURE(ThroughOpenItemReference(w, [&](TWinDlgCompter& d) { Press(&d, Qt::Key_F2); }));
    testing::SaveDocument(w);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    EXPECT_EQ(Parts(id), c.parts);
  }
}

}  // namespace
}  // namespace crv::testing
