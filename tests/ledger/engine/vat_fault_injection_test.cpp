// VAT documents and payments that fail anywhere leave nothing behind: a
// temporary trigger makes the Nth write of one table fail (VAT rows,
// instalments, payment lines, a customer's advance, a tax payment record),
// the writer reports it, and after the caller's rollback every table is as
// it was.
#include <gtest/gtest.h>

#include <functional>

#include "vat_book_poster.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

// Only the tables named here are compared, so a row left behind elsewhere passes unseen. A table
// that posting or deleting starts to write has to be added.
const char* const kTables[] = {"GIOCON",  "MOVCON",    "MOVIVA",  "RIGIVA",  "SALDI",   "SALDICENTRO",
                               "FLAGVALUE", "PROGSEZ", "NEWPART", "NEWSCAD", "NEWPAG",  "NEWPAGRIG",
                               "CLIENTI", "FORNITO",   "COMPTER", "VERSTRIB", "IDDOC"};

class VatFaultInjectionTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 10, 5, &accounts_));
    ASSERT_TRUE(SeedVatBook(Db(), accounts_, 3, &book_));
    ApplyVatParameters(Company().MutableParacon());
    // Kept in the temp schema, the counter adds nothing to the company's own tables, yet SQLite
    // still rolls it back with the transaction that changed it.
    Exec("CREATE TEMP TABLE fault_counter (n INTEGER)");
    Exec("INSERT INTO fault_counter VALUES (0)");
  }
  void TearDown() override {
    ResetPostingRecords();
    PostingTest::TearDown();
  }
  // The three triggers share one counter, so the Nth write is counted over inserts, updates and
  // deletes together, and per row: an UPDATE touching three rows counts three. The counter is
  // raised before the comparison, so fail = 0 never matches and only counts. RAISE(ABORT) undoes
  // the failing statement with its counting, so running the same statement again would fail again.
  void Arm(const QString& table, int fail) {
    // The trigger names do not include the table, so those of an earlier Arm must go before new
    // ones can be created.
    Disarm();
    Exec("UPDATE fault_counter SET n = 0");
    for (const char* op : {"INSERT", "UPDATE", "DELETE"})
      Exec(QString("CREATE TEMP TRIGGER fault_%1 BEFORE %1 ON main.%2 BEGIN "
                   "UPDATE fault_counter SET n = n + 1; "
                   "SELECT RAISE(ABORT, 'guasto simulato') WHERE (SELECT n FROM fault_counter) = %3; END")
               .arg(op, table)
               .arg(fail));
  }
  void Disarm() {
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) Exec(QString("DROP TRIGGER IF EXISTS temp.fault_%1").arg(op));
  }
  // Read this before the rollback, which puts the counter back to its value at the start of the
  // transaction.
  int Writes() { return Value("SELECT n FROM fault_counter").toInt(); }
  QStringList Dump() {
    QStringList all;
    for (const char* t : kTables) all << QString("== %1").arg(t) << DumpTable(Db(), t);
    return all;
  }

  // A document of two VAT lines with an open item in three instalments.
  GeneratedVatDocument Document(const QString& reg, const QString& key, int day) {
    GeneratedVatDocument d;
    d.registerCode = reg;
    d.causal = reg == "1" ? "FA" : "FV";
    d.accountKey = key;
    d.code = key.mid(2);
    d.date = QDate(2011, 3, day);
    d.number = QString::number(day);
    for (const auto& [code, imp, iva] : {std::tuple{"20", 1000.0, 200.0}, std::tuple{"10", 500.0, 50.0}}) {
      TVatLine l;
      l.CODIVA = code;
      l.TIVA = 1;
      l.IMP = Currency::FromDouble(imp);
      l.IVA = Currency::FromDouble(iva);
      l.DET = Currency::FromUnits(100);
      d.lines.push_back(l);
      d.taxable += l.IMP;
      d.vat += l.IVA;
    }
    // 1000 + 500 taxable and 200 + 50 VAT make 1750, the sum of the three instalments below. A
    // caller that sets an advance or a withholding lowers the last instalment itself.
    d.total = d.taxable + d.vat;
    d.openItem = true;
    for (int n = 1; n <= 3; ++n) {
      TInstalment i;
      i.NRRATA = n;
      i.TIPORATA = n == 2 ? 9 : 0;
      i.DATSCAD = d.date.addDays(30 * n);
      i.TOTRATA = Currency::FromUnits(n < 3 ? 600 : 550);  // 1750 in all
      d.instalments.push_back(i);
    }
    return d;
  }

  // Runs op once to count the table's writes, then makes the first, a
  // middle and the last of them fail: op must fail, and after the caller's
  // rollback every table must be as it was.
  void ExpectCleanFailures(const char* table, const std::function<Outcome()>& op) {
    // Armed before the transaction opens, because SQLite would undo the triggers together with the
    // rest at rollback.
    Arm(table, 0);
    const QStringList clean = Dump();
    int writes = 0;
    {
      NestedTransaction caller(Db());
      const Outcome r = op();
      ASSERT_TRUE(r) << table << ": " << r.Message().toStdString();
      writes = Writes();
      ASSERT_TRUE(caller.Rollback());
    }
    // Without this check an operation that never touches the table would pass with nothing having
    // failed. The assertion leaves only this helper; the test goes on with its next call.
    ASSERT_GT(writes, 0) << table;
    ASSERT_EQ(Dump(), clean) << table;
    // Seven writes give 1, 4 and 7; a single write gives 1 three times. The numbers hold from run
    // to run because each starts from the same restored tables.
    for (int n : {1, (writes + 1) / 2, writes}) {
      Arm(table, n);
      NestedTransaction caller(Db());
      const Outcome r = op();
      EXPECT_FALSE(r) << table << " write " << n;
      // The dump that follows is taken while caller still exists, so the writes must be gone once
      // Commit has refused, without waiting for the destructor.
      EXPECT_FALSE(caller.Commit()) << table << " write " << n;
      Disarm();
      EXPECT_EQ(Dump(), clean) << table << " write " << n;
    }
    Disarm();
  }

  BookAccounts accounts_;
  VatBook book_;
};

