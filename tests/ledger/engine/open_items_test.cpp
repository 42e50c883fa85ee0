// Open items, their instalments and the payment lines that settle them:
// the running totals follow every line written and deleted, the advances
// of customers and suppliers move with items and payments.
#include <gtest/gtest.h>

#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "data/prepared_statements.h"
#include "vat_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// The helpers build items and payments through the writers and read the running totals back with
// SQL, so the tests judge what was stored and not what the records hold in memory.
class OpenItemsTest : public VatPostingTest {
 protected:
  // An item of 1000 on the customer in three instalments of the given
  // payment types (due the 10th of months 2, 3, 4).
  qint64 Item(qint64 iddoc, const QString& key = "C-00012", std::initializer_list<int> types = {0, 9, 7},
              Currency advance = Currency()) {
    TRecNewPart item;
    item.KEYCONTO = key;
    item.TIPOPART = OpenItemKind(key);
    item.TOTFATT = C(1000);
    item.TOTPART = C(1000);
    item.ANTICIPO = advance;
    item.NRRATE = qint64(types.size());
    // The item's row is written before its instalments, because they carry their amounts onto it.
    // The checks are EXPECT, as gtest's ASSERT cannot stand in a function that returns a value.
    NestedTransaction tx(Db());
    EXPECT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
    TInstalments instalments;
    int n = 0;
    Currency left = C(1000) - advance;
    for (int type : types) {
      TInstalment i;
      i.NRRATA = ++n;
      i.TIPORATA = type;
      i.DATSCAD = QDate(2011, 1 + n, 10);
      // Instalments are 300 each and the last takes what is left: three types give 300, 300 and
      // 400, a single one with an advance of 100 gives 900, five end with -200. The sum stays 1000
      // less the advance.
      i.TOTRATA = n == int(types.size()) ? left : C(300);
      left -= i.TOTRATA;
      instalments.push_back(i);
    }
    EXPECT_TRUE(test::WithEdit(Company(), iddoc,
                               [&](DocumentEdit& edit) { return WriteNewscadRows(edit, key, instalments, false); }));
    EXPECT_TRUE(tx.Commit());
    return iddoc;
  }
  static TPaymentLine Pay(qint64 item, int instalment, double paid, int row = 1) {
    TPaymentLine l;
    l.NRRIG = row;
    l.IDDOCPART = item;
    l.NRRATA = instalment;
    l.KEYCONTO = "C-00012";
    // 20 February lies after the first due date, 10 February, and before the second, 10 March, so
    // a value date taken from the payment can be told from one taken from the instalment.
    l.DATPAG = QDate(2011, 2, 20);
    l.PAGAMENTI = C(paid);
    return l;
  }
  Outcome SavePayment(qint64 iddoc, const TPaymentLines& lines, Currency advance = Currency(),
                      const QString& key = "C-00012") {
    // The lines go in before the header, within one transaction. If either is refused, its outcome
    // is returned and Commit is not reached.
    NestedTransaction tx(Db());
    DocumentEdit paying(Company(), iddoc, BookContent::None);
    if (Outcome r = WriteNewpagrigRows(Company(), paying, lines, false); !r) return r;
    TRecNewPag header;
    header.TIPOOPE = 1;
    header.KEYCONTO = key;
    header.DATPAG = QDate(2011, 2, 20);
    header.ANTICIPO = advance;
    if (Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteNewPag(edit, header); });
        !r)
      return r;
    return tx.Commit();
  }
  // Same order as SavePayment, lines first and header second. The header has to exist, since
  // DeleteNewPag fails for a document that has none.
  Outcome DeletePayment(qint64 iddoc) {
    NestedTransaction tx(Db());
    DocumentEdit paying(Company(), iddoc, BookContent::None);
    if (Outcome r = DeleteNewpagrigRows(Company(), paying); !r) return r;
    if (Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteNewPag(edit); }); !r)
      return r;
    return tx.Commit();
  }
  // "TOTPAGAMENTI SALDO" of the item, "PAGAMENTI SALDORATA" of an instalment.
  QString ItemTotals(qint64 iddoc) {
    // The four figures are payments, reversals, allowances and the residual, in this order. Fixing
    // them at two decimals keeps floating-point noise out of the text comparison.
    return Value("SELECT printf('%.2f %.2f %.2f %.2f', TOTPAGAMENTI, TOTSTORNI, TOTABBUONI, SALDO) FROM NEWPART "
                 "WHERE IDDOC = ?",
                 {iddoc})
        .toString();
  }
  QString InstalmentTotals(qint64 iddoc, int n) {
    return Value("SELECT printf('%.2f %.2f %.2f %.2f', PAGAMENTI, STORNI, ABBUONI, SALDORATA) FROM NEWSCAD "
                 "WHERE IDDOC = ? AND NRRATA = ?",
                 {iddoc, n})
        .toString();
  }
  double Advance(const QString& table, const QString& code) {
    // The table name is joined into the text because SQLite binds values, not names. The code is
    // given without the "C-" or "F-" of the account key.
    return Value("SELECT ANTICIPI FROM " + table + " WHERE COD = ?", {code}).toDouble();
  }
};

