// Withholding, accrual and used-goods records, and the tax payment record
// a withholding on a supplier's fees keeps in step.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/withholding_records.h"
#include "vat_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Saves withholding rows under a document id and checks what becomes of the payment record in
// VERSTRIB that goes with them: created, brought up to date, deleted or left alone. The two are
// tied both ways, the row's CODVERS naming the record's COD and the record's IDCOMPTER naming the
// document. Save asks the question, writes through WriteCompter in a transaction and collects the
// notices; Delete and Sync wrap DeleteCompter and SyncWithholdingPayment. Save and Sync may change
// the record they are given, so a test that reuses its record carries the code from one step into
// the next.
class WithholdingRecordsTest : public VatPostingTest {
 protected:
  // A supplier's invoice with a withholding of 100 paid on the date.
  static TRecCompter Withholding(const QDate& paid, const QString& kind = "F") {
    TRecCompter r;
    r.OKMOVIVA = true;
    r.TIPOMOV = kind;
    r.CODANA = "F-00001";
    r.DATREG = QDate(2010, 3, 1);
    r.DES = "VERDI SPA";
    // The amounts agree with one another: 500 plus 100 of VAT make 600, 20% of 500 is the 100
    // withheld, and 600 less 100 leaves 500 net.
    r.ONORARI = C(500);
    r.IVA = C(100);
    r.TOTFATT = C(600);
    r.TOTRIT = C(100);
    r.NETTO = C(500);
    r.PERCRIT = C(20);
    r.DATPAG = paid;
    // Kept different from DATREG so that the description expected on the payment record, which
    // ends in 26/02/2010, shows which of the two dates it takes.
    r.DATDOC = QDate(2010, 2, 26);
    r.NRDOC = "45";
    r.SERIE = "A";
    r.NRPROT = "12";
    r.CODRIT = "1040";
    return r;
  }
  // A save as the window does it: the question first, then the write.
  // Here and below messages gets the texts of the notices.
  Outcome Save(qint64 iddoc, TRecCompter& record, bool answer, QStringList* messages, QStringList* asked = nullptr) {
    // Must come before the write, which may put a code into the record and so change the answer.
    // An empty question means there is nothing to confirm, and the write then gets false whatever
    // answer says.
    const QString question = WithholdingPaymentQuestion(record);
    if (asked && !question.isEmpty()) *asked << question;
    NestedTransaction tx(Db());
    Notices notices;
    // A failure returns before the notices are copied and before the commit, so a failed save adds
    // nothing to messages.
    if (Outcome r = test::WithEdit(
            Company(), iddoc,
            [&](DocumentEdit& edit) { return WriteCompter(edit, !question.isEmpty() && answer, &notices, record); });
        !r)
      return r;
    *messages << NoticeTexts(notices);
    return tx.Commit();
  }
  Outcome Delete(qint64 iddoc, QStringList* messages) {
    Notices notices;
    // Unlike Save, the notices are copied on failure too, so an empty list after a failed delete
    // means that none was raised.
    const Outcome r =
        test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteCompter(edit, &notices); });
    *messages << NoticeTexts(notices);
    return r;
  }
  Outcome Sync(qint64 iddoc, TRecCompter& record, bool createConfirmed, QString* out, QStringList* messages) {
    Notices notices;
    // No transaction is opened around this call, because SyncWithholdingPayment refuses to run
    // inside one.
    const Outcome r = SyncWithholdingPayment(Company(), iddoc, record, createConfirmed, out, &notices);
    *messages << NoticeTexts(notices);
    return r;
  }
  // Reads the row itself rather than the caller's record, so that the two can be compared.
  QString StoredCode(qint64 iddoc) { return Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(); }
};

