/*
 * Posts small sets of journal entries with known amounts, loads the card of one account and
 * compares its rows, sums and running balances with figures worked out by hand. A card is a list
 * of entry lines with summary rows around them: one for what is carried forward, one for later
 * operations, then the totals and the selected period's part. The tests reach it through a filter
 * that picks account, dates, cost centre and ticks, and also cover the lookups around it:
 * counterparts, neighbouring accounts, ticks and entry details. Two tests guard how rows are read:
 * a long card must keep few pages in memory, and the reads must not scan the journal tables. The
 * last test needs no database and checks a plain decision table.
 */
#include "ledger/engine/account_card.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/dates.h"
#include "data/lists/list_row_pages.h"
#include "data/schema/upkeep_indexes.h"
#include "posting_fixture.h"
#include "support/query_plans.h"

namespace crv {
namespace {

using test::PostingTest;

class AccountCardTest : public PostingTest {
 protected:
  // The base SetUp has to come first because the indexes are created in the database it opens.
  // They are in place for each test, and the check near the end that no read scans a journal table
  // runs with them.
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(EnsureCompanyIndexes(Db()));
  }
  // A failed load is recorded with EXPECT, since ASSERT cannot be used in a function that returns
  // a value. The test then goes on with the card as the failed call left it, so tests that index
  // into rows check the size first where it matters.
  AccountCard Load(const AccountCardFilter& filter) {
    AccountCard card;
    const Outcome r = LoadAccountCard(Company(), filter, &card);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return card;
  }
  // A null date leaves that end of the period open. The other filter fields keep their defaults,
  // and tests set them on the returned copy.
  static AccountCardFilter For(const QString& account, const QDate& from = QDate(), const QDate& to = QDate()) {
    AccountCardFilter f;
    f.account = account;
    f.from = from;
    f.to = to;
    return f;
  }
  // Goods sold 100 on 10 January, 30 taken back on 20 February.
  void PostJanuaryAndFebruary() {
    // Post returns the entry's IDDOC, so a value above zero means the entry was written. On
    // 05-01-01 the two entries give running balances of 100 and 70, the figures several tests
    // below start from.
    ASSERT_GT(Post(QDate(2011, 1, 10), {Line("05-01-01", 100, 0), Line("01-01-01", 0, 100)}), 0) << lastOutcome_.toStdString();
    ASSERT_GT(Post(QDate(2011, 2, 20), {Line("05-01-01", 0, 30), Line("01-01-01", 30, 0)}), 0);
  }
  // The rows are built on reading: the summary row comes back by value.
  static std::optional<AccountCardLine> Row(const AccountCard& card, const char* caption) {
    // Both conditions are needed: an ordinary entry could carry the same description as a summary
    // row. The first match wins, and a card without that row gives nullopt, which tests use to
    // prove that a row is absent.
    for (const AccountCardLine& l : card.lines)
      if (l.IsSummary() && l.DESMOV == QString::fromUtf8(caption)) return l;
    return std::nullopt;
  }
  static Currency Amount(double v) { return Currency::FromDouble(v); }
};

// The January debit of 100 falls before the start date, so it arrives as one carried row dated the
// day before, 31 January. The February credit of 30 then brings the balance to 100 - 30 = 70.
// Totals cover the carried amount and the period together, while the period's part holds the 30
// credit alone and so shows -30.
TEST_F(AccountCardTest, CarriedForwardPeriodAndTotalsFromAFebruaryStart) {
  PostJanuaryAndFebruary();
  const AccountCard card = Load(For("05-01-01", QDate(2011, 2, 1)));
  ASSERT_EQ(card.lines.size(), 4);
  const AccountCardLine& carried = card.lines[0];
  EXPECT_EQ(carried.DESMOV, "Riporti ...");
  EXPECT_EQ(carried.DATREG, QDate(2011, 1, 31));
  EXPECT_EQ(carried.DARE, Amount(100));
  EXPECT_EQ(carried.SALDO, Amount(100));
  EXPECT_FALSE(card.lines[1].IsSummary());
  EXPECT_EQ(card.lines[1].DATREG, QDate(2011, 2, 20));
  EXPECT_EQ(card.lines[1].SALDO, Amount(70));
  const auto totals = Row(card, "*** TOTALI ***");
  ASSERT_TRUE(totals.has_value());
  EXPECT_EQ(totals->DARE, Amount(100));
  EXPECT_EQ(totals->AVERE, Amount(30));
  EXPECT_EQ(totals->SALDO, Amount(70));
  const auto part = Row(card, "di cui periodo selezionato");
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->DARE, Amount(0));
  EXPECT_EQ(part->AVERE, Amount(30));
  EXPECT_EQ(part->SALDO, Amount(-30));
}