TEST_F(OpenItemsTest, Residuals) {
  TRecNewPart item;
  item.TOTPART = C(1000);
  item.ACCONTO = C(100);
  item.ANTICIPO = C(50);
  item.AUTORIP = C(25);
  item.ABBUONO = C(5);
  item.TOTPAGAMENTI = C(300);
  item.TOTSTORNI = C(200);
  item.TOTABBUONI = C(0.5);
  item.TOTINSOLUTI = C(120.25);
  // 1000 less 100, 50, 25, 5, 300, 200 and 0.50 is 319.50. The 120.25 of TOTINSOLUTI is added
  // back, which makes 439.75.
  EXPECT_EQ(OpenItemResidual(item), C(439.75));
  TInstalment i;
  i.TOTRATA = C(300);
  i.PAGAMENTI = C(100.1);
  i.STORNI = C(50);
  i.ABBUONI = C(0.0001);
  i.INSOLUTI = C(20);
  // 300 - 100.10 - 50 - 0.0001 + 20 = 169.8999: amounts keep four decimals, so even an allowance
  // of 0.0001 shows in the residual.
  EXPECT_EQ(InstalmentResidual(i), C(169.8999));
}

TEST_F(OpenItemsTest, APaymentLineMovesItsInstalmentAndItemBothWays) {
  const qint64 item = Item(1001);
  EXPECT_EQ(ItemTotals(item), "0.00 0.00 0.00 1000.00");
  EXPECT_EQ(InstalmentTotals(item, 2), "0.00 0.00 0.00 300.00");
  TPaymentLine line = Pay(item, 2, 300);
  ASSERT_TRUE(SavePayment(2001, {line}));
  EXPECT_EQ(ItemTotals(item), "300.00 0.00 0.00 700.00");
  EXPECT_EQ(InstalmentTotals(item, 2), "300.00 0.00 0.00 0.00");
  EXPECT_EQ(InstalmentTotals(item, 1), "0.00 0.00 0.00 300.00");
  // Reversals and allowances move their own columns.
  TPaymentLine other = Pay(item, 3, 0, 1);
  other.STORNI = C(40);
  other.ABBUONI = C(0.5);
  ASSERT_TRUE(SavePayment(2002, {other}));
  // On the item the second payment adds to the first: 1000 - 300 - 40 - 0.50 = 659.50. Instalment
  // 3 loses just its own 40.50 from 400.
  EXPECT_EQ(ItemTotals(item), "300.00 40.00 0.50 659.50");
  EXPECT_EQ(InstalmentTotals(item, 3), "0.00 40.00 0.50 359.50");
  // A deletion must take off what the payment's own lines had added. After both, the item is back
  // at 1000 and the instalments at 300 and 400.
  ASSERT_TRUE(DeletePayment(2001));
  ASSERT_TRUE(DeletePayment(2002));
  EXPECT_EQ(ItemTotals(item), "0.00 0.00 0.00 1000.00");
  EXPECT_EQ(InstalmentTotals(item, 2), "0.00 0.00 0.00 300.00");
  EXPECT_EQ(InstalmentTotals(item, 3), "0.00 0.00 0.00 400.00");
  EXPECT_EQ(Count("NEWPAGRIG"), 0);
  EXPECT_EQ(Count("NEWPAG"), 0);
}

