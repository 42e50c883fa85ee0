// Reversals by credit notes and payment operations against chosen
// instalments: the rows they propose, the refusals, the checks on
// confirmation, and what saving and deleting them does to instalments,
// open items and advances.
#include <gtest/gtest.h>

#include "data/nested_transaction.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/reversals.h"
#include "purchase_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Drives the settlement functions the way an operator's session would, then reads the tables back
// to see what they stored. Item writes an open item with its instalments, Picked reads one back as
// a row to settle, and the pure functions work out totals, proposals and refusals from such rows
// without saving anything. The writers then take an operation and its rows under a DocumentEdit,
// and the helpers below compare NEWSCAD, NEWPART and the advances with fixed figures. Deleting
// goes through the edit that wrote the operation and must bring those figures back. Totals are
// values, not live views: they have to be computed again each time a row is added.
class SettlementTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00012', 'ROSSI SRL', 4, '')");
    // ANTICIPI starts at 0, so an advance read later on this customer is wholly what the test
    // itself recorded.
    Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00012', 'ROSSI SRL', 'C-00012', 0)");
  }
  // An item of the account with instalments of the given amounts and
  // payment type, due the 10th of the months after March.
  void Item(qint64 iddoc, const QString& key, std::initializer_list<double> amounts, int type = 0) {
    TInstalments list;
    Currency total;
    for (double a : amounts) {
      TInstalment i;
      // The number is taken before the push, so instalments count from 1, as the tests address
      // them.
      i.NRRATA = int(list.size()) + 1;
      i.TIPORATA = type;
      // Instalment 1 falls on 10 April and instalment 2 on 10 May. The month is 3 + NRRATA, so a
      // list longer than nine would run past December and give an invalid date.
      i.DATSCAD = QDate(2011, 3 + i.NRRATA, 10);
      // SALDORATA is not set here, yet the tests count on a new instalment reading back with its
      // whole amount still open.
      i.TOTRATA = C(a);
      total += i.TOTRATA;
      list.push_back(i);
    }
    TRecNewPart r;
    r.KEYCONTO = key;
    r.TIPOPART = OpenItemKind(key);
    r.NRDOC = QString::number(iddoc);
    r.DATDOC = QDate(2011, 3, 1);
    // The item's total is the sum of its instalments, which is what lets ItemTotals be checked
    // against the amounts passed in.
    r.TOTPART = total;
    r.NRRATE = qint64(list.size());
    // An ASSERT in a helper leaves only the helper: if the write fails the test is marked failed
    // but goes on running, and later mismatches may follow from this one.
    ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteDueDates(edit, r, list); }));
  }
  // Reads the stored row afresh on each call, so flags or residuals changed by SQL in between are
  // seen. The two key fields must be set before the read. EXPECT is used because ASSERT cannot
  // return from a function that has a value to give back.
  SettledInstalment Picked(qint64 iddoc, int nrrata) {
    SettledInstalment s;
    s.IDDOC = iddoc;
    s.NRRATA = nrrata;
    EXPECT_TRUE(ReadSettledInstalment(Company(), s));
    return s;
  }
  // "PAGAMENTI STORNI SALDORATA" of an instalment.
  QString Instalment(qint64 iddoc, int n) {
    // Formatting in SQL to two decimals makes the three amounts one exact string, with no floating
    // point tolerance to choose.
    return Value("SELECT printf('%.2f %.2f %.2f', PAGAMENTI, STORNI, SALDORATA) FROM NEWSCAD "
                 "WHERE IDDOC = ? AND NRRATA = ?",
                 {iddoc, n})
        .toString();
  }
  // "TOTPAGAMENTI TOTSTORNI SALDO" of an item.
  QString ItemTotals(qint64 iddoc) {
    return Value("SELECT printf('%.2f %.2f %.2f', TOTPAGAMENTI, TOTSTORNI, SALDO) FROM NEWPART WHERE IDDOC = ?",
                 {iddoc})
        .toString();
  }
  // A table name cannot be bound as a parameter, so it is joined into the text; the code is bound.
  double Advance(const QString& table, const QString& code) {
    return Value("SELECT ANTICIPI FROM " + table + " WHERE COD = ?", {code}).toDouble();
  }
};