// With an end date of 31 January, the entries of 20 February and 5 March collapse into one row
// dated the day after the period. Its credit is 30 + 12.5 = 42.5, and its balance 100 - 42.5 =
// 57.5 has to meet the account's total.
TEST_F(AccountCardTest, LaterOperationsBringTheRunningBalanceToTheAccountTotal) {
  PostJanuaryAndFebruary();
  ASSERT_GT(Post(QDate(2011, 3, 5), {Line("05-01-01", 0, 12.5), Line("01-01-01", 12.5, 0)}), 0);
  const AccountCard card = Load(For("05-01-01", QDate(), QDate(2011, 1, 31)));
  const auto later = Row(card, "Operazioni successive ...");
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->DATREG, QDate(2011, 2, 1));
  EXPECT_EQ(later->AVERE, Amount(42.5));
  EXPECT_EQ(later->SALDO, card.total.Balance());
  EXPECT_EQ(later->SALDO, Amount(57.5));
  EXPECT_FALSE(Row(card, "Riporti ...").has_value()) << "no from date: nothing carried forward";
}

// Two independent routes must agree for each account: the card adds up journal lines, while the
// ledger balance comes from the stored progressive amounts kept up to date at posting.
TEST_F(AccountCardTest, LastRunningBalanceEqualsTheLedgerBalanceOnARandomBook) {
  test::BookAccounts accounts;
  ASSERT_TRUE(test::SeedBookAccounts(Db(), 8, 4, &accounts));
  test::BalancedBookGenerator generator(accounts, Company().YearStart(), Company().YearEnd(), 7);
  for (int i = 0; i < 80; ++i) {
    const test::GeneratedEntry e = generator.Next(2 + i % 4);
    ASSERT_GT(Post(e.date, e.lines, e.centre), 0) << lastOutcome_.toStdString();
  }
  for (const QString& key : accounts.subAccounts + accounts.customers) {
    const AccountCard card = Load(For(key));
    Currency debit, credit, last;
    for (const AccountCardLine& l : card.lines) {
      // Summary rows repeat amounts already present in the entry lines, so adding them would count
      // those amounts twice. An account without entry lines leaves all three sums at zero, and its
      // ledger balance must then be zero as well.
      if (l.IsSummary()) continue;
      debit += l.DARE;
      credit += l.AVERE;
      last = l.SALDO;
    }
    const Currency ledger = Amount(Balance(key, "DAREPROG") - Balance(key, "AVEREPROG"));
    EXPECT_EQ(last, ledger) << key.toStdString();
    EXPECT_EQ(debit, card.total.debit) << key.toStdString();
    EXPECT_EQ(credit, card.total.credit) << key.toStdString();
  }
}

// The three entries debit 7 in 2010, 100 on centre C1 and 50 without a centre. The expected totals
// follow: 100 + 50 = 150 for the fiscal year, 7 more with history, and 100 for the centre. Year
// and centre therefore narrow the sums as well as the lines, unlike the tick filters tested
// further down.
TEST_F(AccountCardTest, FiltersNarrowLinesAndSums) {
  ASSERT_GT(Post(QDate(2010, 12, 20), {Line("05-01-01", 7, 0), Line("01-01-01", 0, 7)}), 0);
  ASSERT_GT(Post(QDate(2011, 1, 10), {Line("05-01-01", 100, 0), Line("01-01-01", 0, 100)}, "C1"), 0);
  ASSERT_GT(Post(QDate(2011, 1, 11), {Line("05-01-01", 50, 0), Line("01-01-01", 0, 50)}), 0);
  struct Case {
    const char* name;
    AccountCardFilter filter;
    int lines;
    double total;
  };
  AccountCardFilter plain = For("05-01-01");
  AccountCardFilter history = plain;
  history.history = true;
  AccountCardFilter centre = plain;
  centre.centre = "C1";
  AccountCardFilter other = For("09-01-01");
  const Case cases[] = {
      {"the fiscal year only", plain, 2, 150},
      {"history takes the earlier year", history, 3, 157},
      {"one cost centre", centre, 1, 100},
      {"an account without lines", other, 0, 0},
  };
  for (const Case& c : cases) {
    const AccountCard card = Load(c.filter);
    int lines = 0;
    // Summary rows are left out of the count, so the expected figures are numbers of journal lines
    // and do not change with the rows the card adds around them.
    for (const AccountCardLine& l : card.lines) lines += l.IsSummary() ? 0 : 1;
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(card.total.debit, Amount(c.total)) << c.name;
  }
}

