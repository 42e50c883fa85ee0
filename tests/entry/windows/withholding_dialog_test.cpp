// The withholding dialog driven by keys on a company with a professional
// supplier: the figures it proposes from the document, a rate typed over,
// the payment-date checks, and what reaches COMPTER and VERSTRIB.
#include <QPushButton>
#include <QTimer>

#include "vat_side_records.h"
#include "books/company_context.h"
#include "ledger/engine/withholding_records.h"
#include "../../ledger/windows/register_window_fixture.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_payment_dialog.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/posting_records.h"
#include "support/document_edits.h"

namespace crv::testing {
namespace {

// Drives the withholding dialog and the payment-data dialog by key presses on a company database
// and reads COMPTER and VERSTRIB back with SQL. The withholding dialog is filled from a
// SideDialogDocument or from a stored row, and since Execute blocks while a dialog shows, the keys
// are queued beforehand and run inside it. Refusals and questions are collected in the fixture's
// boxes, whose answers must be set before the key that asks. The withholding record reaches the
// tables through WriteHandedEntrySides, while the payment dialog has saved its own changes by the
// time Execute returns.
Currency C(double v) { return Currency::FromDouble(v); }

// Empties a field by keys and leaves it.
void Blank(QLineEdit* field) {
  FocusOn(field);
  field->selectAll();
  Press(field, Qt::Key_Delete);
  Press(field, Qt::Key_Tab);
}

class WithholdingDialog : public LedgerWindowTest {
 protected:
  // The supplier's own PERCCPA is 0 while PARACON has 4, so a proposed 4 can only be the company's
  // setting. The two CODRIT rows differ in rate and in taxable share (20% of 100%, 23% of 50%), so
  // changing the code moves the base as well as the tax.
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, CODRIT, TIPOPREV, PERCCPA) VALUES "
         "('00001', 'STUDIO BIANCHI', 'IT', 'F-00001', '1040', 1, 0)");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00001', 'STUDIO BIANCHI', 5, '')");
    Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP) VALUES ('1040', 'LAVORO AUTONOMO', 20, 100), "
         "('1038', 'PROVVIGIONI', 23, 50)");
    Exec("UPDATE PARACON SET PERCCPA = 4, PERCENASARCO = 13.5");
    // PARACON was just changed by SQL, so its values are loaded again before a dialog works with
    // them.
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // A purchase of 1,000.00 in fees and 220.00 of VAT from the supplier.
  static SideDialogDocument Purchase() {
    SideDialogDocument d;
    d.TIPOREG = "1";
    d.CODCLIFOR = "00001";
    d.NRDOC = "15";
    d.NRPROT = 4;
    d.DATREG = QDate(2011, 3, 10);
    d.DATDOC = QDate(2011, 3, 8);
    d.TOTFATT = C(1220);
    d.TOTIMP = C(1000);
    d.TOTIVA = C(220);
    return d;
  }
  // Runs Execute with the steps done while it shows; the dialog closes
  // with what the steps leave (they must close it).
  bool Run(TWinDlgCompter& dialog, bool editing, const std::function<void()>& steps) {
    bool ran = false;
    // Execute returns only when the dialog closes, so the steps are queued first and start once
    // its event loop turns. The ran flag tells a dialog that really showed from an Execute that
    // came back without showing it.
    QTimer::singleShot(0, &dialog, [&] {
      Settle();
      steps();
      ran = true;
      // Without this, steps that leave the dialog open would keep Execute waiting forever; the
      // cancel ends the run.
      if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrCancel);
    });
    const bool ok = dialog.Execute(editing, sfNEW);
    EXPECT_TRUE(ran);
    return ok;
  }
};

