// In-memory dataset speed: filling, ordering and searching by index.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "data/mem_dataset.h"

using namespace crv;

namespace {

// Measures a dataset held in memory at 100,000 rows: appending, sorting, finding a key and
// walking. Each benchmark defines its own dataset and fills it through the same two helpers, so
// they share no state and can run in any order. Except in the append benchmark, the fill comes
// before the timed loop.
constexpr int kRows = 100000;

void Define(TMemDataSet& ds) {
  ds.SetFieldsDefinitionItems({"NR;14;0;0", "COD;1;10;0", "GRUPPO;3;0;0", "IMP;6;0;0"});
  ds.Open();
}

void Fill(TMemDataSet& ds, int rows) {
  ds.DisableControls();
  for (int i = 0; i < rows; ++i) {
    ds.Append();
    // 7919 shares no factor with 100,000, so each key appears once, in scrambled order: row 13
    // gets 102947 % 100000, so "00002947". The zeros make text order match number order.
    ds.Fields(1)->SetAsString(QString::number((i * 7919) % rows).rightJustified(8, '0'));
    ds.Fields(2)->SetAsInteger(i % 97);
    ds.Fields(3)->SetAsFloat(i * 0.5);
    ds.Post();
  }
  ds.EnableControls();
}

void BM_Append(benchmark::State& state) {
  for (auto _ : state) {
    TMemDataSet ds;
    Define(ds);
    Fill(ds, kRows);
    benchmark::DoNotOptimize(ds.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

void BM_OrderByTwoFields(benchmark::State& state) {
  TMemDataSet ds;
  Define(ds);
  Fill(ds, kRows);
  bool flip = false;
  for (auto _ : state) {
    ds.SetOrderBy(flip ? "COD;GRUPPO" : "GRUPPO;COD");
    state.PauseTiming();
    // Drops the order and its index definitions with the clock stopped, so that the next pass has
    // to sort again; flip swaps the fields for the same reason.
    ds.SetOrderBy("");
    ds.IndexDefs().Clear();
    flip = !flip;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrderByTwoFields)->Unit(benchmark::kMillisecond);

void BM_LocateOnIndex(benchmark::State& state) {
  TMemDataSet ds;
  Define(ds);
  Fill(ds, kRows);
  ds.SetOrderBy("COD");
  int i = 0;
  for (auto _ : state) {
    const QString key = QString::number((i * 104729) % kRows).rightJustified(8, '0');
    benchmark::DoNotOptimize(ds.Locate("COD", key));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocateOnIndex)->Iterations(kRows);

void BM_LocateThroughSideIndex(benchmark::State& state) {
  TMemDataSet ds;
  Define(ds);
  Fill(ds, kRows);
  // The rows stay in fill order here, as no order is set: the index on COD stands beside them and
  // serves only the search.
  ds.IndexDefs().Add("BYCOD", "COD", ixPrimary);
  int i = 0;
  for (auto _ : state) {
    const QString key = QString::number((i * 104729) % kRows).rightJustified(8, '0');
    benchmark::DoNotOptimize(ds.Locate("COD", key));
    ++i;
  }
}
BENCHMARK(BM_LocateThroughSideIndex)->Iterations(kRows);

void BM_Navigate(benchmark::State& state) {
  TMemDataSet ds;
  Define(ds);
  Fill(ds, kRows);
  for (auto _ : state) {
    double sum = 0;
    // The sum gives the compiler a result to keep, so the field reads stay in the loop.
    for (ds.First(); !ds.Eof(); ds.Next()) sum += ds.Fields(3)->AsFloat();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Navigate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