// The due date is the 16th of the month after the payment. December runs into January of the next
// year, the 31st needs no adjusting, and a payment made on the 16th itself still goes to the next
// month. 16 January 2011 was a Sunday, so weekends do not move the date. No payment date gives no
// due date.
TEST_F(WithholdingRecordsTest, DueDates) {
  struct Case {
    QDate paid, due;
  } cases[] = {{QDate(2010, 3, 10), QDate(2010, 4, 16)},
               {QDate(2010, 12, 5), QDate(2011, 1, 16)},
               {QDate(2011, 1, 31), QDate(2011, 2, 16)},
               {QDate(2011, 3, 16), QDate(2011, 4, 16)},
               {QDate(), QDate()}};
  for (const Case& c : cases) EXPECT_EQ(WithholdingDueDate(c.paid), c.due) << c.paid.toString().toStdString();
}

TEST_F(WithholdingRecordsTest, APaidWithholdingCreatesItsPaymentRecordWhenConfirmed) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages, asked;
  ASSERT_TRUE(Save(501, r, true, &messages, &asked));
  EXPECT_EQ(asked, QStringList{"Genera scheda versamento ritenuta in archivio versamenti?"});
  // An assertion, since the code is the key for loading the payment record below. It reached r
  // because the save writes it back into the caller's record.
  ASSERT_FALSE(r.CODVERS.isEmpty());
  EXPECT_EQ(StoredCode(501), r.CODVERS);
  TRecVersTrib v;
  ASSERT_TRUE(LoadVersTrib(Company(), r.CODVERS, v));
  EXPECT_EQ(v.DATSCAD, QDate(2010, 4, 16));
  EXPECT_EQ(v.ANNO, "2010");
  EXPECT_EQ(v.PERIODO, 3);
  EXPECT_EQ(v.TIPOVERS, 4);
  EXPECT_EQ(v.OKAUTO, "X");
  EXPECT_EQ(v.CODTRIB, "1040");
  EXPECT_EQ(v.DAVERS, C(100));
  EXPECT_EQ(v.IDCOMPTER, 501);
  // Put together from NRPROT 12, NRDOC 45 joined to SERIE A, and DATDOC.
  EXPECT_EQ(v.DES, "RIT. SU FT. p 12 n. 45A del 26/02/2010");
  EXPECT_EQ(messages, QStringList{"Scheda versamento ritenuta generata correttamente in data scadenza 16/04/2010"});
  EXPECT_EQ(CompanyFlagValue(Company(), "2010", "COMPTER.TRASF", 0), -1);
  // Saved again unchanged: no question, the record brought up to date.
  messages.clear();
  asked.clear();
  // r now carries the code from the first save, and that is what keeps the question empty: the
  // question is worked out from the record alone. The update therefore needs no confirmation,
  // while a creation does.
  ASSERT_TRUE(Save(501, r, true, &messages, &asked));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(Count("VERSTRIB"), 1);
  // The payment date removed: the record goes and the code with it.
  messages.clear();
  r.DATPAG = QDate();
  ASSERT_TRUE(Save(501, r, true, &messages));
  EXPECT_EQ(Count("VERSTRIB"), 0);
  EXPECT_EQ(StoredCode(501), "");
  EXPECT_EQ(messages, QStringList{"La scheda versamento ritenuta è stata eliminata"});
  // An invalid QDate has to be stored as NULL, not as an empty text.
  EXPECT_TRUE(Value("SELECT DATPAG IS NULL FROM COMPTER WHERE IDDOC = 501").toBool());
}