TEST_F(WithholdingDialog, ProposesTheFiguresAndFollowsATypedRate) {
  TWinDlgCompter dialog;
  dialog.SetDocument(Purchase());
  const bool ok = Run(dialog, true, [&] {
    EXPECT_EQ(dialog.CODFOR->Value(), "00001");
    EXPECT_EQ(dialog.CODRIT->Value(), "1040");
    EXPECT_EQ(dialog.TIPOPREV->Value(), 1);
    EXPECT_EQ(dialog.DES->Value(), "COMPENSI");
    EXPECT_EQ(dialog.ONORARI->Value(), C(1000));
    EXPECT_EQ(dialog.PERCCPA->Value(), C(4));
    // IMPIRPEF is what remains once the 4% is taken out of the fees: 1000.00 / 1.04 = 961.54,
    // which leaves 38.46 in CPA. Then 20% of 961.54 is 192.31 in TOTRIT, and 1220.00 - 192.31 =
    // 1027.69 in SALDO.
    EXPECT_EQ(dialog.CPA->Value(), C(38.46));
    EXPECT_EQ(dialog.IMPIRPEF->Value(), C(961.54));
    EXPECT_EQ(dialog.TOTRIT->Value(), C(192.31));
    EXPECT_EQ(dialog.SALDO->Value(), C(1027.69));
    EXPECT_EQ(dialog.PANEL_TOP->height(), 40);
    EXPECT_TRUE(dialog.CODFOR->isReadOnly()) << "the document gives the percipient";
    EXPECT_EQ(QApplication::focusWidget(), dialog.CODRIT);

    // The rate touches only the end of the chain: 23% of 961.54 is 221.15, and 1220.00 - 221.15 =
    // 998.85.
    Retype(dialog.PERCRIT, "23");
    EXPECT_EQ(dialog.TOTRIT->Value(), C(221.15));
    EXPECT_EQ(dialog.SALDO->Value(), C(998.85));
    // Another code with half the fees taxable recomputes the chain at once.
    Retype(dialog.CODRIT, "1038");
    // Half of the 1000.00 is taxable, so 500.00 / 1.04 = 480.77 and CPA is 19.23; 23% of 480.77
    // gives 110.58.
    EXPECT_EQ(dialog.IMPCPA->Value(), C(500));
    EXPECT_EQ(dialog.CPA->Value(), C(19.23));
    EXPECT_EQ(dialog.IMPIRPEF->Value(), C(480.77));
    EXPECT_EQ(dialog.TOTRIT->Value(), C(110.58));

    // A payment date without an amount is refused, and so is an amount alone.
    Retype(dialog.DATVER, "16042011");
    // The zero is typed after the date, so that an amount filled in by the date could not stand in
    // its place.
    Retype(dialog.TOTRITVER, "0");
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    // value() gives an empty string for an index out of range, so with no error box at all the
    // comparison fails instead of reading past the list. The refusal leaves the dialog open, which
    // lets the same run go on.
    EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Indicare l'importo versato");
    Blank(dialog.DATVER);
    Retype(dialog.TOTRITVER, "110,58");
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Indicare la data del versamento");
    Retype(dialog.DATVER, "16042011");
    Retype(dialog.DATPAG, "31032011");
    boxes.answers = {true};  // "Genera scheda versamento ritenuta ..."
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.ModalResult(), mrOk) << Errors().toStdString();
  });
  ASSERT_TRUE(ok) << Errors().toStdString();
  EXPECT_TRUE(dialog.Confirmed());
  EXPECT_TRUE(dialog.ToSave());
  EXPECT_TRUE(dialog.JournalAffected());
  EXPECT_EQ(dialog.Record().TIPOMOV, "F");
  // CODANA holds the account key, F-00001, and not the supplier code 00001 shown in CODFOR.
  EXPECT_EQ(dialog.Record().CODANA, "F-00001");
  EXPECT_EQ(dialog.Record().CODRIT, "1038");
  EXPECT_EQ(dialog.Record().TOTRIT, C(110.58));
  EXPECT_EQ(dialog.Record().TOTTRATT, Currency());
  EXPECT_EQ(boxes.questions.value(boxes.questions.size() - 1),
            "Genera scheda versamento ritenuta in archivio versamenti?");

  // The save writes the row and, as answered, the payment due the 16th of
  // the month after the payment.
  ASSERT_TRUE(WriteHandedEntrySides(dialog, 25, {.OKCOMPTER = true}));
  // The document had no IDDOC while the dialog was open; 25 is given only when the record is
  // written. DATPAG was typed as 31032011 and is stored in year-month-day order.
  EXPECT_EQ(Value("SELECT TOTRIT || ':' || DATPAG || ':' || NRDOC FROM COMPTER WHERE IDDOC = 25").toString(),
            "110.58:2011-03-31:15");
  // The payment row points back to the withholding through IDCOMPTER, which holds the document's
  // IDDOC.
  EXPECT_EQ(Value("SELECT DATSCAD || ':' || DAVERS FROM VERSTRIB WHERE IDCOMPTER = 25").toString(),
            "2011-04-16:110.58");
}