// Both refusals must come before rows are put on the card, which is why the same card is still
// empty after the two calls. CheckAnalysisDate answers with a message, where empty means accepted.
// The first day of the year is itself allowed, and the last argument lifts the lower limit.
TEST_F(AccountCardTest, RefusesAMissingAccountAndAReversedPeriod) {
  AccountCard card;
  EXPECT_EQ(LoadAccountCard(Company(), For(""), &card).Message(), "Indicare sottoconto");
  EXPECT_EQ(LoadAccountCard(Company(), For("05-01-01", QDate(2011, 3, 1), QDate(2011, 2, 1)), &card).Message(),
            "Intervallo periodo errato");
  EXPECT_TRUE(card.lines.isEmpty());
  EXPECT_EQ(CheckAnalysisDate(Company(), QDate(2010, 12, 31), false), "La data non può essere inferiore a 01/01/2011");
  EXPECT_TRUE(CheckAnalysisDate(Company(), QDate(2010, 12, 31), true).isEmpty());
  EXPECT_TRUE(CheckAnalysisDate(Company(), QDate(2011, 1, 1), false).isEmpty());
}

// A counterpart is named when the side opposite the analysed account holds a single line of
// another account. The split entry has two such lines, 60 and 40, so neither is chosen.
TEST_F(AccountCardTest, CounterpartOnlyWhenExactlyOneOppositeLine) {
  const qint64 single = Post(QDate(2011, 1, 10), {Line("05-01-01", 100, 0), Line("01-01-01", 0, 100)});
  const qint64 split = Post(QDate(2011, 1, 11), {Line("05-01-01", 100, 0), Line("01-01-01", 0, 60), Line("C-00012", 0, 40)});
  // The analysed account's own opposite line does not count as a counterpart.
  const qint64 self = Post(QDate(2011, 1, 12), {Line("05-01-01", 10, 0), Line("05-01-01", 0, 4), Line("01-01-01", 0, 6)});
  // The debit flag tells which side the analysed account's line is on. In the last case the search
  // for a line opposite a credit finds just the account's own debit, so the answer is empty.
  struct Case {
    qint64 iddoc;
    bool debit;
    const char* expected;
  } cases[] = {{single, true, "01-01-01"}, {split, true, ""}, {self, true, "01-01-01"}, {single, false, ""}};
  for (const Case& c : cases) {
    // The starting value shows that the call really writes an empty answer, since an untouched
    // string would still hold the question mark. Finding no counterpart is a success, not a
    // failure.
    QString found = "?";
    ASSERT_TRUE(FindCounterpart(Company(), c.iddoc, "05-01-01", c.debit, &found));
    EXPECT_EQ(found, QString(c.expected)) << c.iddoc;
  }
  AccountCardFilter f = For("05-01-01");
  f.counterparts = true;
  const AccountCard card = Load(f);
  ASSERT_GE(card.lines.size(), 2);
  EXPECT_EQ(card.lines[0].CONTRO, "01-01-01");
  EXPECT_EQ(card.lines[0].CONTRODES, "CASSA");
  EXPECT_TRUE(card.lines[1].CONTRO.isEmpty());
}

