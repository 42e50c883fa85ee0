// The account card and the statement of account on a small and a large
// company, against raw prepared sqlite3 statements doing the same reads.
//
// Small: 1,000 MOVCON lines. Large: 1,000,000 lines over ten fiscal years
// (2002-2011) on 2,000 accounts, with 100,000 open items of other
// customers. The measured account 05-01-01 has the same 300 lines of the
// current year in both (and 300 in each earlier year of the large one); the
// measured customer C-00001 has the same 40 open items, 40 payment lines
// and 40 instalments in both. Each iteration opens the card (sums, the
// first page of lines with their running balances, summary rows) and steps
// to its last page, then does the same with the statement (totals, ranges,
// documents, payment lines, instalments). Compare the large runs with the
// small ones, and the engine with BM_Raw* of the same company: its
// prepared statements do the same sums and read the same lines.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "data/lists/list_row_pages.h"
#include "entry/engine/statement_of_account.h"
#include "inquiry_bench_companies.h"
#include "ledger/engine/account_card.h"

namespace {

using namespace crv;
using bench::Company;
using bench::Large;
using bench::Small;

AccountCardFilter CardFilter() {
  AccountCardFilter f;
  f.account = "05-01-01";
  f.from = QDate(2011, 3, 1);
  f.signCheck = true;
  return f;
}
StatementFilter StatementOf() {
  StatementFilter f;
  f.account = "C-00001";
  f.from = QDate(2011, 3, 1);
  f.to = QDate(2011, 9, 30);
  f.nonZeroOnly = false;
  return f;
}

// What a grid shows of a list: its first page, then its last page.
template <typename Lines, typename Read>
void FirstAndLastPage(const Lines& lines, Read read) {
  const int n = int(lines.size()), page = ListRowPages::kPageRows;
  for (int i = 0; i < qMin(n, page); ++i) read(i);
  for (int i = qMax(0, n - page); i < n; ++i) read(i);
}

void Engine(benchmark::State& state, Company& company) {
  if (!company.ok) return state.SkipWithError("company not built");
  qint64 lines = 0, pages = 0;
  for (auto _ : state) {
    AccountCard card;
    if (!LoadAccountCard(*company.context, CardFilter(), &card)) state.SkipWithError("card failed");
    FirstAndLastPage(card.lines, [&](int i) { benchmark::DoNotOptimize(card.lines.At(i).SALDO); });
    Statement statement;
    if (!LoadStatement(*company.context, StatementOf(), &statement)) state.SkipWithError("statement failed");
    FirstAndLastPage(statement.lines, [&](int i) { benchmark::DoNotOptimize(statement.lines.at(i).SALDO); });
    lines = card.lines.size() + statement.lines.size();
    pages = card.lines.CachedPages() + statement.lines.CachedPages();
  }
  state.counters["lines"] = double(lines);
  state.counters["cached_pages"] = double(pages);
}

// The same reads through prepared statements, each row's columns read.
void Raw(benchmark::State& state, Company& company) {
  if (!company.ok) return state.SkipWithError("company not built");
  sqlite3* db = company.db.Handle();
  const char* const kSql[] = {
      // The card: carried forward, period, account totals, lines.
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2 AND DATREG < ?3",
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2 AND DATREG >= ?3",
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2",
      "SELECT MOVCON.IDDOC, MOVCON.IDRIG, MOVCON.DATREG, GIOCON.DESMOV, MOVCON.DARE, MOVCON.AVERE, MOVCON.OKSPUNTA "
      "FROM MOVCON LEFT JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC WHERE MOVCON.KEYCONTO = ?1 AND MOVCON.DATREG >= ?2 "
      "AND MOVCON.DATREG >= ?3 ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG",
      // The statement: totals, the two ranges, documents, payments, instalments.
      "SELECT Sum(TOTPART + TOTINSOLUTI), Sum(TOTPAGAMENTI + TOTSTORNI) FROM NEWPART WHERE KEYCONTO = ?4",
      "SELECT Sum(TOTPART), Sum(ACCONTO) FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC < ?3",
      "SELECT Sum(INSOLUTI), Sum(PAGAMENTI) FROM NEWPAGRIG WHERE KEYCONTO = ?4 AND DATPAG < ?3",
      "SELECT Sum(TOTPART), Sum(ACCONTO) FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC >= ?5",
      "SELECT Sum(INSOLUTI), Sum(PAGAMENTI) FROM NEWPAGRIG WHERE KEYCONTO = ?4 AND DATPAG >= ?5",
      "SELECT IDDOC, DATDOC, NRDOC, TOTPART, TOTPAGAMENTI FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC >= ?3 "
      "AND DATDOC < ?5",
      "SELECT R.IDDOC, R.DATPAG, R.PAGAMENTI, H.NOTERIF, P.NRDOC FROM NEWPAGRIG R LEFT JOIN NEWPAG H ON H.IDDOC = "
      "R.IDDOC LEFT JOIN NEWPART P ON P.IDDOC = R.IDDOCPART WHERE R.KEYCONTO = ?4 AND R.DATPAG >= ?3 AND R.DATPAG < ?5",
      "SELECT S.IDDOC, S.DATSCAD, S.TOTRATA, P.NRDOC FROM NEWSCAD S LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC "
      "WHERE S.KEYCONTO = ?4 AND S.SALDORATA <> 0 ORDER BY S.DATSCAD",
  };
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : kSql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return state.SkipWithError(sqlite3_errmsg(db));
    statements.push_back(st);
  }
  qint64 rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (sqlite3_stmt* st : statements) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, "05-01-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, "2011-01-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, "2011-03-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, "C-00001", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, "2011-10-01", -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
      }
    }
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  state.counters["rows"] = double(rows);
}

void BM_EngineSmall(benchmark::State& state) { Engine(state, Small()); }
void BM_EngineLarge(benchmark::State& state) { Engine(state, Large()); }
void BM_RawSmall(benchmark::State& state) { Raw(state, Small()); }
void BM_RawLarge(benchmark::State& state) { Raw(state, Large()); }

BENCHMARK(BM_EngineSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
