/*
 * Exercises saving the payment dates of a withholding and the tax payment record that goes with
 * it. The COMPTER row points to its VERSTRIB record through CODVERS, and the record points back
 * through IDCOMPTER. A test writes the row, reads it as the dialog would, may ask whether a record
 * is to be proposed, then saves with the answer and the row as seen. That reading has to follow
 * the last intended change to the row, or the save is refused. The remaining tests cover rules for
 * interest, flags and delete warnings.
 */
#include "entry/engine/withholding_payment_data.h"

#include "entry/engine/tax_payment_rules.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"
#include "purchase_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

class WithholdingPayment : public PurchaseTest {
 protected:
  // A supplier's invoice of 1,000.00 with 200.00 withheld, not yet paid.
  void WriteWithholding(qint64 iddoc) {
    // 20% of 1,000 is 200, which leaves a net of 800. DATPAG, DATVERS and TOTRITVER stay unset and
    // no VERSTRIB record is written, so each test starts from an unpaid row.
    TRecCompter r;
    r.TIPOMOV = "F";
    r.CODANA = "F-00001";
    r.OKMOVIVA = true;
    r.DATREG = QDate(2011, 3, 10);
    r.DATDOC = QDate(2011, 3, 8);
    r.NRDOC = "101";
    r.CODRIT = "1040";
    r.DES = "COMPENSI";
    r.ONORARI = C(1000);
    r.IMPIRPEF = C(1000);
    r.PERCRIT = C(20);
    r.TOTRIT = C(200);
    r.TOTFATT = C(1000);
    r.NETTO = C(800);
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(
        test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteCompter(edit, false, nullptr, r); }));
  }
  // The row as the payment dialog shows it when it opens.
  WithholdingAsSeen Shown(qint64 iddoc) {
    // Also called for a document without a withholding, so LoadCompter has to succeed when there
    // is no row.
    TRecCompter r;
    EXPECT_TRUE(LoadCompter(Company(), iddoc, r));
    return WithholdingSeenIn(r);
  }
  // One string holding the payment columns of both tables, to compare before and after. In SQLite
  // a NULL makes the whole concatenation NULL and group_concat skips it, so without ifnull a row
  // with an empty date would vanish from the comparison. Columns not named here, such as TOTRIT,
  // are not compared.
  QString Tables() {
    return Value("SELECT (SELECT group_concat(ifnull(DATPAG, '-') || ifnull(DATVERS, '-') || TOTRITVER || "
                 "ifnull(CODVERS, '-')) FROM COMPTER) || '|' || (SELECT ifnull(group_concat(COD || DATSCAD || "
                 "DAVERS || TOTVERS), '') FROM VERSTRIB)")
        .toString();
  }
};

TEST(WithholdingPaymentChecks, DateAndAmountGoTogether) {
  const Currency c = Currency::FromDouble(10);
  // The values are, in order, the date the invoice was paid, the date the withholding was paid
  // over and the amount paid over. The last two must come together; the first may stand alone.
  EXPECT_EQ(CheckWithholdingPaymentData({{}, QDate(2011, 4, 16), Currency()}), "Indicare l'importo versato");
  EXPECT_EQ(CheckWithholdingPaymentData({{}, {}, c}), "Indicare la data del versamento");
  EXPECT_EQ(CheckWithholdingPaymentData({{}, QDate(2011, 4, 16), c}), "");
  EXPECT_EQ(CheckWithholdingPaymentData({QDate(2011, 3, 20), {}, {}}), "");
  // A date proposes the whole withholding as paid, no date proposes nothing.
  EXPECT_EQ(ProposedWithholdingPaid(QDate(2011, 4, 16), c), c);
  EXPECT_EQ(ProposedWithholdingPaid(QDate(), c), Currency());
}