// Entry a is ticked once and b twice, so b ends up unticked again. Each call reads the stored
// value and returns the new one, and a document number without a line makes the call fail.
TEST_F(AccountCardTest, TickingTogglesAndTheTickFiltersFollowTheStoredValue) {
  const qint64 a = Post(QDate(2011, 1, 10), {Line("05-01-01", 100, 0), Line("01-01-01", 0, 100)});
  const qint64 b = Post(QDate(2011, 1, 11), {Line("05-01-01", 5, 0), Line("01-01-01", 0, 5)});
  QString stored;
  ASSERT_TRUE(ToggleLineTick(Company(), a, 1, &stored));
  EXPECT_EQ(stored, "X");
  ASSERT_TRUE(ToggleLineTick(Company(), b, 1, &stored));
  ASSERT_TRUE(ToggleLineTick(Company(), b, 1, &stored));
  EXPECT_EQ(stored, "");
  EXPECT_EQ(Count("MOVCON", "OKSPUNTA = 'X'"), 1);
  EXPECT_EQ(Count("MOVCON", "OKSPUNTA = 'X' AND IDDOC = ? AND IDRIG = 1", {a}), 1);
  EXPECT_FALSE(ToggleLineTick(Company(), 999999, 1, &stored));

  AccountCardFilter unticked = For("05-01-01");
  unticked.showTicked = false;
  AccountCard card = Load(unticked);
  ASSERT_FALSE(card.lines.isEmpty());
  EXPECT_EQ(card.lines[0].IDDOC, b);
  // A summary row straight after the first line proves that the other entry was filtered out. The
  // totals still come to 100 + 5 = 105, so with a tick filter the visible lines need not add up to
  // the total shown.
  EXPECT_TRUE(card.lines[1].IsSummary());
  AccountCardFilter ticked = For("05-01-01");
  ticked.showUnticked = false;
  card = Load(ticked);
  EXPECT_EQ(card.lines[0].IDDOC, a);
  EXPECT_EQ(card.lines[0].OKSPUNTA, "X");
  EXPECT_TRUE(card.lines[1].IsSummary());
  EXPECT_EQ(card.total.debit, Amount(105)) << "the sums ignore the tick filter";
}

// The cash account is taken from the company's settings, so it has to be set before the card is
// loaded. The credit of 70 on 3 March turns a balance of 20 into -50, and the card must report
// that entry's date and IDDOC.
TEST_F(AccountCardTest, CashGoingNegativeAndTheSignLinks) {
  Company().MutableParacon().CASSA = "01-01-01";
  ASSERT_GT(Post(QDate(2011, 3, 1), {Line("01-01-01", 20, 0), Line("05-01-01", 0, 20)}), 0);
  const qint64 negative = Post(QDate(2011, 3, 3), {Line("01-01-01", 0, 70), Line("05-01-01", 70, 0)});
  ASSERT_GT(Post(QDate(2011, 3, 4), {Line("01-01-01", 50, 0), Line("05-01-01", 0, 50)}), 0);
  ASSERT_GT(Post(QDate(2011, 3, 5), {Line("01-01-01", 10, 0), Line("05-01-01", 0, 10)}), 0);
  AccountCardFilter f = For("01-01-01");
  f.signCheck = true;
  const AccountCard card = Load(f);
  EXPECT_EQ(card.negativeCashDate, QDate(2011, 3, 3));
  EXPECT_EQ(card.negativeCashIddoc, negative);
  // Running balances 20, -50, 0, 10.
  ASSERT_GE(card.lines.size(), 4);
  EXPECT_EQ(card.lines[0].sign, BalanceSign::Positive);
  EXPECT_EQ(card.lines[1].sign, BalanceSign::Negative);
  EXPECT_EQ(card.lines[2].sign, BalanceSign::Zero);
  // The links hold row positions counted from 1, while the list is indexed from 0. The positive
  // balances are the first and fourth rows, so row 1 points forward to 4 and row 4 back to 1. Zero
  // is a sign of its own and does not join the positive chain.
  EXPECT_EQ(card.lines[0].nextSame, 4);
  EXPECT_EQ(card.lines[3].previousSame, 1);
  EXPECT_EQ(card.firstOfSign[int(BalanceSign::Positive)], 1);
  EXPECT_EQ(card.lastOfSign[int(BalanceSign::Positive)], 4);
  EXPECT_EQ(card.firstOfSign[int(BalanceSign::Negative)], 2);

  // This account mirrors the cash entries and stands at -20 after the first one, so its balance
  // does go below zero and still yields no date.
  const AccountCard other = Load(For("05-01-01"));
  EXPECT_FALSE(other.negativeCashDate.isValid()) << "only the cash account is checked";
}

