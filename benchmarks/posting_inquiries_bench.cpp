// The due dates of one customer, the collections of one account and the
// withholding documents of one supplier, on the small and the large
// company of the account card benchmark (inquiry_bench_companies.h),
// against raw prepared sqlite3 statements doing the same reads. Each
// iteration opens the three lists: their sums and their first page of
// lines. BM_LargeAgainstSmall compares the large company with the small
// one, BM_EngineAgainstRaw the engine with raw statements doing the same
// reads on one company.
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

// One opening of the three lists, as the dialogs make it.
bool EngineOnce(Company& company) {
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
  DueDatesList a;
  PaymentsList b;
  WithholdingList c;
  if (!LoadDueDates(*company.context, due, &a) || !LoadPayments(*company.context, payments, &b) ||
      !LoadWithholdingDocuments(*company.context, withholding, &c))
    return false;
  // The first page the window shows, made into lines.
  benchmark::DoNotOptimize(FirstPage(a.lines) + FirstPage(b.lines) + FirstPage(c.lines));
  return true;
}

// The same reads as raw prepared statements.
std::vector<const char*> RawSql() {
  return {
      // Due dates: totals, before, lines, after.
      "SELECT Sum(S.TOTRATA + S.INSOLUTI), Sum(S.PAGAMENTI + S.ABBUONI + S.STORNI) FROM NEWSCAD S "
      "LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC WHERE +S.TIPOPART = 'C' AND S.KEYCONTO = ?1",
      "SELECT Sum(S.TOTRATA + S.INSOLUTI), Sum(S.PAGAMENTI + S.ABBUONI + S.STORNI) FROM NEWSCAD S "
      "LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC WHERE +S.TIPOPART = 'C' AND S.KEYCONTO = ?1 AND S.DATSCAD < ?2",
      "SELECT S.DATSCAD, S.TIPORATA, S.KEYCONTO, D.DES, S.TOTRATA, S.PAGAMENTI, P.NRDOC, P.DATDOC, S.IDDOC "
      "FROM (NEWSCAD S LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC) LEFT JOIN DESCONTI D ON S.KEYCONTO = D.KEYCONTO "
      "WHERE +S.TIPOPART = 'C' AND S.KEYCONTO = ?1 AND S.DATSCAD >= ?2 AND S.DATSCAD < ?3 ORDER BY S.DATSCAD, D.DES",
      "SELECT Sum(S.TOTRATA + S.INSOLUTI), Sum(S.PAGAMENTI + S.ABBUONI + S.STORNI) FROM NEWSCAD S "
      "LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC WHERE +S.TIPOPART = 'C' AND S.KEYCONTO = ?1 AND S.DATSCAD >= ?3",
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
}

void BM_EngineAgainstRaw(benchmark::State& state) {
  Company& company = state.range(0) ? bench::Large() : bench::Small();
  bench::RawReads raw(company, RawSql(), {"C-00001", "2011-03-01", "2011-10-01", "F-00001"});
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
