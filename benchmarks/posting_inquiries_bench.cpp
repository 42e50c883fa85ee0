// The due dates of one customer, the collections of one account and the
// withholding documents of one supplier, on the small and the large
// company of the account card benchmark (inquiry_bench_companies.h),
// against raw prepared sqlite3 statements doing the same reads. Each
// iteration opens the three lists: their sums and their first page of
// lines. Compare the large runs with the small ones, and the engine with
// BM_Raw* of the same company.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "entry/engine/instalments_inquiry.h"
#include "entry/engine/payments_inquiry.h"
#include "entry/engine/withholding_inquiry.h"
#include "inquiry_bench_companies.h"

namespace {

using namespace crv;
using bench::Company;

template <typename Lines>
qint64 FirstPage(const Lines& lines) {
  const int n = qMin(lines.size(), int(ListRowPages::kPageRows));
  for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(lines.at(i));
  return n;
}

void Engine(benchmark::State& state, Company& company) {
  if (!company.ok) return state.SkipWithError("company not built");
  DueDatesFilter due;
  due.kind = "C";
  due.account = "C-00001";
  due.from = QDate(2011, 3, 1);
  due.to = QDate(2011, 9, 30);
  PaymentsFilter payments;
  payments.kind = "INC";
  payments.account = "C-00001";
  payments.from = QDate(2011, 3, 1);
  payments.to = QDate(2011, 9, 30);
  payments.details = true;
  WithholdingFilter withholding;
  withholding.kind = "F";
  withholding.account = "F-00001";
  withholding.from = QDate(2011, 3, 1);
  withholding.to = QDate(2011, 9, 30);
  qint64 lines = 0;
  for (auto _ : state) {
    DueDatesList a;
    PaymentsList b;
    WithholdingList c;
    if (!LoadDueDates(*company.context, due, &a) || !LoadPayments(*company.context, payments, &b) ||
        !LoadWithholdingDocuments(*company.context, withholding, &c))
      state.SkipWithError("load failed");
    // The first page the window shows, made into lines.
    lines = FirstPage(a.lines) + FirstPage(b.lines) + FirstPage(c.lines);
  }
  state.counters["lines"] = double(lines);
}

void Raw(benchmark::State& state, Company& company) {
  if (!company.ok) return state.SkipWithError("company not built");
  sqlite3* db = company.db.Handle();
  const char* const kSql[] = {
      // Due dates: totals, before, lines, after.
      "SELECT Sum(S.TOTRATA + S.INSOLUTI), Sum(S.PAGAMENTI + S.ABBUONI + S.STORNI) FROM NEWSCAD S "
      "LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC WHERE S.TIPOPART = 'C' AND S.KEYCONTO = ?1",
      "SELECT Sum(S.TOTRATA + S.INSOLUTI), Sum(S.PAGAMENTI + S.ABBUONI + S.STORNI) FROM NEWSCAD S "
      "LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC WHERE S.TIPOPART = 'C' AND S.KEYCONTO = ?1 AND S.DATSCAD < ?2",
      "SELECT S.DATSCAD, S.TIPORATA, S.KEYCONTO, D.DES, S.TOTRATA, S.PAGAMENTI, P.NRDOC, P.DATDOC, S.IDDOC "
      "FROM (NEWSCAD S LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC) LEFT JOIN DESCONTI D ON S.KEYCONTO = D.KEYCONTO "
      "WHERE S.TIPOPART = 'C' AND S.KEYCONTO = ?1 AND S.DATSCAD >= ?2 AND S.DATSCAD < ?3 ORDER BY S.DATSCAD, D.DES",
      "SELECT Sum(S.TOTRATA + S.INSOLUTI), Sum(S.PAGAMENTI + S.ABBUONI + S.STORNI) FROM NEWSCAD S "
      "LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC WHERE S.TIPOPART = 'C' AND S.KEYCONTO = ?1 AND S.DATSCAD >= ?3",
      // Collections: the account's share, before and after, the operations and their lines.
      "SELECT Sum(R.PAGAMENTI) FROM NEWPAGRIG R LEFT JOIN NEWPAG H ON H.IDDOC = R.IDDOC WHERE H.TOTINC <> 0 "
      "AND R.KEYCONTO = ?1",
      "SELECT Sum(R.PAGAMENTI) FROM NEWPAGRIG R LEFT JOIN NEWPAG H ON H.IDDOC = R.IDDOC WHERE H.TOTINC <> 0 "
      "AND R.KEYCONTO = ?1 AND H.DATPAG < ?2",
      "SELECT Sum(R.PAGAMENTI) FROM NEWPAGRIG R LEFT JOIN NEWPAG H ON H.IDDOC = R.IDDOC WHERE H.TOTINC <> 0 "
      "AND R.KEYCONTO = ?1 AND H.DATPAG >= ?3",
      "SELECT H.IDDOC, H.DATPAG, H.TIPOOPE, H.TOTDOC, H.KEYCONTO, R.KEYCONTO, R.PAGAMENTI, R.ABBUONI FROM NEWPAG H "
      "LEFT JOIN NEWPAGRIG R ON R.IDDOC = H.IDDOC WHERE H.TOTINC <> 0 AND R.KEYCONTO = ?1 AND H.DATPAG >= ?2 "
      "AND H.DATPAG < ?3 ORDER BY H.DATPAG, H.IDDOC",
      // Withholding: totals, before, documents, after.
      "SELECT Sum(TOTRIT), Sum(TOTRITVER), Sum(ENASARCO), Sum(INPS1 + INPS2) FROM COMPTER WHERE TIPOMOV = 'F' "
      "AND CODANA = ?4",
      "SELECT Sum(TOTRIT), Sum(TOTRITVER), Sum(ENASARCO), Sum(INPS1 + INPS2) FROM COMPTER WHERE TIPOMOV = 'F' "
      "AND CODANA = ?4 AND DATDOC < ?2",
      "SELECT C.IDDOC, C.CODANA, D.DES, C.NRDOC, C.DATDOC, C.NETTO, C.TOTRIT, C.TOTRITVER FROM COMPTER C "
      "LEFT JOIN DESCONTI D ON D.KEYCONTO = C.CODANA WHERE C.TIPOMOV = 'F' AND C.CODANA = ?4 AND C.DATDOC >= ?2 "
      "AND C.DATDOC < ?3 ORDER BY C.DATDOC, C.NRPROT",
      "SELECT Sum(TOTRIT), Sum(TOTRITVER), Sum(ENASARCO), Sum(INPS1 + INPS2) FROM COMPTER WHERE TIPOMOV = 'F' "
      "AND CODANA = ?4 AND DATDOC >= ?3",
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
      sqlite3_bind_text(st, 1, "C-00001", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, "2011-03-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, "2011-10-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, "F-00001", -1, SQLITE_STATIC);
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

void BM_EngineSmall(benchmark::State& state) { Engine(state, bench::Small()); }
void BM_EngineLarge(benchmark::State& state) { Engine(state, bench::Large()); }
void BM_RawSmall(benchmark::State& state) { Raw(state, bench::Small()); }
void BM_RawLarge(benchmark::State& state) { Raw(state, bench::Large()); }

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