// The walk follows the order of the account keys: true goes forward and false goes back. The
// starting account needs no movements of its own, as 01-01-01 shows. Past the last account the
// call still succeeds and leaves the key empty, so callers have to test the key as well as the
// outcome.
TEST_F(AccountCardTest, NeighbourAccountsSkipThoseWithoutMovements) {
  ASSERT_GT(Post(QDate(2011, 1, 10), {Line("05-01-01", 100, 0), Line("C-00012", 0, 100)}), 0);
  QString found;
  ASSERT_TRUE(NeighbourAccountWithMovements(Company(), "01-01-01", true, &found));
  EXPECT_EQ(found, "05-01-01");
  // The customer's line moves its summary account too; 09-01-01 has none.
  ASSERT_TRUE(NeighbourAccountWithMovements(Company(), "05-01-01", true, &found));
  EXPECT_EQ(found, "20-01-01");
  ASSERT_TRUE(NeighbourAccountWithMovements(Company(), "20-01-01", true, &found));
  EXPECT_EQ(found, "C-00012");
  ASSERT_TRUE(NeighbourAccountWithMovements(Company(), "20-01-01", false, &found));
  EXPECT_EQ(found, "05-01-01");
  ASSERT_TRUE(NeighbourAccountWithMovements(Company(), "C-00012", true, &found));
  EXPECT_TRUE(found.isEmpty());
}

// A card longer than the cached pages: the rows come from a few pages at a
// time, and the running balance carries across page boundaries and evictions.
TEST_F(AccountCardTest, ALongCardHoldsOnlyAFewPages) {
  constexpr int kLines = 5000;  // about twenty pages, more than the cache keeps
  const QDate from(2011, 2, 1);
  Currency before, total;
  QList<Currency> amounts;  // each line's debit - credit, in card order
  ASSERT_TRUE(Db().BeginNested());
  for (int i = 0; i < kLines; ++i) {
    // Integer division spreads the lines over day offsets 0 to 359, about fourteen a day and never
    // going back. Insertion order is therefore also date order, and IDDOC order settles lines of
    // the same day. Offsets below 31 fall in January: that is i from 0 to 430, so 431 lines are
    // carried forward and 4569 are listed.
    const QDate date = QDate(2011, 1, 1).addDays(i * 360 / kLines);
    // Multiples of 1.25 and 2.5 are exact in binary, so no rounding creeps into the expected sums.
    // The two cycles also mix the signs: i = 4 gives 5 - 2.5 = 2.5, and i = 5 gives 0 - 5 = -5.
    const double debit = (i % 5) * 1.25, credit = (i % 3) * 2.5;
    // The lines go straight into MOVCON, one per document, without entry headers or stored
    // balances. What the card shows here must therefore come from the journal lines alone.
    ASSERT_TRUE(Db().Execute("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE) "
                             "VALUES (?, 1, ?, '2011', ?, '05-01-01', ?, ?)",
                             {9000 + i, SqlDate(date), QString::number(date.month()).rightJustified(2, '0'), debit,
                              credit}));
    const Currency amount = Amount(debit) - Amount(credit);
    total += amount;
    if (date < from) before += amount;
    else amounts << amount;
  }
  ASSERT_TRUE(Db().CommitNested());

  const AccountCard card = Load(For("05-01-01", from));
  // Carried forward, the lines, the totals and the period's part.
  ASSERT_EQ(card.lines.size(), 1 + amounts.size() + 2);
  EXPECT_EQ(card.lines[0].DESMOV, "Riporti ...");
  EXPECT_EQ(card.lines[0].SALDO, before);
  const AccountCardLine first = card.lines[1];
  // The first listed line follows the 431 carried ones, so its IDDOC is 9000 + 431 = 9431.
  EXPECT_EQ(first.IDDOC, 9000 + (kLines - amounts.size()));
  EXPECT_EQ(first.SALDO, before + amounts.first());
  const AccountCardLine last = card.lines[amounts.size()];
  EXPECT_EQ(last.IDDOC, 9000 + kLines - 1);
  EXPECT_EQ(last.SALDO, total);
  const AccountCardLine totals = card.lines[amounts.size() + 1];
  EXPECT_EQ(totals.DESMOV, "*** TOTALI ***");
  EXPECT_EQ(totals.SALDO, total);
  EXPECT_EQ(card.lines.last().SALDO, total - before);
  EXPECT_LE(card.lines.CachedPages(), 2) << "only the pages of the rows read";

  // Every running balance, walking the whole card, with the cache bounded.
  Currency running = before;
  int row = 0;
  for (const AccountCardLine& l : card.lines) {
    // Row 0 is the carried one and the last two are summaries, so entry lines sit at 1 to
    // amounts.size(). PROGRIGA counts from 1 and includes the carried row, which gives the first
    // entry line number 2.
    if (row >= 1 && row <= amounts.size()) {
      running += amounts.at(row - 1);
      ASSERT_EQ(l.SALDO, running) << "row " << row;
      ASSERT_EQ(l.PROGRIGA, row + 1);
    }
    ++row;
  }
  EXPECT_LE(card.lines.CachedPages(), ListRowPages::kCachedPages);
  // The right side rounds up to the number of pages the listed lines would fill. Staying below it
  // proves that pages were dropped during the walk, which the limit on its own would not show if
  // the whole card fitted in the cache.
  EXPECT_LT(card.lines.CachedPages(), (amounts.size() + ListRowPages::kPageRows - 1) / ListRowPages::kPageRows);
}