TEST_F(OpenItemsTest, ValueDateFromTheInstalmentKind) {
  // Payment types: 0 cash, 2 bank receipt (class 1), 9 RID (2), 7 cash on
  // delivery (3), 13 MAV (4).
  const qint64 item = Item(1001, "C-00012", {0, 2, 9, 7, 13});
  // Cash, cash on delivery and instalment 9, which does not exist, give the payment date, 20
  // February. Bank receipt, RID and MAV give the instalment's due date, for example 10 April for
  // the RID in third place.
  struct Case {
    int instalment;
    QDate expected;
  } cases[] = {{1, QDate(2011, 2, 20)}, {2, QDate(2011, 3, 10)}, {3, QDate(2011, 4, 10)},
               {4, QDate(2011, 2, 20)}, {5, QDate(2011, 6, 10)}, {9, QDate(2011, 2, 20)}};
  TPaymentLines lines;
  int row = 0;
  // The rows are numbered 1 to 6 in the order of cases, because the lines loaded back are matched
  // with the cases by position.
  for (const Case& c : cases) lines.push_back(Pay(item, c.instalment, 10, ++row));
  ASSERT_TRUE(SavePayment(2001, lines));
  TPaymentLines back;
  ASSERT_TRUE(LoadNewpagrigLines(Company(), 2001, back));
  ASSERT_EQ(back.size(), std::size(cases));
  for (size_t k = 0; k < back.size(); ++k) EXPECT_EQ(back[k].DATVAL, cases[k].expected) << cases[k].instalment;
  // The line on a missing instalment changed no total: five lines of 10.
  EXPECT_EQ(ItemTotals(item), "50.00 0.00 0.00 950.00");
  // Pay() does not set INSOLUTI, and the unset amount is stored as NULL, also on the line whose
  // instalment is missing.
  EXPECT_EQ(Count("NEWPAGRIG", "INSOLUTI IS NULL"), 6);
}

