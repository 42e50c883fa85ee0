// Random VAT documents and payments through the writers: whatever was
// posted and deleted, every entry balances, every item's totals are its
// instalments' and its balance its residual, every instalment's totals are
// its payment lines', every advance balance is the payments' advances less
// the items', and the ledger balances are the journal's; deleting
// everything leaves nothing behind.
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

#include "vat_book_poster.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

// Posts documents and payments drawn by a VatBookGenerator into a seeded database, deletes them
// again, and looks at what the writers leave behind. One test mixes posting and deletion at
// random, checks the books, then empties them in random order and checks again. The other records
// the SQL that one document and one payment run, from posting to deletion, and reads the query
// plan of each recorded statement. Both keep one protocol counter per register code and advance it
// just before each post.
class VatBooksTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    // The accounts come first because SeedVatBook builds on the filled accounts_. A fatal failure
    // here keeps gtest from running the test body.
    ASSERT_TRUE(SeedBookAccounts(Db(), 20, 12, &accounts_));
    ASSERT_TRUE(SeedVatBook(Db(), accounts_, 8, &book_));
    ApplyVatParameters(Company().MutableParacon());
  }
  void TearDown() override {
    ResetPostingRecords();
    PostingTest::TearDown();
  }
  // Both checks return messages, and an empty list means agreement. At most ten of each are
  // printed, and EXPECT lets the second check run when the first has failed.
  void ExpectBooksKept(const char* when) {
    const QStringList breaches = VatBookInvariantBreaches(Db());
    EXPECT_TRUE(breaches.isEmpty()) << when << "\n" << breaches.mid(0, 10).join("\n").toStdString();
    const QStringList differences = CompareBalancesWithJournal(Db(), Company().YearStart());
    EXPECT_TRUE(differences.isEmpty()) << when << "\n" << differences.mid(0, 10).join("\n").toStdString();
  }

  BookAccounts accounts_;
  VatBook book_;
};

TEST_F(VatBooksTest, RandomDocumentsAndPaymentsKeepTheBooks) {
  VatBookGenerator generator(book_, Company().YearStart(), Company().YearEnd(), 20110930);
  std::map<QString, int> protocols;
  std::vector<qint64> documents, payments;
  int withholdings = 0, advancesUsed = 0;
  for (int step = 0; step < 300; ++step) {
    const int what = generator.Below(10);
    // Draws 0 to 4 post a document, 5 to 8 a payment and 9 deletes. With no document left any draw
    // posts one, so the branches below can count on at least one document.
    if (what < 5 || documents.empty()) {
      const GeneratedVatDocument d = generator.NextDocument();
      qint64 iddoc = 0;
      // A new map entry starts at 0, so the first protocol of each register is 1. Deletions do not
      // turn the counter back, so no number is used twice.
      const Outcome r = PostVatDocument(Company(), d, ++protocols[d.registerCode], &iddoc);
      ASSERT_TRUE(r) << r.Message().toStdString();
      documents.push_back(iddoc);
      withholdings += d.withholding.IsZero() ? 0 : 1;
      advancesUsed += d.advance.IsZero() ? 0 : 1;
    } else if (what < 9) {
      const GeneratedPayment p = generator.NextPayment(OpenInstalments(Db()));
      qint64 iddoc = 0;
      const Outcome r = PostPayment(Company(), p, &iddoc);
      ASSERT_TRUE(r) << r.Message().toStdString();
      payments.push_back(iddoc);
    } else if (generator.Below(2) == 0 && !payments.empty()) {
      const int k = generator.Below(int(payments.size()));
      ASSERT_TRUE(DeletePayment(Company(), payments[k]));
      payments.erase(payments.begin() + k);
    } else {
      // Reached also when the coin chose a payment but none was posted. The document may have
      // instalments that payments still in the list have settled, and its deletion must succeed
      // all the same.
      const int k = generator.Below(int(documents.size()));
      ASSERT_TRUE(DeletePostedDocument(Company(), documents[k]));
      documents.erase(documents.begin() + k);
    }
  }
  // The mix really happened.
  ASSERT_GT(Count("NEWPAGRIG"), 20);
  ASSERT_GT(Count("NEWSCAD", "PAGAMENTI <> 0"), 10);
  ASSERT_GT(Count("RIGIVA", "IMPIND <> 0"), 0);
  ASSERT_GT(Count("CLIENTI", "ANTICIPI <> 0"), 0);
  ASSERT_GT(withholdings, 3);
  ASSERT_GT(advancesUsed, 3);
  ASSERT_GT(Count("VERSTRIB"), 0);
  ExpectBooksKept("after the random posts");

  // Everything deleted, payments and documents interleaved.
  while (!documents.empty() || !payments.empty()) {
    // When one list is empty the other is taken without a draw, so the chosen list holds at least
    // one id and Below never gets 0.
    const bool payment = !payments.empty() && (documents.empty() || generator.Below(2) == 0);
    // A reference, because the erase below must shrink the vector that the loop condition reads.
    std::vector<qint64>& list = payment ? payments : documents;
    const int k = generator.Below(int(list.size()));
    ASSERT_TRUE(payment ? DeletePayment(Company(), list[k]) : DeletePostedDocument(Company(), list[k]));
    list.erase(list.begin() + k);
  }
  ExpectBooksKept("after deleting everything");
  for (const char* table : {"GIOCON", "MOVCON", "MOVIVA", "RIGIVA", "NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG",
                            "COMPTER", "VERSTRIB"})
    EXPECT_EQ(Count(table), 0) << table;
  // The customer rows stay, only their balance must be nil. Rounding to four decimals lets a
  // residue such as 0.00001 count as zero.
  EXPECT_EQ(Count("CLIENTI", "round(ANTICIPI, 4) <> 0"), 0);
  EXPECT_EQ(Count("FORNITO", "round(ANTICIPI, 4) <> 0"), 0);
  EXPECT_EQ(Count("SALDI", "round(DAREPROG, 4) <> 0 OR round(AVEREPROG, 4) <> 0"), 0);
}