TEST_F(SettlementTest, ACreditNoteReversesAnInstalmentAndLeavesTheRestAsAdvance) {
  Item(100, "F-00001", {300, 700});
  ReversalDocument note;
  note.KEYCONTO = "F-00001";
  note.DATPAG = QDate(2011, 5, 2);
  note.TOTDOC = C(500);
  SettledInstalments rows;
  SettledInstalment picked = Picked(100, 1);
  // With no rows yet the residual is the note's whole 500.00, and that is what the first pick is
  // measured against.
  ReversalTotals totals = ComputeReversalTotals(rows, note.TOTDOC);
  ASSERT_EQ(ReversalPickRefusal(rows, totals.RESIDUO, picked), "");
  // The proposal is the smaller of what the instalment owes and what the note has left: 300
  // against 500 gives 300.
  picked.amount = ProposedReversal(picked, totals.RESIDUO);
  EXPECT_EQ(picked.amount, C(300));
  rows.push_back(picked);
  // Recomputed because the row was just added: 500 - 300 leaves 200 for the advance.
  totals = ComputeReversalTotals(rows, note.TOTDOC);
  EXPECT_EQ(totals.RESIDUO, C(200));
  const ReversalCheck check = CheckReversal(totals, true, false);
  EXPECT_TRUE(check.valid());
  EXPECT_TRUE(check.askAdvance);
  EXPECT_EQ(check.notice, "");

  TRecNewPag header;
  // A supplier's note is kind 8. The account goes into the header here because there is an advance
  // to record on it; the next test shows it left empty when there is none.
  FillReversalRecNewPag(header, note, totals, true, false, false);
  EXPECT_EQ(header.TIPOOPE, 8);
  EXPECT_EQ(header.ANTICIPO, C(200));
  EXPECT_EQ(header.KEYCONTO, "F-00001");
  DocumentEdit reversing(Company(), 900, BookContent::None);
  // The writer is handed the note and the rows but not the totals, so the 200.00 checked below is
  // its own computation.
  ASSERT_TRUE(WriteReversal(Company(), reversing, note, rows, false));
  EXPECT_EQ(Value("SELECT TIPOOPE || ' ' || printf('%.2f', ANTICIPO) || ' ' || KEYCONTO FROM NEWPAG WHERE IDDOC = 900")
                .toString(),
            "8 200.00 F-00001")
      << "the header the writer computed from the rows";
  // A reversal counts under STORNI and not under PAGAMENTI, though it closes the instalment just
  // the same.
  EXPECT_EQ(Instalment(100, 1), "0.00 300.00 0.00");
  // The item held 300 + 700, so 1000 - 300 leaves 700 open.
  EXPECT_EQ(ItemTotals(100), "0.00 300.00 700.00");
  EXPECT_DOUBLE_EQ(Advance("FORNITO", "00001"), 200.0);

  // Reopened, the row shows the residual it had before this reversal.
  SettledInstalments loaded;
  TRecNewPag read;
  ASSERT_TRUE(LoadReversal(Company(), 900, &loaded, read));
  ASSERT_EQ(loaded.size(), 1u);
  // The stored residual is 0 by now. Loading adds this reversal's own 300 back, so that the row
  // can be edited as if it had not yet been applied.
  EXPECT_EQ(loaded[0].SALDORATA, C(300));
  EXPECT_EQ(loaded[0].amount, C(300));
  EXPECT_EQ(loaded[0].otherSettled, Currency());
  EXPECT_EQ(read.TOTDOC, C(500));

  // Removal has to undo three things together: the instalment's STORNI, the item's totals and the
  // supplier's advance. The counts below check that neither header nor rows stay behind.
  ASSERT_TRUE(DeletePaymentOperation(Company(), reversing));
  EXPECT_EQ(Instalment(100, 1), "0.00 0.00 300.00");
  EXPECT_EQ(ItemTotals(100), "0.00 0.00 1000.00");
  EXPECT_DOUBLE_EQ(Advance("FORNITO", "00001"), 0.0);
  EXPECT_EQ(Count("NEWPAG"), 0);
  EXPECT_EQ(Count("NEWPAGRIG"), 0);
}