TEST_F(WithholdingRecordsTest, NoRecordWithoutConfirmationOrForAWithholdingSuffered) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages, asked;
  // A refusal is no failure: the withholding is saved without a code, and for that reason the next
  // save asks again.
  ASSERT_TRUE(Save(501, r, false, &messages, &asked));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(StoredCode(501), "");
  EXPECT_EQ(Count("VERSTRIB"), 0);
  asked.clear();
  ASSERT_TRUE(Save(501, r, true, &messages, &asked));
  EXPECT_EQ(asked.size(), 1);
  ASSERT_EQ(Count("VERSTRIB"), 1);
  // Turned into a withholding suffered: nothing asked, the code is cleared
  // and the record it named goes (nothing is owed to the treasury).
  TRecCompter suffered = r;
  suffered.TIPOMOV = "C";
  asked.clear();
  ASSERT_TRUE(Save(501, suffered, true, &messages, &asked));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(StoredCode(501), "");
  EXPECT_EQ(Count("VERSTRIB"), 0);
  // These two rows never had a payment record. Kind C alone, or a withheld amount of 0 alone, is
  // enough to leave the question empty, even with a payment date set and the answer ready as yes.
  TRecCompter none = Withholding(QDate(2010, 3, 10), "C");
  ASSERT_TRUE(Save(502, none, true, &messages, &asked));
  EXPECT_TRUE(asked.isEmpty());
  TRecCompter zero = Withholding(QDate(2010, 3, 10));
  zero.TOTRIT = Currency();
  ASSERT_TRUE(Save(503, zero, true, &messages, &asked));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(Count("VERSTRIB"), 0);
}

TEST_F(WithholdingRecordsTest, AnUpdateKeepsWhatWasEnteredOnTheRecord) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages;
  ASSERT_TRUE(Save(501, r, true, &messages));
  const QString code = r.CODVERS;
  // Stands for what a user enters on the payment record by hand. The update below may rewrite the
  // fields derived from the withholding but has to leave these as they are.
  Exec("UPDATE VERSTRIB SET TOTVERS = 100, DATVERS = '2010-04-15', INTERESSI = 1.5, INTRAVV = 0.5, DATREG = "
       "'2010-04-15' WHERE COD = ?",
       {code});
  // Paid again in December, with another amount and number.
  r.DATPAG = QDate(2010, 12, 5);
  r.TOTRIT = C(120);
  r.NRDOC = "46";
  messages.clear();
  ASSERT_TRUE(Save(501, r, true, &messages));
  EXPECT_EQ(r.CODVERS, code);
  TRecVersTrib v;
  ASSERT_TRUE(LoadVersTrib(Company(), code, v));
  EXPECT_EQ(v.DATSCAD, QDate(2011, 1, 16));
  // Year and period follow the payment date, not the due date: paid on 5 December 2010, the record
  // is due in January 2011 but stays in period 12 of 2010.
  EXPECT_EQ(v.ANNO, "2010");
  EXPECT_EQ(v.PERIODO, 12);
  EXPECT_EQ(v.DAVERS, C(120));
  EXPECT_EQ(v.DES, "RIT. SU FT. p 12 n. 46A del 26/02/2010");
  // What was paid stays at 100 although the amount due is now 120; the update does not level the
  // two.
  EXPECT_EQ(v.TOTVERS, C(100));
  EXPECT_EQ(v.DATVERS, QDate(2010, 4, 15));
  EXPECT_EQ(v.INTERESSI, C(1.5));
  EXPECT_EQ(v.INTRAVV, C(0.5));
  EXPECT_EQ(v.DATREG, QDate(2010, 4, 15));
  EXPECT_EQ(v.TIPOVERS, 4);
  EXPECT_EQ(v.OKAUTO, "X");
  EXPECT_EQ(messages, QStringList{"Scheda versamento ritenuta aggiornata correttamente in data scadenza 16/01/2011"});
}

