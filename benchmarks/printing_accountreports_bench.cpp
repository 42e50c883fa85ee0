// The accounting reports' collections against raw sqlite3 doing the same
// reads, in the same run, with the ratios as counters.
//
// BM_TrialBalance and BM_BalanceSheet: a year of 1,000,000 MOVCON lines
// (250,000 entries of 4 lines with their GIOCON headers) over 2,000
// accounts; the engine's collection of the balances of the year against one
// raw prepared GROUP BY computing the same sums. Counter: ratio (engine /
// raw time).
//
// BM_LedgerCards: the continuous cards of 300 accounts holding 100,000
// lines, rows and text lines built but not painted, against the same
// queries (carried-forward sums, lines, counter-account and its
// description per line) as raw prepared sqlite3 statements. Counter: ratio.
#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <random>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/balance_sheet.h"
#include "printing/engine/ledger_cards.h"
#include "printing/engine/trial_balance.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "platform/heap_policy.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
// Pads to two digits, so 7 becomes "07", the form the three groups of an account key are built
// from.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// A company whose chart holds `accounts` sub-accounts (ledgers below 50 of
// the balance sheet, the others of profit and loss) and `entries` balanced
// entries of four lines over the year, written by raw statements.
struct Books {
  // Members are destroyed in reverse order: company goes before the db it was built on, and db
  // before the installation that holds its file. Keep this order when adding members.
  test::InstallationFixture installation;
  QString path;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> company;
  QStringList keys;
  QDate yearStart, yearEnd;
  // Stays false on the early return of the constructor; the benchmarks test it before they touch
  // company, which is null in that case.
  bool ok = false;