// The filter switches on period, counterparts, signs and ticks together, so the queries those
// options add are watched too. The callback runs while plans are collected, and scans of the three
// named tables are returned as text.
TEST_F(AccountCardTest, ItsReadsSeekAndNeverScanTheJournal) {
  PostJanuaryAndFebruary();
  AccountCardFilter f = For("05-01-01", QDate(2011, 2, 1), QDate(2011, 2, 28));
  f.counterparts = true;
  f.signCheck = true;
  f.showTicked = false;
  const QStringList scans = test::TableScansOf(
      Db().Handle(),
      [&] {
        AccountCard card;
        EXPECT_TRUE(LoadAccountCard(Company(), f, &card));
        QString found;
        EXPECT_TRUE(NeighbourAccountWithMovements(Company(), "05-01-01", true, &found));
        // Showing the first and last rows looks their counterparts up; a
        // tick and the entry's details read single entries.
        const AccountCardLine line = card.lines.At(card.carriedRow ? 1 : 0);
        EXPECT_FALSE(card.lines.last().DESMOV.isEmpty());
        QString stored;
        EXPECT_TRUE(ToggleLineTick(Company(), line.IDDOC, line.IDRIG, &stored));
        // The second toggle puts the tick back and makes both directions of the change pass under
        // the check.
        EXPECT_TRUE(ToggleLineTick(Company(), line.IDDOC, line.IDRIG, &stored));
        EntryDetails details;
        EXPECT_TRUE(LoadEntryDetails(Company(), line.IDDOC, &details));
        EXPECT_GE(card.lines.IndexOfDocument(line.IDDOC), 0);
      },
      "MOVCON|GIOCON|SALDI");
  EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

// A refusal leaves the procedure at 0. A paid document locked with 1 or 2 gets a warning and
// procedure 306, where an unpaid one goes to 302 or 303 without a warning. Code 3 keeps 304 even
// when paid. An unknown code falls back to 306 silently, and an empty code gives neither message
// nor procedure.
TEST(DocumentModificationPlan, FollowsTheLockCode) {
  struct Case {
    const char* code;
    bool paid;
    bool refused, warned;
    int procedure;
  } cases[] = {
      {"NOIVA", false, true, false, 0}, {"NOGIO", false, true, false, 0}, {"B1", false, false, true, 306},
      {"C2", false, false, true, 306},  {"1", true, false, true, 306},    {"2", true, false, true, 306},
      {"1", false, false, false, 302},  {"2", false, false, false, 303},  {"3", true, false, false, 304},
      {"X", false, false, false, 306},  {"", false, false, false, 0},
  };
  for (const Case& c : cases) {
    const DocumentModification plan = PlanDocumentModification(c.code, c.paid);
    EXPECT_EQ(!plan.refusal.isEmpty(), c.refused) << c.code;
    EXPECT_EQ(!plan.warning.isEmpty(), c.warned) << c.code;
    EXPECT_EQ(plan.procedure, c.procedure) << c.code;
  }
}

}  // namespace
}  // namespace crv