// A withholding written again under its document keeps the payment record
// its row names, whatever code the caller's copy holds; one no longer owed
// (suffered, or of 0) takes its record with it.
TEST_F(WithholdingRecordsTest, AWithholdingWrittenAgainKeepsItsPaymentRecordUnderItsCode) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages;
  ASSERT_TRUE(Save(501, r, true, &messages));
  const QString code = r.CODVERS;
  ASSERT_FALSE(code.isEmpty());
  struct Case {
    const char* name;
    QString CODVERS;  // what the caller's copy holds
  } cases[] = {{"no code", ""}, {"another code", "9999"}, {"its code", code}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecCompter again = Withholding(QDate(2010, 3, 10));
    again.TOTRIT = C(130);
    again.CODVERS = c.CODVERS;
    messages.clear();
    // With no code in the copy the question is asked and answered yes, yet the write must update
    // the record named by the stored row instead of creating a second one. With 9999 nothing is
    // asked, and the wrong code must be replaced in the caller's copy.
    ASSERT_TRUE(Save(501, again, true, &messages));
    EXPECT_EQ(again.CODVERS, code);
    EXPECT_EQ(StoredCode(501), code);
    EXPECT_EQ(Count("VERSTRIB"), 1);
    TRecVersTrib v;
    ASSERT_TRUE(LoadVersTrib(Company(), code, v));
    EXPECT_EQ(v.DAVERS, C(130));
    EXPECT_EQ(messages, QStringList{"Scheda versamento ritenuta aggiornata correttamente in data scadenza 16/04/2010"});
  }
  for (const char* kind : {"C", "zero"}) {
    SCOPED_TRACE(kind);
    // Puts a payment record back in place for each round: the first round updates the one left by
    // the cases above, the second creates a new one.
    ASSERT_TRUE(Save(501, r, true, &messages));
    ASSERT_EQ(Count("VERSTRIB"), 1);
    // Built afresh, so it holds no code: the record to delete can only be found through the stored
    // row.
    TRecCompter owedNoMore = Withholding(QDate(2010, 3, 10), QString(kind) == "C" ? "C" : "F");
    if (QString(kind) == "zero") owedNoMore.TOTRIT = Currency();
    messages.clear();
    ASSERT_TRUE(Save(501, owedNoMore, true, &messages));
    EXPECT_EQ(Count("VERSTRIB"), 0);
    EXPECT_EQ(StoredCode(501), "");
    EXPECT_EQ(messages, QStringList{"La scheda versamento ritenuta è stata eliminata"});
    // The record was just deleted. Keeping its code here would leave the question empty in the
    // next round, and without a confirmation no new record would be created.
    r.CODVERS.clear();
  }
}

TEST_F(WithholdingRecordsTest, ARecordOfAGeneratedF24IsNeverTouched) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages;
  ASSERT_TRUE(Save(501, r, true, &messages));
  const QString code = r.CODVERS;
  // A filled CODF24 marks the record as part of a generated F24, which blocks both updates and
  // deletions.
  Exec("UPDATE VERSTRIB SET CODF24 = 'F24-1' WHERE COD = ?", {code});
  const QStringList before = DumpTable(Db(), "VERSTRIB");
  r.TOTRIT = C(130);
  messages.clear();
  // The save itself succeeds and only a notice tells that the payment record was left alone, so
  // callers can't take success to mean that the two agree.
  ASSERT_TRUE(Save(501, r, true, &messages));
  EXPECT_EQ(messages, QStringList{"F24 già generato non è possibile aggiorare in automatico la scheda del versamento"});
  r.DATPAG = QDate();
  messages.clear();
  ASSERT_TRUE(Save(501, r, true, &messages));
  EXPECT_EQ(messages,
            QStringList{"F24 già generato non è possibile eliminare in automatico la scheda del versamento"});
  // The payment date is gone but the code stays, because the record it names still exists.
  // Clearing it would cut the row off from a record that can no longer be removed automatically.
  EXPECT_EQ(StoredCode(501), code);
  EXPECT_EQ(DumpTable(Db(), "VERSTRIB"), before);
  messages.clear();
  // The withholding can be deleted all the same: its row goes, and the payment record remains
  // without it.
  ASSERT_TRUE(Delete(501, &messages));
  EXPECT_EQ(messages,
            QStringList{"Non è stato possibile rimuovere il versamento perché risulta già generato il modello F24"});
  EXPECT_EQ(Count("COMPTER"), 0);
  EXPECT_EQ(DumpTable(Db(), "VERSTRIB"), before);
}