TEST_F(SettlementTest, AWholeReversalRecordsNoAdvanceAndCustomerNotesAreKind7) {
  ReversalDocument note;
  note.KEYCONTO = "F-00001";
  note.TOTDOC = C(300);
  ReversalTotals totals;
  // RESIDUO keeps its default of zero, which is what makes this a whole reversal.
  totals.TOTSTORNI = C(300);
  TRecNewPag header;
  // Seeded so that the check shows the account being cleared, not merely left untouched.
  header.KEYCONTO = "stale";
  FillReversalRecNewPag(header, note, totals, true, false, false);
  EXPECT_EQ(header.ANTICIPO, Currency());
  EXPECT_EQ(header.KEYCONTO, "");
  EXPECT_EQ(header.TOTSTORNI, C(300));
  // The last argument alone gives kind 7 here, as the account is still the supplier's. Further
  // down the argument is false and the customer's account gives 7 by itself.
  FillReversalRecNewPag(header, note, totals, true, false, true);
  EXPECT_EQ(header.TIPOOPE, 7) << "a takings reversal is a customer's";
  note.KEYCONTO = "C-00012";
  FillReversalRecNewPag(header, note, totals, true, false, false);
  EXPECT_EQ(header.TIPOOPE, 7);
}

TEST_F(SettlementTest, InstalmentsAReversalRefuses) {
  Item(100, "F-00001", {300, 200, 100, 50});
  Exec("UPDATE NEWSCAD SET OKSTP = -1 WHERE NRRATA = 2");
  Exec("UPDATE NEWSCAD SET OKRAG = -1 WHERE NRRATA = 3");
  Exec("UPDATE NEWSCAD SET SALDORATA = 0 WHERE NRRATA = 4");
  // Holds instalment 1 already, which is what makes the first case a duplicate.
  SettledInstalments rows = {Picked(100, 1)};
  // Each case meets one obstacle, except the last: instalment 2 is also already processed, but
  // with nothing left to reverse the message about the residual wins, so that check has to come
  // before the one on the instalment's state.
  struct Case {
    int nrrata;
    double residual;
    const char* refusal;
  } cases[] = {
      {1, 100, "Scadenza già selezionata"},
      {2, 100, "La scadenza scelta risulta già lavorata"},
      {3, 100, "La scadenza scelta è stata raggruppata in un'altra scadenza"},
      {4, 100, "La scadenza scelta risulta già pagata"},
      {2, 0, "Residuo  da stornare<=0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReversalPickRefusal(rows, C(c.residual), Picked(100, c.nrrata)), QString::fromUtf8(c.refusal))
        << c.nrrata;
}

TEST_F(SettlementTest, ReversalConfirmation) {
  ReversalTotals over;
  // A negative residual means the rows reverse more than the note's total. It is refused on
  // confirmation as well as while showing.
  over.RESIDUO = C(-1);
  const ReversalCheck refused = CheckReversal(over, true, false);
  EXPECT_EQ(refused.refusal.Message(), "Errore ripartizione totale  da stornare");
  EXPECT_EQ(refused.refusal.kind(), FailureKind::Refused);
  EXPECT_FALSE(CheckReversal(over, false, true).valid());
  ReversalTotals none;
  // The whole 500 is left because nothing was picked. That brings a notice and the question about
  // the advance, not the refusal given to an excess.
  none.RESIDUO = C(500);
  const ReversalCheck c = CheckReversal(none, true, false);
  EXPECT_EQ(c.notice, "Non è stata scelta nessuna scadenza da stornare");
  EXPECT_TRUE(c.askAdvance);
  EXPECT_FALSE(CheckReversal(none, false, false).valid()) << "neither showing nor confirmed";
  EXPECT_FALSE(CheckReversal(none, false, true).askAdvance) << "only asked while showing";
}

TEST_F(SettlementTest, ACollectionSpreadsOverTwoInstalmentsAndDeletesBack) {
  Item(200, "C-00012", {600, 600});
  const PaymentKindSetup& kind = PaymentKind(1);
  SettledInstalments rows;
  for (int n : {1, 2}) {
    // Worked out inside the loop so that the second pick sees what the first has used: 1000
    // proposes 600, then the remaining 400 is proposed on an instalment of 600.
    const PaymentTotals before = ComputePaymentTotals(kind, rows, C(1000));
    ASSERT_EQ(PaymentAddRefusal(kind, before), "");
    SettledInstalment picked = Picked(200, n);
    ASSERT_EQ(PaymentPickRefusal(Company(), kind, rows, picked), "");
    picked.amount = ProposedPayment(kind, picked, before.RESIDUO);
    rows.push_back(picked);
  }
  EXPECT_EQ(rows[0].amount, C(600));
  EXPECT_EQ(rows[1].amount, C(400));
  const PaymentTotals totals = ComputePaymentTotals(kind, rows, C(1000));
  EXPECT_EQ(totals.RESIDUO, Currency());
  EXPECT_EQ(PaymentAddRefusal(kind, totals), "Residuo da pagare <=0");
  // The stored instalment is still unpaid at this point, so the refusal comes from the rows
  // already chosen. After the write, the same instalment is refused with no rows at all, from what
  // is stored.
  EXPECT_EQ(PaymentPickRefusal(Company(), kind, rows, Picked(200, 1)), "Scadenza già selezionata");
  EXPECT_TRUE(CheckPaymentOperation(kind, totals, true, false, true).valid());

  PaymentOperation op;
  op.TIPOOPE = 1;
  op.KEYCONTO = "C-00012";
  op.CONTOPAG = "01-01-01";
  op.DATPAG = QDate(2011, 4, 10);
  op.TOTDOC = C(1000);
  TRecNewPag header;
  FillPaymentRecNewPag(header, op, totals.RESIDUO);
  EXPECT_EQ(header.TOTINC, C(1000));
  DocumentEdit paying(Company(), 901, BookContent::None);
  ASSERT_TRUE(WritePaymentOperation(Company(), paying, op, rows));
  EXPECT_EQ(Value("SELECT printf('%.2f', TOTINC) || ' ' || printf('%.2f', ANTICIPO) FROM NEWPAG WHERE IDDOC = 901")
                .toString(),
            "1000.00 0.00");
  EXPECT_EQ(Instalment(200, 1), "600.00 0.00 0.00");
  // Partly paid: 600 - 400 leaves 200, which is also all that the item still owes out of 1200.
  EXPECT_EQ(Instalment(200, 2), "400.00 0.00 200.00");
  EXPECT_EQ(ItemTotals(200), "1000.00 0.00 200.00");
  EXPECT_EQ(PaymentPickRefusal(Company(), kind, {}, Picked(200, 1)),
            "La scadenza scelta risulta già pagata o presentata all'incasso");

  SettledInstalments loaded;
  PaymentOperation readOp;
  TRecNewPag read;
  ASSERT_TRUE(LoadPaymentOperation(Company(), 901, &readOp, &loaded, read));
  ASSERT_EQ(loaded.size(), 2u);
  // The stored residual of 200 plus this operation's own 400 gives back 600.
  EXPECT_EQ(loaded[1].SALDORATA, C(600)) << "the residual before this operation";
  EXPECT_EQ(loaded[1].amount, C(400));
  EXPECT_EQ(readOp.TOTDOC, C(1000));
  EXPECT_EQ(readOp.CONTOPAG, "01-01-01");

  ASSERT_TRUE(DeletePaymentOperation(Company(), paying));
  EXPECT_EQ(Instalment(200, 1), "0.00 0.00 600.00");
  EXPECT_EQ(Instalment(200, 2), "0.00 0.00 600.00");
  EXPECT_EQ(ItemTotals(200), "0.00 0.00 1200.00");
}

TEST_F(SettlementTest, WhatACollectionLeavesGoesToAdvancesUntilDeleted) {
  Item(200, "C-00012", {600});
  const PaymentKindSetup& kind = PaymentKind(1);
  SettledInstalment picked = Picked(200, 1);
  // 600 is proposed out of the 1000 collected, since a proposal stops at the instalment's
  // residual; the other 400 has no instalment to go to.
  picked.amount = ProposedPayment(kind, picked, C(1000));
  const PaymentTotals totals = ComputePaymentTotals(kind, {picked}, C(1000));
  EXPECT_EQ(totals.RESIDUO, C(400));
  const PaymentCheck check = CheckPaymentOperation(kind, totals, true, false, true);
  EXPECT_TRUE(check.askAdvance);
  PaymentOperation op;
  op.TIPOOPE = 1;
  op.KEYCONTO = "C-00012";
  op.DATPAG = QDate(2011, 4, 10);
  op.TOTDOC = C(1000);
  DocumentEdit paying(Company(), 902, BookContent::None);
  // No advance is passed in: the writer gets 400 from TOTDOC less the row and adds it to the
  // customer's ANTICIPI, and the deletion takes it off again.
  ASSERT_TRUE(WritePaymentOperation(Company(), paying, op, {picked}));
  EXPECT_EQ(Value("SELECT printf('%.2f', ANTICIPO) FROM NEWPAG WHERE IDDOC = 902").toString(), "400.00")
      << "the residual the writer computed goes to advances";
  EXPECT_DOUBLE_EQ(Advance("CLIENTI", "00012"), 400.0);
  ASSERT_TRUE(DeletePaymentOperation(Company(), paying));
  EXPECT_DOUBLE_EQ(Advance("CLIENTI", "00012"), 0.0);
}

TEST_F(SettlementTest, TotalsAndChecksByKind) {
  SettledInstalment customer, supplier;
  customer.KEYCONTO = "C-00012";
  customer.amount = C(500);
  supplier.KEYCONTO = "F-00001";
  supplier.amount = C(500);
  const PaymentKindSetup& compensation = PaymentKind(3);
  // A compensation sets a customer's rows against a supplier's. 500 on each side balances, so no
  // money moves and the total is zero.
  PaymentTotals t = ComputePaymentTotals(compensation, {customer, supplier}, C(0));
  EXPECT_EQ(t.TOTDOC, Currency());
  EXPECT_TRUE(CheckPaymentOperation(compensation, t, true, false, true).valid());
  // 50 less on the supplier's side is enough to have the operation refused.
  supplier.amount = C(450);
  t = ComputePaymentTotals(compensation, {customer, supplier}, C(0));
  const PaymentCheck unequal = CheckPaymentOperation(compensation, t, true, false, true);
  EXPECT_FALSE(unequal.valid());
  EXPECT_EQ(unequal.refusal.Message(), "Gli importi compesati devono essere uguali.");
  EXPECT_EQ(unequal.refusal.kind(), FailureKind::Refused);

  // Bills: the total is the rows' sum, allowances inside it.
  SettledInstalment bill = customer;
  bill.allowance = C(1.5);
  // The 999 passed in is ignored for this kind: the total is 500 + 1.50 from the row, so the
  // residual is zero by construction.
  t = ComputePaymentTotals(PaymentKind(9), {bill}, C(999));
  EXPECT_EQ(t.TOTDOC, C(501.5));
  EXPECT_EQ(t.TOTDAPAGARE, C(501.5));
  EXPECT_EQ(t.RESIDUO, Currency());
  EXPECT_EQ(CheckPaymentOperation(PaymentKind(9), ComputePaymentTotals(PaymentKind(9), {}, C(0)), true, false, true)
                .refusal.Message(),
            "Non è stata scelta nessuna scadenza da incassare/pagare");
  // Kind 1 starts from a typed total, so a missing total is reported before the lack of rows; kind
  // 9 above, whose total comes from the rows, complains of the rows instead.
  EXPECT_EQ(CheckPaymentOperation(PaymentKind(1), ComputePaymentTotals(PaymentKind(1), {}, C(0)), true, false, true)
                .refusal.Message(),
            "Indicare l'importo totale incasso/pagamento");
  const PaymentCheck nothingPicked =
      CheckPaymentOperation(PaymentKind(5), ComputePaymentTotals(PaymentKind(5), {}, C(100)), true, false, true);
  EXPECT_EQ(nothingPicked.notice, "Non è stata scelta nessuna scadenza da pagare");
  EXPECT_TRUE(nothingPicked.askAdvance);

  // Which header totals a TOTDOC of 100 reaches for each kind. Kind 3 fills both takings and
  // payments, and kinds 14 and 15 enter theirs with the sign reversed and are the ones flagged
  // OKNOTACRED.
  struct Totals {
    int kind;
    double inc, pag, unpaid, reversed;
  } byKind[] = {{1, 100, 0, 0, 0},  {2, 0, 100, 0, 0},  {3, 100, 100, 0, 0}, {4, 0, 0, 100, 0},
                {8, 0, 0, 0, 100},  {14, -100, 0, 0, 0}, {15, 0, -100, 0, 0}, {18, 100, 0, 0, 0}};
  for (const Totals& k : byKind) {
    PaymentOperation op;
    op.TIPOOPE = k.kind;
    op.TOTDOC = C(100);
    TRecNewPag r;
    FillPaymentRecNewPag(r, op, Currency());
    EXPECT_EQ(r.TOTINC, C(k.inc)) << k.kind;
    EXPECT_EQ(r.TOTPAG, C(k.pag)) << k.kind;
    EXPECT_EQ(r.TOTINSOLUTO, C(k.unpaid)) << k.kind;
    EXPECT_EQ(r.TOTSTORNI, C(k.reversed)) << k.kind;
    EXPECT_EQ(r.OKNOTACRED, k.kind == 14 || k.kind == 15) << k.kind;
  }
}

TEST_F(SettlementTest, ListConditionsByKind) {
  // The account stays as the %1 placeholder and is not written into the text.
  EXPECT_EQ(InstalmentListCondition(PaymentKind(1), "C-00012"),
            "NEWSCAD.KEYCONTO=%1 AND NEWSCAD.CLASSE = 0 AND NEWSCAD.TIPOPART = \"C\"");
  EXPECT_EQ(InstalmentListCondition(PaymentKind(14), "F-00001"),
            "NEWSCAD.KEYCONTO=%1 AND ( NEWSCAD.CLASSE = 0 OR NEWSCAD.CLASSE = 3 ) AND NEWSCAD.TIPOPART = \"F\" AND "
            "NEWSCAD.OKNOTACRED = -1");
  // With no account given the KEYCONTO condition is dropped, so the list runs over all customers.
  EXPECT_EQ(InstalmentListCondition(PaymentKind(9), ""), "NEWSCAD.CLASSE = 1 AND NEWSCAD.TIPOPART = \"C\"");
  // No TIPOPART here, unlike the other kinds, since a compensation needs both customers' and
  // suppliers' instalments.
  EXPECT_EQ(InstalmentListCondition(PaymentKind(3), "C-00012"), "NEWSCAD.KEYCONTO=%1 AND NEWSCAD.CLASSE = 0");
  EXPECT_EQ(InstalmentListTitle('F', "VERDI SPA"), "Fornitore: VERDI SPA (lista scadenze)");
}

// A list that would come out empty says why before it opens: the
// customer's instalments still to settle are all bank receipts (class 1),
// which a cash collection (class 0) does not take, and those settled are
// not counted among them; a customer whose instalments are all settled,
// and an account without instalments, say so; a list with rows opens.
TEST_F(SettlementTest, AnEmptyInstalmentListSaysWhy) {
  Item(300, "C-00012", {100, 50}, 2);
  Item(301, "C-00012", {70}, 2);
  Item(302, "C-00013", {40, 40}, 2);
  // Settles items 301 and 302 whole. C-00012 is left with the two open instalments of item 300,
  // hence "2" in the message and not 3, while C-00013 has none open.
  Exec("UPDATE NEWSCAD SET PAGAMENTI = TOTRATA, SALDORATA = 0 WHERE IDDOC IN (301, 302)");
  // Guards the premise: if payment type 2 stopped giving class 1, the cases below would fail for a
  // reason hard to see.
  ASSERT_EQ(Picked(300, 1).CLASSE, 1);
  const struct Case {
    int kind;
    QString account, reason;
  } cases[] = {
      {1, "C-00012",
       "Nessuna scadenza da elencare: le 2 scadenze da saldare sono di un tipo di pagamento diverso da quello "
       "dell'operazione"},
      {1, "C-00013", "Nessuna scadenza da elencare: le 2 scadenze presenti risultano già saldate"},
      {9, "C-00012", ""},
      {1, "C-00099", "Nessuna scadenza presente per il conto indicato"},
      {9, "", ""},
  };
  for (const Case& c : cases) {
    // Preset to a value no case expects, so a function that returned success without touching the
    // reason would fail the cases that want it empty.
    QString reason = "?";
    ASSERT_TRUE(EmptyInstalmentListReason(Company(), PaymentKind(c.kind), c.account, &reason));
    EXPECT_EQ(reason, c.reason) << c.kind << " " << c.account.toStdString();
  }
}

TEST_F(SettlementTest, ACustomerBillOfTheInvoicingNotYetInThePortfolioIsRefused) {
  Item(300, "C-00012", {100}, 2);  // bank receipt: class 1
  SettledInstalment picked = Picked(300, 1);
  ASSERT_EQ(picked.CLASSE, 1);
  EXPECT_EQ(PaymentPickRefusal(Company(), PaymentKind(9), {}, picked), "") << "not an invoicing document";
  Exec("INSERT INTO DOCFATT (IDDOC, TIPODOC) VALUES (300, 1)");
  EXPECT_EQ(PaymentPickRefusal(Company(), PaymentKind(9), {}, picked),
            "Effetto emesso da fatturazione ancora da generare in portafoglio");
  // Changed only on the row in memory, which shows that the check goes by the row it is given and
  // does not read the flag again.
  picked.OKSTP = true;
  EXPECT_EQ(PaymentPickRefusal(Company(), PaymentKind(9), {}, picked), "") << "printed: in the portfolio";
  // Put back first, because a printed bill is accepted and would hide the failure that the dropped
  // table is meant to cause.
  picked.OKSTP = false;
  Exec("DROP TABLE DOCFATT");
  EXPECT_NE(PaymentPickRefusal(Company(), PaymentKind(9), {}, picked), "") << "a check that cannot run refuses";
}

TEST_F(SettlementTest, ABillsListGivesTheRowsOfItsPrintedBills) {
  Item(400, "C-00012", {100, 200, 300}, 2);
  Exec("UPDATE NEWSCAD SET OKSTP = -1 WHERE NRRATA IN (1, 2)");
  Exec("INSERT INTO EFFDIST (COD, DES, OKCONT, STATDIST, TIPOEFF, TIPOPRES) VALUES ('D1', 'DISTINTA', 0, 1, 1, 2)");
  // Bills 1 and 2 are the ones expected. Bill 3 is on the unprinted instalment, bill 4 repeats
  // bill 2 except for MASTER 'R', and bill 5 points to no document.
  Exec("INSERT INTO EFFETTI (ID, CODDIST, IDDOC, NRRATA, DATSCAD, MASTER) VALUES "
       "(1, 'D1', 400, 2, '2011-05-10', ''), (2, 'D1', 400, 1, '2011-04-10', ''), "
       "(3, 'D1', 400, 3, '2011-06-10', ''), (4, 'D1', 400, 1, '2011-04-10', 'R'), (5, 'D1', 0, 1, NULL, '')");
  bool any = false;
  ASSERT_TRUE(AnyPresentedBillsList(Company(), &any));
  EXPECT_TRUE(any);
  BillsList list;
  ASSERT_TRUE(ReadBillsList(Company(), "D1", &list));
  EXPECT_EQ(BillsListWarning(list), "Distinta non ancora presentata in banca");
  EXPECT_EQ(BillsListReference(list.TIPOPRES), "ESCO");
  std::vector<BillRow> rows;
  bool had = false;
  ASSERT_TRUE(ReadBillsListRows(Company(), "D1", &rows, &had));
  EXPECT_TRUE(had);
  ASSERT_EQ(rows.size(), 2u) << "the unprinted third instalment stays out";
  // Bill 2 comes first although its ID is higher: the rows follow the instalments' order, 10 April
  // before 10 May, not the order in which the bills were numbered.
  EXPECT_EQ(rows[0].IDEFF, 2);
  EXPECT_EQ(rows[0].row.amount, C(100));
  EXPECT_EQ(rows[1].IDEFF, 1);
  EXPECT_FALSE(ReadBillsList(Company(), "XX", &list));
}

TEST(PaymentProposal, NeverMoreThanTheInstalmentOnEitherSign) {
  // This test does not use the fixture, as a proposal needs no database, so it brings its own C.
  auto C = [](double v) { return Currency::FromDouble(v); };
  SettledInstalment note;
  note.SALDORATA = C(-300);
  // Credit notes carry negative amounts, where a plain minimum would pick -500. The limit goes by
  // size, so -300 is proposed, and -100 when only that much is left.
  EXPECT_EQ(ProposedPayment(PaymentKind(14), note, C(-500)), C(-300));
  EXPECT_EQ(ProposedPayment(PaymentKind(14), note, C(-100)), C(-100));
  SettledInstalment invoice;
  invoice.SALDORATA = C(300);
  EXPECT_EQ(ProposedPayment(PaymentKind(1), invoice, C(100)), C(100));
  EXPECT_EQ(ProposedPayment(PaymentKind(1), invoice, C(500)), C(300));
  EXPECT_EQ(ProposedPayment(PaymentKind(9), invoice, C(100)), C(300)) << "a computed total takes the whole residual";
}

}  // namespace
}  // namespace crv::test