// The statements sqlite runs, in the text they were prepared with.
int CollectStatement(unsigned kind, void* context, void* statement, void*) {
  if (kind != SQLITE_TRACE_STMT) return 0;
  // sqlite3_sql gives the text with its parameter marks, so one statement run with many values
  // enters the set once.
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql) static_cast<std::set<std::string>*>(context)->insert(sql);
  return 0;
}

TEST_F(VatBooksTest, NoStatementOfADocumentOrPaymentScansAPostingTable) {
  VatBookGenerator generator(book_, Company().YearStart(), Company().YearEnd(), 11);
  std::map<QString, int> protocols;
  std::vector<qint64> documents;
  // These forty are posted before tracing starts: they give NextPayment open instalments and leave
  // none of their own statements in the set.
  for (int i = 0; i < 40; ++i) {
    const GeneratedVatDocument d = generator.NextDocument();
    qint64 iddoc = 0;
    ASSERT_TRUE(PostVatDocument(Company(), d, ++protocols[d.registerCode], &iddoc));
    documents.push_back(iddoc);
  }
  // One of each: a purchase with a paid withholding and an item using an
  // advance, a payment with an advance, then both deleted.
  GeneratedVatDocument d;
  do d = generator.NextDocument();
  while (d.causal != "FA" || !d.openItem);
  d.withholding = Currency::FromUnits(10);
  d.withholdingPaid = d.date;
  d.confirmPayment = true;
  d.advance = Currency::FromUnits(5);
  // The 15 is the 10 withheld plus the 5 of advance, neither of which is left to pay through the
  // instalments.
  d.instalments.back().TOTRATA -= Currency::FromUnits(15);
  GeneratedPayment p;
  do p = generator.NextPayment(OpenInstalments(Db()));
  while (p.lines.empty());
  p.advance = Currency::FromUnits(7);
  std::set<std::string> statements;
  sqlite3_trace_v2(Db().Handle(), SQLITE_TRACE_STMT, CollectStatement, &statements);
  qint64 iddoc = 0, payment = 0;
  ASSERT_TRUE(PostVatDocument(Company(), d, ++protocols[d.registerCode], &iddoc));
  ASSERT_TRUE(PostPayment(Company(), p, &payment));
  ASSERT_TRUE(DeletePayment(Company(), payment));
  ASSERT_TRUE(DeletePostedDocument(Company(), iddoc));
  // Tracing ends before the loop below, whose own EXPLAIN statements would otherwise join the set
  // it walks.
  sqlite3_trace_v2(Db().Handle(), 0, nullptr, nullptr);
  // An empty trace would let the loop pass without having examined anything.
  ASSERT_GT(statements.size(), 30u);
  const QRegularExpression scan(
      "\\bSCAN (GIOCON|MOVCON|MOVIVA|RIGIVA|SALDI|SALDICENTRO|DESCONTI|FLAGVALUE|PROGSEZ|IDDOC|NEWPART|NEWSCAD|"
      "NEWPAG|NEWPAGRIG|CLIENTI|FORNITO|COMPTER)\\b");
  for (const std::string& sql : statements) {
    if (sql.rfind("--", 0) == 0 || sql.rfind("BEGIN", 0) == 0 || sql.rfind("COMMIT", 0) == 0 ||
        sql.rfind("ROLLBACK", 0) == 0 || sql.rfind("SAVEPOINT", 0) == 0 || sql.rfind("RELEASE", 0) == 0)
      continue;
    sqlite3_stmt* stmt = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    // EXPLAIN QUERY PLAN only describes the statement, so inserts and deletes change nothing here
    // and their parameters can stay unbound.
    ASSERT_EQ(sqlite3_prepare_v2(Db().Handle(), explain.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Column 3 of a plan row is its description. One starting with SEARCH passes, while a SCAN
      // of a listed table fails, even if it walks an index.
      const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
      EXPECT_FALSE(scan.match(detail).hasMatch()) << sql << "\n  " << detail.toStdString();
    }
    sqlite3_finalize(stmt);
  }
}

}  // namespace
}  // namespace crv::test