TEST_F(WithholdingPayment, PaidDocumentGetsItsPaymentRecordDueThe16thOfTheNextMonth) {
  WriteWithholding(10);
  QString question;
  // Asked before the save, because a record made by the save would leave nothing to propose.
  ASSERT_TRUE(WithholdingPaymentDataQuestion(Company(), 10, {QDate(2011, 3, 20), {}, {}}, &question));
  EXPECT_EQ(question, "Genera scheda versamento ritenuta in archivio versamenti?");
  Notices messages;
  QString code;
  // The true is the operator's yes to the question; the code of the new record comes back through
  // code.
  const Outcome saved = SaveWithholdingPaymentData(Company(), 10, {QDate(2011, 3, 20), {}, {}}, true, &messages, &code,
                                                   Shown(10));
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  ASSERT_FALSE(code.isEmpty());
  EXPECT_EQ(Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = 10").toString(), code);
  // Paid on 20 March, so due on 16 April. The amount due is the 200 withheld, and IDCOMPTER leads
  // back to document 10.
  EXPECT_EQ(Value("SELECT DATSCAD || ':' || DAVERS || ':' || TIPOVERS || ':' || IDCOMPTER FROM VERSTRIB WHERE COD = ?",
                  {code}).toString(),
            "2011-04-16:200.0:4:10");
  EXPECT_FALSE(messages.isEmpty());
  // A record made is a job done, told as such.
  EXPECT_TRUE(!messages.isEmpty() && messages.first().kind() == Notice::Done);

  // The treasury was paid on the row itself; saving the payment data again
  // keeps that payment and its interest.
  Exec("UPDATE VERSTRIB SET TOTVERS = 205, DATVERS = '2011-04-20', INTERESSI = 5, INTRAVV = 5 WHERE COD = ?", {code});
  // The 200 typed here differs from the 205 on the record, which includes 5 of interest, so an
  // overwrite would show.
  ASSERT_TRUE(WithholdingPaymentDataQuestion(Company(), 10, {QDate(2011, 3, 22), QDate(2011, 4, 20), C(200)},
                                             &question));
  EXPECT_EQ(question, "") << "a record exists already";
  // The answer is false because nothing was asked, yet the existing record stays linked. Shown(10)
  // is read again since the first save changed the row. The typed 200 goes to TOTRITVER on the
  // row, while TOTVERS keeps its 205.
  ASSERT_TRUE(
      SaveWithholdingPaymentData(Company(), 10, {QDate(2011, 3, 22), QDate(2011, 4, 20), C(200)}, false, nullptr, &code,
                                 Shown(10)));
  EXPECT_EQ(Value("SELECT TOTVERS || ':' || DATVERS || ':' || INTERESSI || ':' || INTRAVV FROM VERSTRIB WHERE COD = ?",
                  {code}).toString(),
            "205.0:2011-04-20:5.0:5.0");
  EXPECT_EQ(Value("SELECT DATPAG || ':' || DATVERS || ':' || TOTRITVER FROM COMPTER WHERE IDDOC = 10").toString(),
            "2011-03-22:2011-04-20:200.0");
}

TEST_F(WithholdingPayment, AnswerNoWritesTheDatesWithoutARecord) {
  WriteWithholding(10);
  // Starts filled, so the check below proves that the save empties it.
  QString code = "x";
  ASSERT_TRUE(SaveWithholdingPaymentData(Company(), 10, {QDate(2011, 3, 20), {}, {}}, false, nullptr, &code, Shown(10)));
  EXPECT_EQ(code, "");
  EXPECT_EQ(Count("VERSTRIB"), 0);
  EXPECT_EQ(Value("SELECT DATPAG FROM COMPTER WHERE IDDOC = 10").toString(), "2011-03-20");
}

TEST_F(WithholdingPayment, AFailureLeavesRowAndRecordAsTheyWere) {
  WriteWithholding(10);
  // The save has to write to all three tables, or the refusal of one would not make it fail.
  // Whichever refuses, what was written to the others must be undone.
  for (const char* table : {"COMPTER", "VERSTRIB", "FLAGVALUE"}) {
    SCOPED_TRACE(table);
    const QString before = Tables();
    for (const char* when : {"INSERT", "UPDATE"})
      Exec(QString("CREATE TRIGGER FAIL_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
               .arg(QString::fromLatin1(table), QString::fromLatin1(when)));
    EXPECT_FALSE(
        SaveWithholdingPaymentData(Company(), 10, {QDate(2011, 3, 20), {}, {}}, true, nullptr, nullptr, Shown(10)));
    EXPECT_FALSE(Db().InTransaction());
    // The triggers are named after the event alone, so they must go before the next table creates
    // its own under the same names.
    for (const char* when : {"INSERT", "UPDATE"}) Exec(QString("DROP TRIGGER FAIL_%1").arg(QString::fromLatin1(when)));
    EXPECT_EQ(Tables(), before);
  }
  // Document 11 has no withholding: this is a read error with its own message, not a row deleted
  // by another workstation.
  const Outcome missing =
      SaveWithholdingPaymentData(Company(), 11, {QDate(2011, 3, 20), {}, {}}, true, nullptr, nullptr, Shown(11));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Message(), "Errore durante lettura dati ritenuta");
}

TEST_F(WithholdingPayment, DeletingThePaymentRecordEmptiesTheDocumentsCode) {
  WriteWithholding(10);
  QString code;
  ASSERT_TRUE(SaveWithholdingPaymentData(Company(), 10, {QDate(2011, 3, 20), {}, {}}, true, nullptr, &code, Shown(10)));
  ASSERT_FALSE(code.isEmpty());
  // Clears the link but leaves DATPAG, since the invoice itself remains paid.
  ASSERT_TRUE(ForgetTaxPaymentOfWithholding(Company(), 10));
  EXPECT_EQ(Value("SELECT ifnull(CODVERS, '') FROM COMPTER WHERE IDDOC = 10").toString(), "");
  EXPECT_EQ(Value("SELECT DATPAG FROM COMPTER WHERE IDDOC = 10").toString(), "2011-03-20");
  // So the next save proposes a new record again.
  QString question;
  ASSERT_TRUE(WithholdingPaymentDataQuestion(Company(), 10, {QDate(2011, 3, 20), {}, {}}, &question));
  EXPECT_FALSE(question.isEmpty());
  // A document without a withholding has nothing to forget, and that counts as success.
  EXPECT_TRUE(ForgetTaxPaymentOfWithholding(Company(), 999));
}

// The dialog saves what the operator typed over the row it showed; a row
// another workstation changed or deleted in between is refused, of the
// kind of a changed row, nothing written.
TEST_F(WithholdingPayment, PaymentDataOverARowChangedSinceItWasShownAreRefused) {
  struct Case {
    const char* name;
    const char* change;  // what the other station did after the dialog read the row
    const char* refused; // empty: saved
  } cases[] = {
      {"nothing changed", "", ""},
      {"the invoice paid meanwhile", "UPDATE COMPTER SET DATPAG = '2011-03-25' WHERE IDDOC = ?", "modificato"},
      {"the withholding paid meanwhile", "UPDATE COMPTER SET DATVERS = '2011-04-16', TOTRITVER = 200 WHERE IDDOC = ?",
       "modificato"},
      {"the withholding lowered", "UPDATE COMPTER SET TOTRIT = 100 WHERE IDDOC = ?", "modificato"},
      {"the withholding deleted", "DELETE FROM COMPTER WHERE IDDOC = ?", "eliminato"},
  };
  qint64 iddoc = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, 21 to 25, because the rows of earlier cases stay in the table.
    WriteWithholding(++iddoc);
    // Must be read before the other station's change, as the save compares the row with this.
    const WithholdingAsSeen shown = Shown(iddoc);
    if (*c.change) Exec(QString::fromLatin1(c.change), {iddoc});
    // Taken after that change, so the comparison below sees only what the refused save did.
    const QString before = Tables();
    const WithholdingPaymentData typed{QDate(2011, 3, 20), QDate(2011, 4, 16), C(200)};
    const Outcome saved = SaveWithholdingPaymentData(Company(), iddoc, typed, false, nullptr, nullptr, shown);
    if (*c.refused) {
      // The number and date appear even when the row has been deleted, so they have to come from
      // the row as shown.
      EXPECT_EQ(saved.Message().toStdString(), QString("Un altro posto di lavoro ha %1 la ritenuta del documento 101 "
                                                       "del 08/03/2011: ricaricare i dati e ripetere l'operazione")
                                                   .arg(c.refused)
                                                   .toStdString());
      EXPECT_EQ(saved.kind(), FailureKind::Changed);
      EXPECT_EQ(Tables(), before);
    } else {
      ASSERT_TRUE(saved) << saved.Message().toStdString();
      EXPECT_EQ(Value("SELECT DATPAG || ' ' || DATVERS || ' ' || TOTRITVER FROM COMPTER WHERE IDDOC = ?", {iddoc})
                    .toString(),
                "2011-03-20 2011-04-16 200.0");
    }
  }
}

