// Opening and scrolling a list window over a generated table of 100,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include "data/ado_connection.h"
#include "data/lists/list_files.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/win_runquery.h"

namespace {

using namespace crv;

// Times a list over one generated CLIENTI table: opening it, paging through it, dragging it to its
// end and finding a row by key. Each benchmark first calls Data(), which on its first call builds
// the database and the CLIENTI.LST definition and points the list code at both. A TWinRUNQUERY
// then runs that definition into the QTableView given as HostGrid, and the benchmarks work on the
// grid and its scroll bar.
constexpr int kRows = 100000;

struct Fixture {
  // Declared before db, so the connection is destroyed first and the folder is removed after it.
  QTemporaryDir dir;
  TMAdoConnection db;
  Fixture() {
    db.Open(dir.filePath("ditta.db"), true);
    db.Execute("CREATE TABLE CLIENTI (COD TEXT COLLATE NOCASE PRIMARY KEY, DES TEXT COLLATE NOCASE, CITTA TEXT,"
               " FIDO REAL)");
    db.BeginNested();
    // DES counts down and is not padded, so it sorts as text: row 99999, "CLIENTE NUMERO 1", comes
    // first and row 1, "CLIENTE NUMERO 99999", comes last.
    for (int i = 0; i < kRows; ++i)
      db.Execute("INSERT INTO CLIENTI VALUES (?,?,?,?)",
                 {QString("%1").arg(i, 6, 10, QChar('0')), QString("CLIENTE NUMERO %1").arg(kRows - i),
                  QString("CITTA %1").arg(i % 100), double(i % 1000) * 1.5});
    db.CommitNested();
    QDir().mkpath(dir.filePath("toolkit"));
    QFile f(dir.filePath("toolkit/CLIENTI.LST"));
    f.open(QIODevice::WriteOnly);
    f.write("[DEFAULT]\nTITOLO=Clienti\nMASTER=CLIENTI\nFLD1=CLIENTI,COD,7,Codice\nFLD2=CLIENTI,DES,30,Ragione sociale\n"
            "FLD3=CLIENTI,CITTA,18,Localita'\nFLD4=CLIENTI,FIDO,12,Fido,R,#,2\nORDERBY=CLIENTI.DES\nRETKEY=COD\n");
    f.close();
    SetListFolders({QString(), dir.filePath("toolkit")});
    // The list code gets a pointer to a member, which stays valid because the fixture is a static
    // that lives until the process ends.
    SetListConnectionOverride(&db);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

// Reads the rows and sets up the grid (embedded, so no modal loop).
void BM_OpenList(benchmark::State& state) {
  Data();
  QTableView host;
  host.resize(900, 600);
  host.show();
  for (auto _ : state) {
    TWinRUNQUERY list;
    list.HostGrid = &host;
    list.RunList("CLIENTI", "DEFAULT", QString());
    QApplication::processEvents();
    benchmark::DoNotOptimize(host.model()->rowCount());
    // The grid outlives the list, so it lets go of the model before the list is destroyed at the
    // end of the pass.
    host.setModel(nullptr);
  }
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);

// Pages through the whole list; only the visible rows are painted.
void BM_ScrollList(benchmark::State& state) {
  Data();
  QTableView host;
  host.resize(900, 600);
  host.show();
  TWinRUNQUERY list;
  list.HostGrid = &host;
  list.RunList("CLIENTI", "DEFAULT", QString());
  QApplication::processEvents();
  QScrollBar* bar = host.verticalScrollBar();
  state.counters["rows"] = host.model()->rowCount();
  state.counters["pages"] = 200;
  for (auto _ : state) {
    // qMax keeps the step at 1 or more: with a maximum below 200 the division gives 0 and the loop
    // would not end.
    for (int v = bar->minimum(); v <= bar->maximum(); v += qMax(1, bar->maximum() / 200)) {
      bar->setValue(v);
      host.viewport()->repaint();
      benchmark::DoNotOptimize(host.indexAt(QPoint(5, 5)).row());
    }
  }
}
BENCHMARK(BM_ScrollList)->Unit(benchmark::kMillisecond);

// What the operator feels: the list opens and is dragged to its end.
void BM_OpenAndScrollToEnd(benchmark::State& state) {
  Data();
  QTableView host;
  host.resize(900, 600);
  host.show();
  for (auto _ : state) {
    TWinRUNQUERY list;
    list.HostGrid = &host;
    list.RunList("CLIENTI", "DEFAULT", QString());
    QApplication::processEvents();
    QScrollBar* bar = host.verticalScrollBar();
    for (int v = bar->minimum(); v <= bar->maximum(); v += qMax(1, bar->maximum() / 50)) {
      bar->setValue(v);
      host.viewport()->repaint();
    }
    // The steps can stop short of the end: a maximum of 99,980 gives steps of 1,999 and a last
    // stop at 99,950.
    bar->setValue(bar->maximum());
    host.viewport()->repaint();
    benchmark::DoNotOptimize(host.indexAt(QPoint(5, 5)).row());
    host.setModel(nullptr);
  }
}
BENCHMARK(BM_OpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

// A search by key for the last row of the list (its name sorts last).
void BM_FindFarRow(benchmark::State& state) {
  Data();
  QTableView host;
  TWinRUNQUERY list;
  list.HostGrid = &host;
  list.RunList("CLIENTI", "DEFAULT", QString());
  for (auto _ : state) benchmark::DoNotOptimize(list.Model()->LocateExact("COD", "000001"));
}
BENCHMARK(BM_FindFarRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, because its constructor picks the platform. A value already
  // in the environment is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