// A withholding whose F24 was generated, taken to 0 and back: its row
// keeps naming the record the treasury was paid by, and one whose row lost
// the code (written before it was kept) finds its record by the document;
// never a second record for one withholding.
TEST_F(WithholdingRecordsTest, AWithholdingBackFromZeroFindsTheRecordItHad) {
  for (const char* how : {"code kept", "code lost before"}) {
    SCOPED_TRACE(how);
    // Both rounds use document 501, so they start from empty tables; a record left by the first
    // round would otherwise be found by the second.
    Exec("DELETE FROM VERSTRIB");
    Exec("DELETE FROM COMPTER");
    TRecCompter r = Withholding(QDate(2010, 3, 10));
    QStringList messages;
    ASSERT_TRUE(Save(501, r, true, &messages));
    const QString code = r.CODVERS;
    Exec("UPDATE VERSTRIB SET CODF24 = 'F24-1', TOTVERS = 100 WHERE COD = ?", {code});
    const QStringList paid = DumpTable(Db(), "VERSTRIB");

    TRecCompter zero = Withholding(QDate(2010, 3, 10));
    zero.CODVERS = code;
    zero.PERCRIT = zero.TOTRIT = Currency();
    zero.NETTO = zero.TOTFATT;
    messages.clear();
    ASSERT_TRUE(Save(501, zero, true, &messages));
    EXPECT_EQ(messages,
              QStringList{"F24 già generato non è possibile eliminare in automatico la scheda del versamento"});
    EXPECT_EQ(StoredCode(501), code);
    // Now the record can be reached only through its IDCOMPTER of 501.
    if (QString(how) == "code lost before") Exec("UPDATE COMPTER SET CODVERS = '' WHERE IDDOC = 501");

    TRecCompter back = Withholding(QDate(2010, 3, 10));
    // The true code in the first round, empty in the second. There the question is asked and
    // answered yes, so only the search by document prevents a duplicate.
    back.CODVERS = StoredCode(501);
    QStringList asked;
    messages.clear();
    ASSERT_TRUE(Save(501, back, true, &messages, &asked));
    EXPECT_EQ(messages, QStringList{"F24 già generato non è possibile aggiorare in automatico la scheda del versamento"});
    EXPECT_EQ(StoredCode(501), code);
    EXPECT_EQ(back.CODVERS, code);
    // Comparing the whole table covers both dangers at once: a second record added, or the paid
    // one altered.
    EXPECT_EQ(DumpTable(Db(), "VERSTRIB"), paid);
  }
}

TEST_F(WithholdingRecordsTest, DeletingAWithholdingRemovesItsPaymentRecord) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages;
  ASSERT_TRUE(Save(501, r, true, &messages));
  ASSERT_EQ(Count("VERSTRIB"), 1);
  messages.clear();
  ASSERT_TRUE(Delete(501, &messages));
  EXPECT_EQ(messages, QStringList{"La scheda versamento ritenuta è stata eliminata"});
  EXPECT_EQ(Count("VERSTRIB"), 0);
  EXPECT_EQ(Count("COMPTER"), 0);
  messages.clear();
  // Deleting where no withholding is left succeeds and raises no notice, so the call can be
  // repeated.
  EXPECT_TRUE(Delete(501, &messages));
  EXPECT_TRUE(messages.isEmpty());
}

// A payment record that cannot be read is not a missing one: the change
// that would drop it fails, and the record is never left behind for a
// withholding that no longer owes it.
TEST_F(WithholdingRecordsTest, APaymentRecordThatCannotBeReadStopsTheChange) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages;
  ASSERT_TRUE(Save(501, r, true, &messages));
  const QString code = StoredCode(501);
  ASSERT_FALSE(code.isEmpty());
  // Makes reading the payment record fail while its row stays in the table and can still be
  // counted, which sets a read error apart from a missing record.
  Exec("ALTER TABLE VERSTRIB RENAME COLUMN DATSCAD TO DATSCAD_OLD");
  TRecCompter suffered = r;
  suffered.TIPOMOV = "C";
  TRecCompter unpaid = r;
  unpaid.DATPAG = QDate();
  const std::pair<const char*, std::function<Outcome()>> changes[] = {
      {"suffered", [&] { return Save(501, suffered, true, &messages); }},
      {"unpaid", [&] { return Save(501, unpaid, true, &messages); }},
      {"deleted", [&] { return Delete(501, &messages); }},
  };
  // The changes can run one after another on the same row because each has to fail and leave it as
  // it was. The stored code shows that the withholding's own row was not changed or deleted
  // either.
  for (const auto& [name, change] : changes) {
    messages.clear();
    const Outcome done = change();
    EXPECT_FALSE(done) << name;
    EXPECT_TRUE(messages.isEmpty()) << name;
    EXPECT_EQ(StoredCode(501), code) << name;
    EXPECT_EQ(Count("VERSTRIB"), 1) << name;
  }
}