  Books(const QString& code, int accounts, int entries) {
    path = installation.AddCompany(code, "DITTA DI PROVA SRL", 2011);
    if (path.isEmpty() || !db.Open(path) || !EnsurePostingIndexes(db)) return;
    TRecParacon paracon;
    ReadParacon(db, "01", &paracon);
    // The year comes from the company's own parameters. The dates drawn below and the bounds of
    // the queries both rest on it, so the whole year's lines fall inside the queries.
    yearStart = paracon.yearStart;
    yearEnd = paracon.yearEnd;
    company = std::make_unique<CompanyContext>(db, code, paracon, CompanyDecimals(), Session());
    sqlite3* h = db.Handle();
    // One transaction spans all the inserts; without it each row would be committed on its own.
    // The chart tables are emptied first so that the accounts are just those made here.
    sqlite3_exec(h, "BEGIN; DELETE FROM MASTRI; DELETE FROM CONTI; DELETE FROM DESCONTI;", nullptr, nullptr, nullptr);
    for (int l = 1; l <= 99; ++l)
      db.Execute("INSERT INTO MASTRI (COD, DES, TIPO) VALUES (?, ?, ?)",
                 {TwoDigits(l), "MASTRO " + TwoDigits(l), l < 50 ? 1 : 2});
    for (int i = 0; i < accounts; ++i) {
      // The ledger number spreads the accounts evenly over 1 to 98. With 2000 accounts, i = 1234
      // gives 1 + 120932 / 2000 = 61, then 1 + 123 % 99 = 25 and 1 + 4 = 5, so the key is
      // "61-25-05".
      const QString key = TwoDigits(1 + i * 98 / accounts) + "-" + TwoDigits(1 + (i / 10) % 99) + "-" +
                          TwoDigits(1 + i % 10);
      keys << key;
      db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')",
                 {key, "CONTO " + key});
    }
    // The last two groups repeat only after 990 accounts, when the ledger number has moved on, so
    // the sizes used here give no repeats. With other sizes, a repeated key would have its card
    // built and counted twice, while the table holds one row for it.
    keys.removeDuplicates();
    sqlite3_stmt* giocon = nullptr;
    sqlite3_stmt* movcon = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, CODWIZAR, OKPROVV) VALUES (?, ?, 'SCRITTURA', 0, 0)",
                       -1, &giocon, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, OKPROVV) "
                       "VALUES (?, ?, ?, ?, ?, ?, '', '', 0)",
                       -1, &movcon, nullptr);
    // A fixed seed draws the same books on every run, so timings of different runs compare. The
    // results depend on the order of the draws: date, two amounts, then four accounts.
    std::mt19937 random(20110615);
    // Both ends of the year count: from 1 January to 31 December of a 365-day year daysTo gives
    // 364, and the offsets drawn are 0 to 364.
    const int days = int(yearStart.daysTo(yearEnd)) + 1;
    for (int e = 1; e <= entries; ++e) {
      // Dates are stored as year-month-day text, whose alphabetical order is the order of time;
      // the range conditions of the queries compare them as text.
      const QByteArray date = yearStart.addDays(int(random() % days)).toString("yyyy-MM-dd").toUtf8();
      sqlite3_bind_int64(giocon, 1, e);
      sqlite3_bind_text(giocon, 2, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_step(giocon);
      // A statement that has been stepped must be reset before new values can be bound to it;
      // otherwise sqlite3 refuses the binding.
      sqlite3_reset(giocon);
      // Amounts run from 1.00 to 1000.99 and are never zero, so a test for DARE <> 0 picks exactly
      // the debit lines.
      const double a = 1 + random() % 100000 / 100.0, b = 1 + random() % 100000 / 100.0;
      // Two debits and two credits of the same amounts, so each entry balances.
      const double amounts[4][2] = {{a, 0}, {b, 0}, {0, a}, {0, b}};
      for (int r = 0; r < 4; ++r) {
        // Each line draws its account on its own, so one entry may touch the same account more
        // than once.
        const QByteArray key = keys[int(random() % keys.size())].toUtf8();
        sqlite3_bind_int64(movcon, 1, e);
        sqlite3_bind_int(movcon, 2, r + 1);
        sqlite3_bind_text(movcon, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(movcon, 4, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(movcon, 5, amounts[r][0]);
        sqlite3_bind_double(movcon, 6, amounts[r][1]);
        sqlite3_step(movcon);
        sqlite3_reset(movcon);
      }
    }
    sqlite3_finalize(giocon);
    sqlite3_finalize(movcon);
    // The books count as usable only once the transaction is committed.
    ok = sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

// Built at the first call and shared by the trial balance and the balance sheet, so the million
// lines are written once and outside the spans the two benchmarks measure.
Books& YearBooks() {
  static Books books("0001", 2000, 250000);
  return books;
}

// One raw GROUP BY over the year: the rows stepped, the sums read.
double RawGroupBy(Books& b, bool withHeaders) {
  // The form with headers also joins GIOCON, keeping lines without a header, and drops accounts
  // whose sums are equal. An account with 100 in debit and 100 in credit gives a row in the second
  // query and none in the first.
  const char* sql = withHeaders
                        ? "SELECT DESCONTI.KEYCONTO, DESCONTI.DES, DESCONTI.TIPOCONTO, DESCONTI.CONTORIEP, "
                          "SUM(MOVCON.DARE), SUM(MOVCON.AVERE) FROM DESCONTI JOIN MOVCON ON DESCONTI.KEYCONTO = "
                          "MOVCON.KEYCONTO LEFT JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC WHERE MOVCON.DATREG >= ? "
                          "AND MOVCON.DATREG <= ? GROUP BY 1, 2, 3, 4 HAVING SUM(MOVCON.DARE) <> SUM(MOVCON.AVERE)"
                        : "SELECT DESCONTI.KEYCONTO, DESCONTI.DES, DESCONTI.TIPOCONTO, DESCONTI.CONTORIEP, "
                          "SUM(MOVCON.DARE), SUM(MOVCON.AVERE) FROM DESCONTI JOIN MOVCON ON DESCONTI.KEYCONTO = "
                          "MOVCON.KEYCONTO WHERE MOVCON.DATREG >= ? AND MOVCON.DATREG <= ? GROUP BY 1, 2, 3, 4";
  // Preparing the statement is part of the measured time here, unlike in RawCards.
  const auto start = Clock::now();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(b.db.Handle(), sql, -1, &s, nullptr);
  const QByteArray from = b.yearStart.toString("yyyy-MM-dd").toUtf8(), to = b.yearEnd.toString("yyyy-MM-dd").toUtf8();
  sqlite3_bind_text(s, 1, from.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, to.constData(), -1, SQLITE_TRANSIENT);
  double sum = 0;
  while (sqlite3_step(s) == SQLITE_ROW) sum += sqlite3_column_double(s, 4) - sqlite3_column_double(s, 5);
  sqlite3_finalize(s);
  // Marks the sum as used, so that the compiler cannot drop the reading of the columns.
  benchmark::DoNotOptimize(sum);
  return Seconds(Clock::now() - start);
}

// Each iteration runs the engine and then the raw query on the same books, adding the two times up
// apart. The result is the ratio of the totals, so a slow moment of the machine weighs on both
// sides.
void BM_TrialBalance(benchmark::State& state) {
  Books& b = YearBooks();
  if (!b.ok) return state.SkipWithError("company not created");
  double engine = 0, raw = 0;
  for (auto _ : state) {
    TrialBalanceChoice c;
    c.DAT1 = b.yearStart;
    c.DAT2 = b.yearEnd;
    AccountBalances rows;
    const auto start = Clock::now();
    if (!CollectTrialBalance(*b.company, c, &rows)) return state.SkipWithError("collection failed");
    engine += Seconds(Clock::now() - start);
    raw += RawGroupBy(b, false);
  }
  // Engine times of 900 ms in all against 600 ms raw would give 1.5, within the bound of 2.
  bench::ReportRatio(state, engine / state.iterations(), raw / state.iterations(), engine / raw,
                     bench::AtMost(2, "engine / raw seconds"));
}
// The time the library prints covers both sides of an iteration; the split between them is in the
// reported figures.
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BalanceSheet(benchmark::State& state) {
  Books& b = YearBooks();
  if (!b.ok) return state.SkipWithError("company not created");
  double engine = 0, raw = 0;
  for (auto _ : state) {
    BalanceSheetChoice c;
    c.DAT1 = b.yearStart;
    c.DAT2 = b.yearEnd;
    AccountBalances rows;
    const auto start = Clock::now();
    if (!CollectBalanceSheet(*b.company, c, &rows)) return state.SkipWithError("collection failed");
    engine += Seconds(Clock::now() - start);
    // The raw side takes the query with the header join and the HAVING clause.
    raw += RawGroupBy(b, true);
  }
  bench::ReportRatio(state, engine / state.iterations(), raw / state.iterations(), engine / raw,
                     bench::AtMost(2, "engine / raw seconds"));
}
BENCHMARK(BM_BalanceSheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The raw side of the cards: the same reads per account with prepared
// statements made once.
double RawCards(Books& b, const QDate& from, const QDate& to) {
  sqlite3* h = b.db.Handle();
  sqlite3_stmt *carried, *lines, *counter, *des;
  // The upper bound leaves out the first day of the cards, which the lines query takes in, so no
  // line is counted both as carried forward and as a row.
  sqlite3_prepare_v2(h, "SELECT SUM(DARE), SUM(AVERE) FROM MOVCON WHERE KEYCONTO = ? AND DATREG >= ? AND DATREG < ?",
                     -1, &carried, nullptr);
  sqlite3_prepare_v2(h,
                     "SELECT MOVCON.DATREG, GIOCON.DESMOV, MOVCON.DARE, MOVCON.AVERE, MOVCON.IDDOC FROM MOVCON INNER "
                     "JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC WHERE MOVCON.KEYCONTO = ? AND MOVCON.DATREG >= ? AND "
                     "MOVCON.DATREG <= ? ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG",
                     -1, &lines, nullptr);
  // Two rows are enough to tell a single counter-account from several. For a debit line the other
  // debit is usually the one row found; for a credit line both debits are usually found, and no
  // description is read.
  sqlite3_prepare_v2(h, "SELECT KEYCONTO FROM MOVCON WHERE IDDOC = ? AND KEYCONTO <> ? AND DARE <> 0 ORDER BY IDRIG LIMIT 2",
                     -1, &counter, nullptr);
  sqlite3_prepare_v2(h, "SELECT DES FROM DESCONTI WHERE KEYCONTO = ?", -1, &des, nullptr);
  const QByteArray start = b.yearStart.toString("yyyy-MM-dd").toUtf8(), d1 = from.toString("yyyy-MM-dd").toUtf8(),
                   d2 = to.toString("yyyy-MM-dd").toUtf8();
  // The clock starts after the statements are prepared, so only their repeated use is measured.
  const auto begin = Clock::now();
  double total = 0;
  for (const QString& k : b.keys) {
    const QByteArray key = k.toUtf8();
    sqlite3_bind_text(carried, 1, key.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(carried, 2, start.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(carried, 3, d1.constData(), -1, SQLITE_TRANSIENT);
    // A sum without GROUP BY gives one row even when no line matches; its NULL then reads as 0.
    if (sqlite3_step(carried) == SQLITE_ROW) total += sqlite3_column_double(carried, 0);
    sqlite3_reset(carried);
    sqlite3_bind_text(lines, 1, key.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(lines, 2, d1.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(lines, 3, d2.constData(), -1, SQLITE_TRANSIENT);
    // This statement stays open while counter and des are run for each of its rows, which is why
    // each read has a statement of its own.
    while (sqlite3_step(lines) == SQLITE_ROW) {
      total += sqlite3_column_double(lines, 2);
      sqlite3_bind_int64(counter, 1, sqlite3_column_int64(lines, 4));
      sqlite3_bind_text(counter, 2, key.constData(), -1, SQLITE_TRANSIENT);
      int found = 0;
      QByteArray other;
      while (sqlite3_step(counter) == SQLITE_ROW) {
        ++found;
        // The text is copied because sqlite3's pointer is good only until the statement is stepped
        // or reset, and it is needed after both.
        other = reinterpret_cast<const char*>(sqlite3_column_text(counter, 0));
      }
      sqlite3_reset(counter);
      if (found == 1) {
        sqlite3_bind_text(des, 1, other.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(des) == SQLITE_ROW) total += sqlite3_column_bytes(des, 0);
        sqlite3_reset(des);
      }
    }
    sqlite3_reset(lines);
  }
  for (sqlite3_stmt* s : {carried, lines, counter, des}) sqlite3_finalize(s);
  benchmark::DoNotOptimize(total);
  return Seconds(Clock::now() - begin);
}

void BM_LedgerCards(benchmark::State& state) {
  // 25,000 entries of four lines make the 100,000 lines. Being static, the company is written once
  // even if the benchmark is repeated.
  static Books b("0002", 300, 25000);
  if (!b.ok) return state.SkipWithError("company not created");
  LedgerCardChoice c;
  c.SELMODE = 1;
  // Starting a month into the year leaves the first month's lines to be carried forward; from
  // yearStart that range would be empty.
  c.DAT1 = b.yearStart.addMonths(1);
  c.DAT2 = b.yearEnd;
  double engine = 0, raw = 0;
  qint64 lines = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const QString& key : b.keys) {
      LedgerCard card;
      bool empty = false;
      // The description handed in is the same text the constructor wrote to DESCONTI.
      if (!BuildLedgerCard(*b.company, c, {key, 0, "CONTO " + key}, &card, &empty))
        return state.SkipWithError("card failed");
      // Turning the card into lines is part of the engine's time, and the count taken here feeds
      // the "lines" counter.
      if (!empty) lines += ContinuousCardLines(card, 2).size();
    }
    engine += Seconds(Clock::now() - start);
    raw += RawCards(b, c.DAT1, c.DAT2);
  }
  state.counters["lines"] = double(lines) / state.iterations();
  bench::ReportRatio(state, engine / state.iterations(), raw / state.iterations(), engine / raw,
                     bench::AtMost(3, "engine / raw seconds"));
}
BENCHMARK(BM_LedgerCards)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Comes first, ahead of the application object and the books, which allocate memory.
  crv::UseHeapPolicy();  // as the program does
  QCoreApplication app(argc, argv);
  // Takes the library's own flags out of argc and argv.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