TEST_F(WithholdingDialog, CancelBringsTheValuesBack) {
  TWinDlgCompter dialog;
  dialog.SetDocument(Purchase());
  // The first run confirms the proposal, 192.31, which becomes the state a later cancel has to
  // restore.
  ASSERT_TRUE(Run(dialog, true, [&] { Press(&dialog, Qt::Key_F2); }));
  const Currency confirmed = dialog.TOTRIT->Value();
  // Clears what the first confirmation set, so JournalAffected at the end speaks for the cancelled
  // run alone.
  dialog.ResetSideFlags();
  const bool ok = Run(dialog, true, [&] {
    // At 10% the tax would be 96.15, so the field has really moved away from 192.31 before Escape.
    Retype(dialog.PERCRIT, "10");
    EXPECT_NE(dialog.TOTRIT->Value(), confirmed);
    Press(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialog.TOTRIT->Value(), confirmed);
  EXPECT_FALSE(dialog.JournalAffected());
}

// A journal entry's withholding, typed in the dialog, shown again while
// the entry is changed: its document date, number and total stay as
// typed, and the net confirmed again is of that total.
TEST_F(WithholdingDialog, AJournalEntrysOwnTotalAndDateStayWhenShownAgain) {
  CompanyContext company = CurrentCompanyContext();
  TRecCompter typed;
  typed.OKGIOCON = true;
  typed.TIPOMOV = "F";
  typed.CODANA = "F-00001";
  typed.DATREG = QDate(2011, 3, 10);
  typed.DATDOC = QDate(2011, 2, 28);
  typed.NRDOC = "77";
  typed.CODRIT = "1040";
  typed.DES = "CONSULENZA";
  typed.CONTOECO = "30-02-01";
  typed.TOTFATT = typed.ONORARI = typed.IMPCPA = typed.IMPIRPEF = C(1000);
  typed.PERCIMP = C(100);
  typed.PERCRIT = C(20);
  typed.TOTRIT = C(200);
  typed.NETTO = C(800);
  ASSERT_TRUE(
      test::WithEdit(company, 31, [&](DocumentEdit& edit) { return WriteCompter(edit, false, nullptr, typed); }));
  TWinDlgCompter dialog;
  dialog.OKGIOCON = true;
  dialog.OKMOVIVA = false;
  ASSERT_TRUE(dialog.LoadForDocument(31));
  SideDialogDocument entry;
  entry.IDDOC = 31;
  entry.DATREG = QDate(2011, 3, 10);
  // The entry brings 10 March as document date and sets no total. If SetDocument let these replace
  // the loaded record, the checks below would find 10 March instead of 28 February and lose the
  // 1000.00.
  entry.DATDOC = entry.DATREG;
  dialog.SetDocument(entry);
  ASSERT_TRUE(Run(dialog, true, [&] {
    EXPECT_EQ(dialog.TOTFATT->Value(), C(1000));
    EXPECT_EQ(dialog.DATDOC->Value().date(), QDate(2011, 2, 28));
    Press(&dialog, Qt::Key_F2);
  })) << Errors().toStdString();
  EXPECT_EQ(dialog.Record().TOTFATT, C(1000));
  // The net is checked against the record's own deductions, so it has to follow from the total of
  // 1000.00 whatever tax the confirmation leaves.
  EXPECT_EQ(dialog.Record().NETTO, C(1000) - dialog.Record().TOTRIT - dialog.Record().TOTTRATT);
  EXPECT_EQ(dialog.Record().DATDOC, QDate(2011, 2, 28));
  EXPECT_EQ(dialog.Record().NRDOC, "77");
}

TEST_F(WithholdingDialog, ViewModeOpensThePaymentDataOrTheF24) {
  Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, CODRIT, TOTRIT, CODVERS, DATPAG) VALUES "
       "(30, 'F', 'F-00001', '1040', 200, '0001', '2011-03-31')");
  // The two rows refer to each other: COMPTER.CODVERS names the payment, and VERSTRIB.IDCOMPTER
  // names document 30.
  Exec("INSERT INTO VERSTRIB (COD, DES, DATSCAD, TIPOVERS, CODF24, IDCOMPTER) VALUES "
       "('0001', 'RITENUTE', '2011-04-16', 4, 'F24', 30)");
  TWinDlgCompter dialog;
  ASSERT_TRUE(dialog.LoadForDocument(30));
  EXPECT_EQ(dialog.CODFOR->Value(), "00001");
  QString shownKey;
  // ShowF24Form is shared by the whole class and the replacement holds a reference to the local
  // shownKey. The old value is put back below, or a later dialog would call into a variable that
  // no longer exists.
  auto saved = TWinDlgCompter::ShowF24Form;
  TWinDlgCompter::ShowF24Form = [&](const QString& year, const QString&, const QString& key) { shownKey = year + key; };
  // An F24 code too short to name a year opens nothing.
  Run(dialog, false, [&] {
    EXPECT_FALSE(dialog.BOK->isVisible());
    EXPECT_FALSE(dialog.BFISC_F24->isEnabled());
    EXPECT_TRUE(dialog.BVERSRIT->isEnabled());
  });
  // The dialog is not loaded again after this update, so the buttons must follow what VERSTRIB
  // holds when Execute shows them. With a full F24 code the two buttons swap: the form can be
  // opened and the payment data cannot.
  Exec("UPDATE VERSTRIB SET CODF24 = 'F24201100012'");
  Run(dialog, false, [&] {
    EXPECT_TRUE(dialog.BFISC_F24->isEnabled());
    EXPECT_FALSE(dialog.BVERSRIT->isEnabled());
    dialog.BFISC_F24->click();
  });
  // The year is cut out of the code itself: the four characters after "F24" in F24201100012 are
  // 2011, and the key passed on is the whole code.
  EXPECT_EQ(shownKey, "2011F24201100012");
  TWinDlgCompter::ShowF24Form = saved;

  // The payment data come back from their own dialog.
  Exec("UPDATE VERSTRIB SET CODF24 = NULL");
  // Stands in for the payment dialog: it fills the data and returns true, as a confirmed one
  // would.
  dialog.OpenPaymentData = [](qint64 iddoc, WithholdingPaymentData* data) {
    EXPECT_EQ(iddoc, 30);
    *data = {QDate(2011, 3, 31), QDate(2011, 4, 16), C(200)};
    return true;
  };
  Run(dialog, false, [&] { dialog.BVERSRIT->click(); });
  // DATVER takes the second date, 16 April, and not the payment date of 31 March. The values
  // remain after the dialog closes, and the journal counts as affected although the dialog was
  // opened only to view.
  EXPECT_EQ(dialog.DATVER->Value().date(), QDate(2011, 4, 16));
  EXPECT_EQ(dialog.TOTRITVER->Value(), C(200));
  EXPECT_TRUE(dialog.JournalAffected());
}