TEST_F(WithholdingRecordsTest, SyncOnItsOwnWritesOnlyWhenConfirmedAndReturnsWhatToTell) {
  TRecCompter r = Withholding(QDate(2010, 3, 10));
  QStringList messages;
  // Refused on purpose, so that a paid withholding is stored without a payment record.
  ASSERT_TRUE(Save(501, r, false, &messages));
  // Not while a transaction is open: nothing written.
  {
    NestedTransaction tx(Db());
    QString out = "x";
    messages.clear();
    EXPECT_FALSE(Sync(501, r, true, &out, &messages));
    // A refused call leaves the output untouched, whereas the unconfirmed call further down
    // succeeds and empties it.
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(messages.isEmpty());
    tx.Rollback();
  }
  EXPECT_EQ(Count("VERSTRIB"), 0);
  // The caller asks first: the question is there for the loaded record.
  TRecCompter loaded;
  ASSERT_TRUE(LoadCompter(Company(), 501, loaded));
  EXPECT_EQ(WithholdingPaymentQuestion(loaded), "Genera scheda versamento ritenuta in archivio versamenti?");
  QString out = "x";
  messages.clear();
  // An id of 0 goes with a record already loaded by the caller. Below, the id is given with an
  // empty record, which is then filled from the database.
  ASSERT_TRUE(Sync(0, loaded, false, &out, &messages));
  EXPECT_TRUE(out.isEmpty());
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(Count("VERSTRIB"), 0);
  TRecCompter reloaded;
  ASSERT_TRUE(Sync(501, reloaded, true, &out, &messages));
  EXPECT_EQ(reloaded.IDDOC, 501) << "the record is loaded first";
  ASSERT_FALSE(out.isEmpty());
  EXPECT_EQ(Value("SELECT IDCOMPTER FROM VERSTRIB WHERE COD = ?", {out}).toLongLong(), 501);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().startsWith("Scheda versamento ritenuta generata correttamente"));
  EXPECT_FALSE(Db().InTransaction());
}