TEST_F(VatFaultInjectionTest, FailedSavesAndDeletesLeaveEveryTableAsItWas) {
  const QString customer = book_.customers[0], supplier = book_.suppliers[0];
  // Rows to change, not only to insert: an advance collected, a sale, a
  // purchase with a paid withholding and its payment record, a payment.
  GeneratedPayment advance;
  advance.accountKey = customer;
  advance.date = QDate(2011, 2, 1);
  advance.advance = Currency::FromUnits(300);
  qint64 advanceId = 0, saleId = 0, purchaseId = 0, paymentId = 0;
  ASSERT_TRUE(PostPayment(Company(), advance, &advanceId));
  GeneratedVatDocument first = Document("2", customer, 2);
  first.advance = Currency::FromUnits(100);
  // 600 + 600 + 450 is the total of 1750 less the advance of 100.
  first.instalments.back().TOTRATA = Currency::FromUnits(450);
  ASSERT_TRUE(PostVatDocument(Company(), first, 1, &saleId));
  GeneratedVatDocument purchase = Document("1", supplier, 3);
  purchase.withholding = Currency::FromUnits(300);
  purchase.withholdingPaid = QDate(2011, 3, 20);
  purchase.confirmPayment = true;
  purchase.instalments.back().TOTRATA = Currency::FromUnits(250);
  ASSERT_TRUE(PostVatDocument(Company(), purchase, 1, &purchaseId));
  // deletePurchase needs this record, or its VERSTRIB run would find no write to fail.
  ASSERT_EQ(Count("VERSTRIB"), 1);
  GeneratedPayment payment;
  payment.accountKey = customer;
  payment.date = QDate(2011, 4, 1);
  for (int n : {1, 2}) {
    TPaymentLine l;
    l.NRRIG = n;
    l.IDDOCPART = saleId;
    l.NRRATA = n;
    l.KEYCONTO = customer;
    l.DATPAG = payment.date;
    l.PAGAMENTI = Currency::FromUnits(200);
    payment.lines.push_back(l);
  }
  ASSERT_TRUE(PostPayment(Company(), payment, &paymentId));

  GeneratedVatDocument sale = Document("2", customer, 10);
  sale.advance = Currency::FromUnits(150);
  sale.instalments.back().TOTRATA = Currency::FromUnits(400);
  GeneratedVatDocument paidPurchase = purchase;
  paidPurchase.date = QDate(2011, 3, 11);
  paidPurchase.number = "11";
  qint64 unused = 0;
  const auto saveSale = [&] { return PostVatDocument(Company(), sale, 2, &unused); };
  const auto savePurchase = [&] { return PostVatDocument(Company(), paidPurchase, 2, &unused); };
  // The payment is copied on each call, as the operation runs up to four times per table. Moving
  // the first line to instalment 3 pays one that the stored payment has not touched.
  const auto savePayment = [&] {
    GeneratedPayment p = payment;
    p.advance = Currency::FromUnits(50);
    p.lines[0].NRRATA = 3;
    return PostPayment(Company(), p, &unused);
  };
  const auto deleteSale = [&] { return DeletePostedDocument(Company(), saleId); };
  const auto deletePurchase = [&] { return DeletePostedDocument(Company(), purchaseId); };
  const auto deletePayment = [&] { return DeletePayment(Company(), paymentId); };
  const auto deleteAdvance = [&] { return DeletePayment(Company(), advanceId); };

  ExpectCleanFailures("RIGIVA", saveSale);
  ExpectCleanFailures("RIGIVA", deletePurchase);
  ExpectCleanFailures("NEWSCAD", saveSale);
  ExpectCleanFailures("NEWSCAD", deleteSale);
  ExpectCleanFailures("NEWSCAD", savePayment);
  ExpectCleanFailures("NEWPAGRIG", savePayment);
  ExpectCleanFailures("NEWPAGRIG", deletePayment);
  ExpectCleanFailures("CLIENTI", saveSale);
  ExpectCleanFailures("CLIENTI", savePayment);
  ExpectCleanFailures("CLIENTI", deleteAdvance);
  ExpectCleanFailures("CLIENTI", deleteSale);
  ExpectCleanFailures("VERSTRIB", savePurchase);
  ExpectCleanFailures("VERSTRIB", deletePurchase);
  // Equal dumps only prove that nothing changed; these checks prove that the book left at the end
  // is also consistent in itself.
  const QStringList breaches = VatBookInvariantBreaches(Db());
  EXPECT_TRUE(breaches.isEmpty()) << breaches.join("\n").toStdString();
  EXPECT_TRUE(CompareBalancesWithJournal(Db(), Company().YearStart()).isEmpty());
}

}  // namespace
}  // namespace crv::test