// A failed read must not leave an earlier withholding on show or let the dialog pass as confirmed.
TEST_F(WithholdingDialog, AMissingRowIsReportedAndClears) {
  TWinDlgCompter dialog;
  const Outcome read = dialog.LoadForDocument(99);
  EXPECT_FALSE(read);
  EXPECT_EQ(read.Message(), "Errore durante lettura dati ritenuta");
  EXPECT_TRUE(dialog.CODRIT->Value().isEmpty());
  EXPECT_FALSE(dialog.IsConfirmedFor(sfNORMAL));
}

// Needs no supplier, code or PARACON rows: the single COMPTER row its test inserts is enough.
class PaymentDataDialog : public LedgerWindowTest {};

TEST_F(PaymentDataDialog, DateFillsTheAmountAndNothingChangedSavesNothing) {
  Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, CODRIT, TOTRIT) VALUES (40, 'F', 'F-00001', '1040', 200)");
  TWinDlgVersRit dialog;
  bool ran = false;
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    // Leaving the date takes the amount from TOTRIT, 200.00, and emptying the date brings it back
    // to zero. The date is then typed again before the zero, since it would fill the amount once
    // more.
    Retype(dialog.DATVER, "16042011");
    EXPECT_EQ(dialog.TOTRITVER->Value(), C(200));
    Blank(dialog.DATVER);
    EXPECT_EQ(dialog.TOTRITVER->Value(), Currency());
    Retype(dialog.DATVER, "16042011");
    Retype(dialog.TOTRITVER, "0");
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Indicare l'importo versato");
    Retype(dialog.TOTRITVER, "200");
    boxes.answers = {false};
    Press(&dialog, Qt::Key_F2);
    ran = true;
    if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrCancel);
  });
  EXPECT_TRUE(dialog.Execute(40)) << Errors().toStdString();
  EXPECT_TRUE(ran);
  // The amount is a floating-point value in SQLite, which writes 200 as 200.0 when it is joined to
  // text.
  EXPECT_EQ(Value("SELECT DATVERS || ':' || TOTRITVER FROM COMPTER WHERE IDDOC = 40").toString(), "2011-04-16:200.0");

  // A single-shot timer fires once, so the second Execute needs its own. The same figures are
  // confirmed untouched.
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Press(&dialog, Qt::Key_F2);
    if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute(40)) << "no change, nothing saved";
  // No steps are queued here: with no row 41, Execute has to return before showing anything, or
  // nothing would close the dialog.
  EXPECT_FALSE(dialog.Execute(41));
  EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Errore durante lettura dati ritenuta");
}

}  // namespace
}  // namespace crv::testing