TEST_F(WithholdingRecordsTest, RecordsRoundTrip) {
  TRecCompter r = Withholding(QDate());
  r.CPA = C(20);
  r.INPSAZ = C(3);
  r.MESEENASARCO = "03";
  r.ANNOENASARCO = "2010";
  r.TIPOPREV = 2;
  r.CONTOECO = "60-01-01";
  r.IMPCPA = C(500);
  QStringList messages;
  ASSERT_TRUE(Save(501, r, false, &messages));
  // The dates not set are stored as NULL, and NEWOP is stamped by the write, since the record
  // above never sets it.
  EXPECT_TRUE(Value("SELECT DATPAG IS NULL AND DATVERS IS NULL AND NEWOP = 'SYS' FROM COMPTER WHERE IDDOC = 501")
                  .toBool());
  TRecCompter loaded;
  ASSERT_TRUE(LoadCompter(Company(), 501, loaded));
  EXPECT_EQ(loaded.IDDOC, 501);
  EXPECT_EQ(loaded.CPA, C(20));
  EXPECT_EQ(loaded.INPSAZ, C(3));
  EXPECT_EQ(loaded.TIPOPREV, 2);
  EXPECT_EQ(loaded.DATDOC, QDate(2010, 2, 26));
  EXPECT_EQ(loaded.NRPROT, "12");
  EXPECT_FALSE(loaded.DATPAG.isValid());
  EXPECT_EQ(loaded.CONTOECO, "60-01-01");

  TRecRatei accrual;
  accrual.DES = "ASSICURAZIONE";
  accrual.TIPO = 2;
  accrual.DATINI = QDate(2011, 10, 1);
  accrual.DATEND = QDate(2012, 9, 30);
  accrual.IMPORTO = C(1200);
  accrual.CONTO = "60-01-01";
  // Three of the twelve months fall in 2011, so 300 of the 1200 belong there and 900 to 2012. The
  // split is given here, not computed; only its storage is checked.
  accrual.TOTFISC = C(300);
  accrual.TOTSUCC = C(900);
  accrual.DURATA = 365;
  accrual.ANNOINI = "2011";
  ASSERT_TRUE(test::WithEdit(Company(), 501, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
  EXPECT_TRUE(Value("SELECT NEWOP IS NULL FROM RATEI WHERE IDDOC = 501").toBool());
  TRecRatei loadedAccrual;
  ASSERT_TRUE(LoadRatei(Company(), 501, loadedAccrual));
  EXPECT_EQ(loadedAccrual.DES, "ASSICURAZIONE");
  EXPECT_EQ(loadedAccrual.DATEND, QDate(2012, 9, 30));
  EXPECT_EQ(loadedAccrual.TOTSUCC, C(900));
  EXPECT_EQ(loadedAccrual.DURATA, 365);
  // A document without an accrual: the accrual cleared, the rest kept.
  ASSERT_TRUE(LoadRatei(Company(), 502, loadedAccrual));
  EXPECT_EQ(loadedAccrual.DES, "");
  EXPECT_EQ(loaded.CPA, C(20));
  // An accrual belongs to an existing document, so writing one under id 0 is refused.
  EXPECT_FALSE(test::WithEdit(Company(), 0, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
  ASSERT_TRUE(test::WithEdit(Company(), 501, [&](DocumentEdit& edit) { return DeleteRatei(edit); }));
  EXPECT_EQ(Count("RATEI"), 0);

  TRecMovivaMarg m;
  m.TIPOREG = "2";
  m.CODATT = "00001";
  m.NRSEZ = "A";
  m.NRPROT = "7";
  m.DATREG = QDate(2011, 5, 2);
  m.MESEIVA = "05";
  m.ANNOIVA = "2011";
  m.SEGNOOPE = C(1);
  m.TOTFATT = C(1100);
  m.ANA20 = C(100);
  m.FORF60ALIQ20 = C(60);
  m.TOTALE = C(1100);
  ASSERT_TRUE(test::WithEdit(Company(), 601, [&](DocumentEdit& edit) { return WriteMovivaMarg(edit, m); }));
  TRecMovivaMarg loadedFigures;
  ASSERT_TRUE(LoadMovivaMarg(Company(), 601, loadedFigures));
  EXPECT_EQ(loadedFigures.IDDOC, 601);
  EXPECT_EQ(loadedFigures.ANA20, C(100));
  EXPECT_EQ(loadedFigures.FORF60ALIQ20, C(60));
  EXPECT_EQ(loadedFigures.TOTALE, C(1100));
  EXPECT_EQ(loadedFigures.MESEIVA, "05");
  EXPECT_FALSE(loadedFigures.DATDOC.isValid());
  // In SQL, joining with NULL gives NULL, so this one comparison shows that both columns were
  // filled by the write.
  EXPECT_EQ(Value("SELECT NEWOP || FLAGTRASF FROM MOVIVAMARG WHERE IDDOC = 601").toString(), "SYS1");
  ASSERT_TRUE(test::WithEdit(Company(), 601, [&](DocumentEdit& edit) { return DeleteMovivaMarg(edit); }));
  // Success with IDDOC 0 is how a caller learns that the document has no such figures.
  ASSERT_TRUE(LoadMovivaMarg(Company(), 601, loadedFigures));
  EXPECT_EQ(loadedFigures.IDDOC, 0);
}

}  // namespace
}  // namespace crv::test
