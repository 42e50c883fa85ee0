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
// small ones (BM_LargeAgainstSmall), and the engine with raw prepared
// statements doing the same sums and reading the same lines
// (BM_EngineAgainstRaw, per company).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "data/lists/list_row_pages.h"
#include "entry/engine/statement_of_account.h"
#include "inquiry_bench_companies.h"
#include "ledger/engine/account_card.h"
#include "bench_goal.h"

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

// One opening of the card and the statement, as the dialogs make it.
bool EngineOnce(Company& company) {
  AccountCard card;
  if (!LoadAccountCard(*company.context, CardFilter(), &card)) return false;
  FirstAndLastPage(card.lines, [&](int i) { benchmark::DoNotOptimize(card.lines.At(i).SALDO); });
  Statement statement;
  if (!LoadStatement(*company.context, StatementOf(), &statement)) return false;
  FirstAndLastPage(statement.lines, [&](int i) { benchmark::DoNotOptimize(statement.lines.at(i).SALDO); });
  return true;
}

// The same reads as raw prepared statements.
std::vector<const char*> RawSql() {
  return {
      // The card: carried forward, period, account totals, lines.
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2 AND DATREG < ?3",
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2 AND DATREG >= ?3",
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2",
      "SELECT MOVCON.IDDOC, MOVCON.IDRIG, MOVCON.DATREG, GIOCON.DESMOV, MOVCON.DARE, MOVCON.AVERE, "
      "MOVCON.OKSPUNTA FROM MOVCON LEFT JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC WHERE MOVCON.KEYCONTO = ?1 "
      "AND MOVCON.DATREG >= ?2 AND MOVCON.DATREG >= ?3 ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG",
      // The statement: totals, the two ranges, documents, payments, instalments.
      "SELECT Sum(TOTPART + TOTINSOLUTI), Sum(TOTPAGAMENTI + TOTSTORNI) FROM NEWPART WHERE KEYCONTO = ?4",
      "SELECT Sum(TOTPART), Sum(ACCONTO) FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC < ?3",
      "SELECT Sum(INSOLUTI), Sum(PAGAMENTI) FROM NEWPAGRIG WHERE KEYCONTO = ?4 AND DATPAG < ?3",
      "SELECT Sum(TOTPART), Sum(ACCONTO) FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC >= ?5",
      "SELECT Sum(INSOLUTI), Sum(PAGAMENTI) FROM NEWPAGRIG WHERE KEYCONTO = ?4 AND DATPAG >= ?5",
      "SELECT IDDOC, DATDOC, NRDOC, TOTPART, TOTPAGAMENTI FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC >= ?3 "
      "AND DATDOC < ?5",
      "SELECT R.IDDOC, R.DATPAG, R.PAGAMENTI, H.NOTERIF, P.NRDOC FROM NEWPAGRIG R LEFT JOIN NEWPAG H ON H.IDDOC "
      "= R.IDDOC LEFT JOIN NEWPART P ON P.IDDOC = R.IDDOCPART WHERE R.KEYCONTO = ?4 AND R.DATPAG >= ?3 AND "
      "R.DATPAG < ?5",
      "SELECT S.IDDOC, S.DATSCAD, S.TOTRATA, P.NRDOC FROM NEWSCAD S LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC "
      "WHERE S.KEYCONTO = ?4 AND S.SALDORATA <> 0 ORDER BY S.DATSCAD",
  };
}

void BM_EngineAgainstRaw(benchmark::State& state) {
  Company& company = state.range(0) ? Large() : Small();
  bench::RawReads raw(company, RawSql(), {"05-01-01", "2011-01-01", "2011-03-01", "C-00001", "2011-10-01"});
  bench::EngineAgainstRaw(state, company, EngineOnce, raw);
}

void BM_LargeAgainstSmall(benchmark::State& state) { bench::LargeAgainstSmall(state, EngineOnce); }

BENCHMARK(BM_EngineAgainstRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LargeAgainstSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