TEST(TaxPaymentRules, InterestGoesToTheColumnOfItsKind) {
  const Currency i = Currency::FromDouble(12.5);
  // Kinds 1, 2 and 3 each have a column of their own. Kind 4, which a withholding's record gets,
  // and kind 5 split nothing, even with interest given.
  EXPECT_EQ(SplitTaxInterest(1, i), (InterestSplit{i, {}, {}}));
  EXPECT_EQ(SplitTaxInterest(2, i), (InterestSplit{{}, i, {}}));
  EXPECT_EQ(SplitTaxInterest(3, i), (InterestSplit{{}, {}, i}));
  EXPECT_EQ(SplitTaxInterest(4, i), InterestSplit{});
  EXPECT_EQ(SplitTaxInterest(5, i), InterestSplit{});
}

TEST_F(WithholdingPayment, AWrittenRowRaisesItsF24FlagAndLowersTheVatCalculation) {
  // Looks only at 2011, the year of the dates used below. A flag never written reads as an empty
  // string, which is how the checks tell it from one set to -1.
  auto flag = [&](const QString& name) {
    return Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = ?", {name}).toString();
  };
  // The last two arguments are the kind before and after the write. The 3 gives the flag name its
  // two digits, 03.
  ASSERT_TRUE(AfterTaxPaymentWritten(Company(), QDate(2011, 4, 16), 3, "F242011001", 4, 4));
  EXPECT_EQ(flag("F24.GEN.03"), "-1");
  EXPECT_EQ(flag("IVA.CALC.13"), "") << "not a VAT payment";
  ASSERT_TRUE(AfterTaxPaymentWritten(Company(), QDate(2011, 4, 16), 13, "F242011001", 5, 5));
  // Still the one flag raised for 3: the write for 13 adds none of its own, although it has an F24
  // code.
  EXPECT_EQ(Value("SELECT count(*) FROM FLAGVALUE WHERE FLAGNAME LIKE 'F24.GEN.%'").toInt(), 1);
  ASSERT_TRUE(AfterTaxPaymentWritten(Company(), QDate(2011, 4, 16), 4, "", 5, 5));
  EXPECT_EQ(flag("F24.GEN.04"), "") << "no F24 code";
  // A VAT payment turned into another kind still lowers its year's VAT calculation.
  ASSERT_TRUE(AfterTaxPaymentWritten(Company(), QDate(2011, 4, 16), 13, "", 5, 1));
  EXPECT_EQ(flag("IVA.CALC.13"), "-1");
  EXPECT_EQ(flag("IVA.SAVEFISC"), "-1");
}

TEST(TaxPaymentRules, DeleteWarnings) {
  // Each argument that isn't empty brings one warning, independently of the other.
  EXPECT_EQ(TaxPaymentDeleteWarnings("X", "F24").size(), 2);
  EXPECT_EQ(TaxPaymentDeleteWarnings("", "").size(), 0);
  EXPECT_EQ(TaxPaymentDeleteWarnings("x", ""), QStringList{"Scheda generata in automatico dalla procedura ..."});
}

}  // namespace
}  // namespace crv::test