TEST_F(OpenItemsTest, DatesAreStoredAsTheirTextAndMissingOnesAsNull) {
  // Instalment 1 is cash and due on 10 February, 2 a bank receipt (its
  // value date is its due date) with no due date.
  TRecNewPart item;
  item.KEYCONTO = "C-00012";
  item.TIPOPART = "C";
  item.TOTFATT = item.TOTPART = C(600);
  item.NRRATE = 2;
  TInstalment cash, bank;
  cash.NRRATA = 1;
  cash.DATSCAD = QDate(2011, 2, 10);
  cash.TOTRATA = C(300);
  bank.NRRATA = 2;
  bank.TIPORATA = 2;
  bank.TOTRATA = C(300);
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(test::WithEdit(Company(), 1001, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
    ASSERT_TRUE(test::WithEdit(Company(), 1001, [&](DocumentEdit& edit) {
      return WriteNewscadRows(edit, "C-00012", {cash, bank}, false);
    }));
    ASSERT_TRUE(tx.Commit());
  }
  TPaymentLine undated = Pay(1001, 1, 10, 3);
  undated.DATPAG = QDate();
  ASSERT_TRUE(SavePayment(2001, {Pay(1001, 1, 10, 1), Pay(1001, 2, 10, 2), undated}));
  // quote() tells NULL from an empty text, which would come out as two apostrophes. In payment row
  // 2 the bank receipt has no due date, and DATVAL stays NULL instead of falling back to the
  // payment date. Row 3 is cash without a payment date, so both dates are NULL.
  struct Case {
    const char* sql;
    int row;
    const char* stored;
  } cases[] = {
      {"SELECT quote(DATSCAD) FROM NEWSCAD WHERE IDDOC = 1001 AND NRRATA = ?", 1, "'2011-02-10'"},
      {"SELECT quote(DATSCAD) FROM NEWSCAD WHERE IDDOC = 1001 AND NRRATA = ?", 2, "NULL"},
      {"SELECT quote(DATPAG) || ' ' || quote(DATVAL) FROM NEWPAGRIG WHERE IDDOC = 2001 AND NRRIG = ?", 1,
       "'2011-02-20' '2011-02-20'"},
      {"SELECT quote(DATPAG) || ' ' || quote(DATVAL) FROM NEWPAGRIG WHERE IDDOC = 2001 AND NRRIG = ?", 2,
       "'2011-02-20' NULL"},
      {"SELECT quote(DATPAG) || ' ' || quote(DATVAL) FROM NEWPAGRIG WHERE IDDOC = 2001 AND NRRIG = ?", 3,
       "NULL NULL"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.sql, {c.row}).toString(), c.stored) << c.sql << " " << c.row;
}

TEST_F(OpenItemsTest, InstalmentsCarryTheirAmountsOntoTheItem) {
  const qint64 item = Item(1001);
  // This instalment arrives with its 100 already paid. Writing it must raise the item's
  // TOTPAGAMENTI to 100 and lower SALDO to 900 with no payment line involved.
  TInstalment paid;
  paid.NRRATA = 4;
  paid.TOTRATA = C(100);
  paid.PAGAMENTI = C(100);
  paid.TIPORATA = 13;
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(test::WithEdit(Company(), item,
                               [&](DocumentEdit& edit) { return WriteNewscadRows(edit, "C-00012", {paid}, true); }));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(ItemTotals(item), "100.00 0.00 0.00 900.00");
  // The writer derives these columns: CLASSE 4 from payment type 13, TIPOPART C, and OKNOTACRED -1
  // from the true passed as last argument. The text reads as 4, C, -1, C-00012.
  EXPECT_EQ(Value("SELECT CLASSE || TIPOPART || OKNOTACRED || KEYCONTO FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = 4",
                  {item})
                .toString(),
            "4C-1C-00012");
  EXPECT_EQ(InstalmentTotals(item, 4), "100.00 0.00 0.00 0.00");
  ASSERT_TRUE(test::WithEdit(Company(), item, [&](DocumentEdit& edit) { return DeleteNewscadRows(edit); }));
  EXPECT_EQ(ItemTotals(item), "0.00 0.00 0.00 1000.00");
  EXPECT_EQ(Count("NEWSCAD"), 0);
  ASSERT_TRUE(test::WithEdit(Company(), item, [&](DocumentEdit& edit) { return DeleteNewPart(edit); }));
  EXPECT_EQ(Count("NEWPART"), 0);
  // Deleting an item that is already gone, or document 0, succeeds. DeleteNewPag differs: it fails
  // for a numbered payment that does not exist.
  EXPECT_TRUE(test::WithEdit(Company(), item, [&](DocumentEdit& edit) { return DeleteNewPart(edit); }));
  EXPECT_TRUE(test::WithEdit(Company(), 0, [&](DocumentEdit& edit) { return DeleteNewPart(edit); }));
}

TEST_F(OpenItemsTest, AdvancesMoveWithItemsAndPayments) {
  // An advance of 150 collected from customer 00012.
  ASSERT_TRUE(SavePayment(2001, {}, C(150)));
  EXPECT_EQ(Advance("CLIENTI", "00012"), 150);
  // An item that uses 100 of it.
  Item(1001, "C-00012", {0}, C(100));
  // A payment's advance raises ANTICIPI and an item's lowers it: 150 - 100 = 50. The item's
  // residual drops by the same 100, to 900.
  EXPECT_EQ(Advance("CLIENTI", "00012"), 50);
  EXPECT_EQ(ItemTotals(1001), "0.00 0.00 0.00 900.00");
  // The item moves to customer 00099: 00012 gets its advance back first.
  TRecNewPart item;
  ASSERT_TRUE(LoadNewPart(Company(), 1001, item));
  item.KEYCONTO = "C-00099";
  item.ANTICIPO = C(30);
  // The rewrite first undoes what the stored row had done: 00012 goes from 50 back to 150. Then
  // 00099 is charged 30 and goes from 0 to -30, as a balance below zero is accepted.
  ASSERT_TRUE(test::WithEdit(Company(), 1001, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
  EXPECT_EQ(Advance("CLIENTI", "00012"), 150);
  EXPECT_EQ(Advance("CLIENTI", "00099"), -30);
  // The payment rewritten on a supplier: the customer's advance goes away.
  TRecNewPag payment;
  ASSERT_TRUE(LoadNewPag(Company(), 2001, payment));
  payment.KEYCONTO = "F-00001";
  payment.ANTICIPO = C(20);
  // Rewriting a payment works the same way: the 150 is taken off customer 00012, leaving 0, and
  // the 20 goes to the supplier's row in FORNITO.
  ASSERT_TRUE(test::WithEdit(Company(), 2001, [&](DocumentEdit& edit) { return WriteNewPag(edit, payment); }));
  EXPECT_EQ(Advance("CLIENTI", "00012"), 0);
  EXPECT_EQ(Advance("FORNITO", "00001"), 20);
  EXPECT_EQ(AccountAdvanceBalance(Company(), "F-00001"), C(20));
  EXPECT_EQ(AccountAdvanceBalance(Company(), "C-00099"), C(-30));
  ASSERT_TRUE(test::WithEdit(Company(), 2001, [&](DocumentEdit& edit) { return DeleteNewPag(edit); }));
  EXPECT_EQ(Advance("FORNITO", "00001"), 0);
  ASSERT_TRUE(test::WithEdit(Company(), 1001, [&](DocumentEdit& edit) { return DeleteNewPart(edit); }));
  EXPECT_EQ(Advance("CLIENTI", "00099"), 0);
  // Zero amounts, general accounts and unknown codes move nothing and fail nothing.
  const QStringList before = DumpTable(Db(), "CLIENTI") + DumpTable(Db(), "FORNITO");
  // The arguments are the account key, a sign and the amount. An amount of 0, a sign of 0, a
  // general account and a customer without a row each report success, so the dumps have to show
  // that nothing moved.
  EXPECT_TRUE(AddAccountAdvance(Company(), "C-00012", 1, Currency()));
  EXPECT_TRUE(AddAccountAdvance(Company(), "C-00012", 0, C(10)));
  EXPECT_TRUE(AddAccountAdvance(Company(), "01-01-01", 1, C(10)));
  EXPECT_TRUE(AddAccountAdvance(Company(), "C-77777", 1, C(10)));
  EXPECT_EQ(DumpTable(Db(), "CLIENTI") + DumpTable(Db(), "FORNITO"), before);
  EXPECT_EQ(AccountAdvanceBalance(Company(), "01-01-01"), Currency());
  EXPECT_EQ(AccountAdvanceBalance(Company(), "C-77777"), Currency());
}

TEST_F(OpenItemsTest, RecordsRoundTripWithTheirStamps) {
  TRecNewPart item;
  item.OKMOVIVA = true;
  item.TIPOPART = "F";
  item.KEYCONTO = "F-00002";
  item.CODAG = "AG1";
  item.NRPART = "GRUPPO1";
  item.DATDOC = QDate(2011, 3, 1);
  item.NRDOC = "45";
  item.SERIE = "B";
  item.NRPROT = "17";
  item.CODATT = "00001";
  item.NRSEZ = "A";
  item.TOTFATT = C(1220);
  item.TOTIMP = C(1000);
  item.TOTIVA = C(220);
  item.SPESEBOLLI = C(2);
  item.TOTPART = C(1222);
  item.ACCONTO = C(22);
  item.CODPAG = "RB30";
  item.NRRATE = 2;
  item.BANCA = "01-02-01";
  item.OKNOTACRED = true;
  // WriteNewPart fills in SALDO on the record it is given, and LoadNewPart overwrites the record,
  // so the expected values are kept in a copy.
  const TRecNewPart written = item;
  ASSERT_TRUE(test::WithEdit(Company(), 1001, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
  // TOTPART 1222 less ACCONTO 22. The residual is set on the caller's record by the write itself,
  // before anything is loaded back.
  EXPECT_EQ(item.SALDO, C(1200));
  ASSERT_TRUE(LoadNewPart(Company(), 1001, item));
  EXPECT_EQ(item.KEYCONTO, written.KEYCONTO);
  EXPECT_EQ(item.DATDOC, written.DATDOC);
  EXPECT_EQ(item.NRPROT, "17");
  EXPECT_EQ(item.SPESEBOLLI, C(2));
  EXPECT_EQ(item.SALDO, C(1200));
  EXPECT_EQ(item.NRRATE, 2);
  EXPECT_TRUE(item.OKNOTACRED);
  EXPECT_TRUE(item.OKMOVIVA);
  EXPECT_FALSE(item.OKINSOLUTO);
  EXPECT_EQ(Value("SELECT NEWOP || FLAGTRASF FROM NEWPART WHERE IDDOC = 1001").toString(), "SYS1");
  // Loading a document that is not there is no error: the call succeeds and the record comes back
  // blank, with nothing left of the item loaded before. A caller has to look at IDDOC or KEYCONTO
  // to tell.
  ASSERT_TRUE(LoadNewPart(Company(), 4242, item));
  EXPECT_EQ(item.KEYCONTO, "");
  EXPECT_EQ(item.IDDOC, 0);

  TRecNewPag payment;
  payment.OKGIOCON = true;
  payment.DATPAG = QDate(2011, 4, 2);
  payment.TIPOOPE = 10;
  payment.CONTOPAG = "01-02-01";
  payment.TOTPAG = C(500);
  payment.KEYCONTO = "F-00002";
  payment.CHECKRIF = true;
  payment.OKINSOLUTO = "X";
  payment.RESTO = C(1.5);
  ASSERT_TRUE(test::WithEdit(Company(), 3001, [&](DocumentEdit& edit) { return WriteNewPag(edit, payment); }));
  ASSERT_TRUE(LoadNewPag(Company(), 3001, payment));
  EXPECT_EQ(payment.DATPAG, QDate(2011, 4, 2));
  EXPECT_EQ(payment.TIPOOPE, 10);
  EXPECT_EQ(payment.TOTPAG, C(500));
  EXPECT_EQ(payment.OKINSOLUTO, "X");
  EXPECT_EQ(payment.RESTO, C(1.5));
  EXPECT_TRUE(payment.CHECKRIF);
  EXPECT_FALSE(payment.DATVERS.isValid());
  EXPECT_TRUE(Value("SELECT DATVERS IS NULL FROM NEWPAG WHERE IDDOC = 3001").toBool());
  EXPECT_FALSE(test::WithEdit(Company(), 3002, [&](DocumentEdit& edit) { return DeleteNewPag(edit); }));
  EXPECT_TRUE(test::WithEdit(Company(), 0, [&](DocumentEdit& edit) { return DeleteNewPag(edit); }));
  ASSERT_TRUE(test::WithEdit(Company(), 3001, [&](DocumentEdit& edit) { return DeleteNewPag(edit); }));
  ASSERT_TRUE(LoadNewPag(Company(), 3001, payment));
  EXPECT_EQ(payment.KEYCONTO, "") << "the row is gone";
  // An over-long key is refused, not cut.
  item.KEYCONTO = "C-123456789";
  // The record is blank since the load of document 4242, so the key of 11 characters is what the
  // writer objects to.
  EXPECT_FALSE(test::WithEdit(Company(), 1002, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
}

TEST_F(OpenItemsTest, UntouchedItems) {
  EXPECT_TRUE(IsOpenItemUntouched(Company(), 0));
  // A document that has no item yet counts as untouched, just as document 0 does.
  EXPECT_TRUE(IsOpenItemUntouched(Company(), 1001));
  Item(1001);
  EXPECT_TRUE(IsOpenItemUntouched(Company(), 1001));
  // OKSTP on one of the three instalments is enough to make the whole item touched, even with no
  // payment on it.
  Exec("UPDATE NEWSCAD SET OKSTP = -1 WHERE IDDOC = 1001 AND NRRATA = 2");
  EXPECT_FALSE(IsOpenItemUntouched(Company(), 1001));
  Exec("UPDATE NEWSCAD SET OKSTP = 0");
  ASSERT_TRUE(SavePayment(2001, {Pay(1001, 1, 10)}));
  EXPECT_FALSE(IsOpenItemUntouched(Company(), 1001));
  ASSERT_TRUE(DeletePayment(2001));
  EXPECT_TRUE(IsOpenItemUntouched(Company(), 1001));
  // A check that cannot run answers "touched".
  Exec("ALTER TABLE NEWSCAD RENAME TO NEWSCAD_OLD");
  // The table was renamed under the connection, so its prepared statements are dropped and the
  // check has to be prepared anew, against a name that no longer exists. The same is done after
  // renaming back, so that later calls start from the restored table.
  ForgetPreparedStatements(Db());
  EXPECT_FALSE(IsOpenItemUntouched(Company(), 1001));
  Exec("ALTER TABLE NEWSCAD_OLD RENAME TO NEWSCAD");
  ForgetPreparedStatements(Db());
}

TEST_F(OpenItemsTest, CustomerPaymentOperations) {
  for (int kind = 0; kind <= 19; ++kind)
    EXPECT_EQ(IsCustomerPaymentOperation(kind), kind == 1 || kind == 4 || kind == 5) << kind;
}

TEST_F(OpenItemsTest, AFailingUpkeepFailsItsWriterAndTheRollbackRestoresAll) {
  const qint64 item = Item(1001);
  ASSERT_TRUE(SavePayment(2001, {Pay(item, 1, 100)}));
  // CLIENTI is among the dumps because a payment can also move the customer's advance.
  const auto dump = [&] {
    QStringList all;
    for (const char* t : {"NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG", "CLIENTI"}) all << DumpTable(Db(), t);
    return all;
  };
  const QStringList clean = dump();
  // A payment line has to update its instalment's totals, so refusing updates of NEWSCAD makes
  // that upkeep fail. The failure must come out as the outcome of the payment's writer.
  Exec("CREATE TEMP TRIGGER broken BEFORE UPDATE ON main.NEWSCAD BEGIN SELECT RAISE(ABORT, 'guasto simulato'); END");
  {
    // The outer transaction stands for the caller: SavePayment nests its own inside it, and the
    // caller's rollback clears whatever the writer had stored before it failed.
    NestedTransaction caller(Db());
    const Outcome r = SavePayment(2002, {Pay(item, 2, 50)});
    EXPECT_FALSE(r);
    caller.Rollback();
  }
  EXPECT_EQ(dump(), clean);
  {
    NestedTransaction caller(Db());
    EXPECT_FALSE(DeletePayment(2001));
    caller.Rollback();
  }
  EXPECT_EQ(dump(), clean);
  Exec("DROP TRIGGER temp.broken");
  // Now the item refuses updates. Instalment 1 carries 100 paid, so deleting the instalments has
  // to lower the item's total, and that step fails.
  Exec("CREATE TEMP TRIGGER broken BEFORE UPDATE ON main.NEWPART BEGIN SELECT RAISE(ABORT, 'guasto simulato'); END");
  {
    NestedTransaction caller(Db());
    EXPECT_FALSE(test::WithEdit(Company(), item, [&](DocumentEdit& edit) { return DeleteNewscadRows(edit); }));
    caller.Rollback();
  }
  EXPECT_EQ(dump(), clean);
  Exec("DROP TRIGGER temp.broken");
}

}  // namespace
}  // namespace crv::test

namespace crv::test {
namespace {

// The in-memory sets of the due-date and payment dialogs.
TEST_F(OpenItemsTest, InstalmentAndPaymentLineSetsRoundTrip) {
  TMemDataSet instalments;
  // CLASSE, TIPOPART and SALDORATA are in the set but left empty by the loop below. Loaded back,
  // they hold what the writer derived. Strings need a length, the other types take 0.
  for (const auto& [name, type] : {std::pair{"NRRATA", ftInteger}, std::pair{"DATSCAD", ftDate},
                                   std::pair{"TIPORATA", ftInteger}, std::pair{"TOTRATA", ftFloat},
                                   std::pair{"SALDORATA", ftFloat}, std::pair{"PAGAMENTI", ftFloat},
                                   std::pair{"NOTE", ftString}, std::pair{"CLASSE", ftInteger},
                                   std::pair{"TIPOPART", ftString}, std::pair{"NRIG", ftAutoInc}})
    instalments.FieldDefs().Add(name, type, type == ftString ? 30 : 0);
  instalments.Open();
  for (int n = 1; n <= 2; ++n) {
    instalments.Append();
    instalments.FieldByName("NRRATA")->SetAsInteger(n);
    instalments.FieldByName("DATSCAD")->SetAsDateTime(QDateTime(QDate(2011, 4 + n, 30), QTime()));
    // The first instalment gets type 9, whose class 2 makes the due date the value date. The last
    // check of the test depends on it.
    instalments.FieldByName("TIPORATA")->SetAsInteger(n == 1 ? 9 : 0);
    instalments.FieldByName("TOTRATA")->SetAsCurrency(C(250 * n));
    instalments.FieldByName("NOTE")->SetAsString(QString("RATA %1").arg(n));
    instalments.Post();
  }
  TRecNewPart item;
  item.KEYCONTO = "C-00012";
  item.TOTPART = C(750);
  ASSERT_TRUE(test::WithEdit(Company(), 1001, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
  ASSERT_TRUE(test::WithEdit(
      Company(), 1001, [&](DocumentEdit& edit) { return WriteNewscadRows(edit, "C-00012", instalments, false); }));
  TMemDataSet back;
  back.FieldDefs().Assign(instalments.FieldDefs());
  back.Open();
  ASSERT_TRUE(LoadNewscadLines(Company(), 1001, back));
  ASSERT_EQ(back.RecordCount(), 2);
  back.First();
  EXPECT_EQ(back.FieldByName("DATSCAD")->AsDate(), QDate(2011, 5, 30));
  EXPECT_EQ(back.FieldByName("CLASSE")->AsInteger(), 2);
  EXPECT_EQ(back.FieldByName("TIPOPART")->AsString(), "C");
  EXPECT_EQ(back.FieldByName("SALDORATA")->AsCurrency(), C(250));
  back.Next();
  EXPECT_EQ(back.FieldByName("NOTE")->AsString(), "RATA 2");
  EXPECT_EQ(back.FieldByName("TOTRATA")->AsCurrency(), C(500));

  TMemDataSet lines;
  // The set has no DATVAL, STORNI or ABBUONI field. The writer counts the missing amounts as zero
  // and works out the value date itself, as the checks at the end show.
  for (const auto& [name, type] : {std::pair{"NRRIG", ftInteger}, std::pair{"IDDOCPART", ftInteger},
                                   std::pair{"NRRATA", ftInteger}, std::pair{"KEYCONTO", ftString},
                                   std::pair{"DATPAG", ftDate}, std::pair{"PAGAMENTI", ftFloat}})
    lines.FieldDefs().Add(name, type, type == ftString ? 8 : 0);
  lines.Open();
  lines.Append();
  lines.FieldByName("NRRIG")->SetAsInteger(1);
  lines.FieldByName("IDDOCPART")->SetAsInteger(1001);
  lines.FieldByName("NRRATA")->SetAsInteger(1);
  lines.FieldByName("KEYCONTO")->SetAsString("C-00012");
  lines.FieldByName("DATPAG")->SetAsDateTime(QDateTime(QDate(2011, 5, 2), QTime()));
  lines.FieldByName("PAGAMENTI")->SetAsCurrency(C(100));
  lines.Post();
  DocumentEdit paying(Company(), 2001, BookContent::None);
  ASSERT_TRUE(WriteNewpagrigRows(Company(), paying, lines, false));
  // Instalment 1 was 250, so 250 - 100 = 150 remains. Lines from a data set move the totals just
  // as typed lines do.
  EXPECT_EQ(InstalmentTotals(1001, 1), "100.00 0.00 0.00 150.00");
  TPaymentLines typed;
  ASSERT_TRUE(LoadNewpagrigLines(Company(), 2001, typed));
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].DATPAG, QDate(2011, 5, 2));
  EXPECT_EQ(typed[0].DATVAL, QDate(2011, 5, 30));  // the RID's due date
}

}  // namespace
}  // namespace crv::test
