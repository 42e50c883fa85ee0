// The table dataset against one raw prepared sqlite3 statement doing the
// same reads, on a table of 1,000,000 rows with a two-field primary key.
// Counters: layer_ms and raw_ms per run of the work, and their ratio (the
// seek with 100 steps and the full scan at most 1.5). The described walk
// adds a lookup field (the code's description from a table of 20,000
// codes) and a calculated field, against a raw join.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/sql_statement.h"
#include "bench_goal.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

// Builds one temporary database on first use and keeps it, with its open table datasets, for all
// the benchmarks. Each benchmark prepares raw statements on that same connection, then in every
// iteration walks the same rows through the dataset and through a statement, each timed by its own
// clock readings. Both sides add what they read to one Sink, and Report turns the two time totals
// into a ratio with an upper limit. The fixture has to exist before the timed loop starts, or its
// fill would be measured too.
constexpr int kRows = 1000000;
constexpr int kPerCode = 50;  // rows per COD value: 20,000 codes

// Member order matters, since destruction runs backwards: the datasets go before the connection
// they point to, described goes before the codes table it looks up in, and the directory goes
// last, after the database in it.
struct Fixture {
  QTemporaryDir dir;
  TMAdoConnection db;
  std::unique_ptr<TMAdoTable> table;
  std::unique_ptr<TMAdoTable> codes;
  std::unique_ptr<TMAdoTable> described;  // MOV with DESCOD (lookup) and DOPPIO (calculated)
  Fixture() {
    db.Open(dir.filePath("bench.sqlite"), true);
    // Speeds up the fill only; FULL is set again after the commit, before anything is measured.
    db.Execute("PRAGMA synchronous=OFF");
    // The table keeps its rowid, so the primary key is a separate index: a walk in key order goes
    // through the index and fetches each row by rowid.
    db.Execute(
        "CREATE TABLE MOV (COD TEXT(6) COLLATE NOCASE, NR INTEGER, DES TEXT(30) COLLATE NOCASE,"
        " IMPORTO DOUBLE, CONSTRAINT \"PrimaryKey\" PRIMARY KEY (COD, NR))");
    // One transaction spans both fills and the creation of CODICI. Each insert statement sits in
    // its own block, so it is destroyed before the commit.
    db.BeginNested();
    {
      SqlStatement ins(db, "INSERT INTO MOV VALUES (?, ?, ?, ?)");
      // Codes in scrambled order so the rowid order is not the key order.
      for (int i = 0; i < kRows; ++i) {
        // 7919 shares no factor with 20,000, so each block of 50 rows gets a code of its own: rows
        // 50 to 99 get 7919, rows 150 to 199 get 23757 % 20000 = 3757. With NR running from 0 to
        // 49 inside a block, no key repeats.
        int code = int((qint64(i / kPerCode) * 7919) % (kRows / kPerCode));
        ins.Execute({QStringLiteral("%1").arg(code, 6, 10, QChar('0')), i % kPerCode,
                     QStringLiteral("Riga %1").arg(i), i * 0.25});
      }
    }
    db.Execute("CREATE TABLE CODICI (COD TEXT(6) COLLATE NOCASE PRIMARY KEY, DES TEXT(30))");
    {
      SqlStatement ins(db, "INSERT INTO CODICI VALUES (?, ?)");
      for (int c = 0; c < kRows / kPerCode; ++c)
        ins.Execute({QStringLiteral("%1").arg(c, 6, 10, QChar('0')), QStringLiteral("Codice %1").arg(c)});
    }
    db.CommitNested();
    db.Execute("PRAGMA synchronous=FULL");
    // Opened before described, whose lookup field is given a pointer to this dataset.
    codes = std::make_unique<TMAdoTable>(&db);
    codes->SetTableName("CODICI");
    codes->SetIndexName("PrimaryKey");
    codes->Open();
    described = std::make_unique<TMAdoTable>(&db);
    described->SetTableName("MOV");
    described->SetIndexName("PrimaryKey");
    // Added fields follow the four table columns, so DESCOD is field 4 and DOPPIO field 5. The
    // calculation below and ReadDescribedRow rely on these positions.
    described->AddLookupField("DESCOD", ftString, 30, "COD", codes.get(), "COD", "DES");
    described->AddCalculatedField("DOPPIO", ftFloat);
    described->OnCalcFields = [](TDataSet& d) { d.Fields(5)->SetAsFloat(d.Fields(3)->AsFloat() * 2); };
    described->Open();
    table = std::make_unique<TMAdoTable>(&db);
    table->SetTableName("MOV");
    table->SetIndexName("PrimaryKey");
    table->Open();
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// What a reader does with a row: take every column's value.
struct Sink {
  // Totals that both sides add to; they end in DoNotOptimize, so the compiler can't drop the reads
  // as unused.
  qint64 n = 0;
  double sum = 0;
  qsizetype chars = 0;
};

void ReadLayerRow(TMAdoTable& t, Sink& s) {
  s.chars += t.Fields(0)->AsString().size() + t.Fields(2)->AsString().size();
  s.n += t.Fields(1)->AsInteger();
  s.sum += t.Fields(3)->AsFloat();
}

// Builds a QString from each text column, as the dataset's AsString also delivers one; counting
// raw bytes would spare this side the conversion.
void ReadRawRow(sqlite3_stmt* st, Sink& s) {
  s.chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                               sqlite3_column_bytes(st, 0)).size();
  s.n += sqlite3_column_int64(st, 1);
  s.chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                               sqlite3_column_bytes(st, 2)).size();
  s.sum += sqlite3_column_double(st, 3);
}

// Spreads the walks over the key range: k = 1 gives "000037", k = 541 gives 20017 % 20000, so
// "000017". 37 shares no factor with 20,000, so 20,000 walks in a row start at different codes.
QString CodeOf(int k) { return QStringLiteral("%1").arg((k * 37) % (kRows / kPerCode), 6, 10, QChar('0')); }

void LayerSeekNext(int k, Sink& s) {
  TMAdoTable& t = *F().table;
  // NR 3 exists for every code, so the seek has an exact match. The 101 rows then normally cross
  // codes: 47 rows left of the first, 50 of the next and 4 of the third.
  SeekKey(t, {CodeOf(k), 3});
  ReadLayerRow(t, s);
  for (int i = 0; i < 100; ++i) {
    t.KeyNext();
    ReadLayerRow(t, s);
  }
}

void ReadDescribedRow(TMAdoTable& t, Sink& s) {
  ReadLayerRow(t, s);
  s.chars += t.Fields(4)->AsString().size();
  s.sum += t.Fields(5)->AsFloat();
}

void LayerSeekNextDescribed(int k, Sink& s) {
  TMAdoTable& t = *F().described;
  SeekKey(t, {CodeOf(k), 3});
  ReadDescribedRow(t, s);
  for (int i = 0; i < 100; ++i) {
    t.KeyNext();
    ReadDescribedRow(t, s);
  }
}

void RawSeekNextDescribed(sqlite3_stmt* st, int k, Sink& s) {
  const QByteArray code = CodeOf(k).toUtf8();
  // The reset must come before the binds, as SQLite refuses to bind to a statement that is still
  // being stepped.
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, 3);
  // 101 rows are the one sought plus 100 steps, as on the dataset side. The statement has no
  // LIMIT, so this count is what ends the walk.
  for (int i = 0; i < 101 && sqlite3_step(st) == SQLITE_ROW; ++i) {
    ReadRawRow(st, s);
    s.chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)),
                                 sqlite3_column_bytes(st, 4)).size();
    // Does the work of the calculated field DOPPIO, so both sides compute the doubled amount on
    // every row.
    s.sum += sqlite3_column_double(st, 3) * 2;
  }
  sqlite3_reset(st);
}

void RawSeekNext(sqlite3_stmt* st, int k, Sink& s) {
  const QByteArray code = CodeOf(k).toUtf8();
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, 3);
  for (int i = 0; i < 101 && sqlite3_step(st) == SQLITE_ROW; ++i) ReadRawRow(st, s);
  // Stopping early leaves the statement active; the reset ends its read instead of holding it open
  // until the next walk.
  sqlite3_reset(st);
}

void LayerScan(Sink& s) {
  TMAdoTable& t = *F().table;
  // The dataset is shared and stands wherever the last walk left it, so the scan has to go back to
  // the first row.
  t.First();
  while (!t.Eof()) {
    ReadLayerRow(t, s);
    t.Next();
  }
}

void RawScan(sqlite3_stmt* st, Sink& s) {
  sqlite3_reset(st);
  while (sqlite3_step(st) == SQLITE_ROW) ReadRawRow(st, s);
  sqlite3_reset(st);
}

// Prepared once per benchmark, outside the timed loop, on the datasets' own connection. Both sides
// therefore share one page cache, which is why the order of running matters.
struct RawStatements {
  sqlite3_stmt* seek = nullptr;
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* described = nullptr;
  RawStatements() {
    sqlite3* h = F().db.Handle();
    // The row value comparison orders by COD first and NR second, just like the key, so SQLite can
    // enter the index at the start point and read on without sorting.
    sqlite3_prepare_v2(h,
                       "SELECT COD, NR, DES, IMPORTO FROM MOV WHERE (COD, NR) >= (?, ?) "
                       "ORDER BY COD, NR",
                       -1, &seek, nullptr);
    sqlite3_prepare_v2(h, "SELECT COD, NR, DES, IMPORTO FROM MOV ORDER BY COD, NR", -1, &scan,
                       nullptr);
    // The left join keeps a row of MOV even when its code has no description.
    sqlite3_prepare_v2(h,
                       "SELECT M.COD, M.NR, M.DES, M.IMPORTO, C.DES FROM MOV M LEFT JOIN CODICI C ON C.COD = M.COD "
                       "WHERE (M.COD, M.NR) >= (?, ?) ORDER BY M.COD, M.NR",
                       -1, &described, nullptr);
  }
  ~RawStatements() {
    sqlite3_finalize(described);
    sqlite3_finalize(seek);
    sqlite3_finalize(scan);
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reports the average milliseconds of one run, also where the benchmark's own unit is
// microseconds. The ratio of the totals equals the ratio of the averages; a raw total of zero
// gives 0 instead of a division by zero.
void Report(benchmark::State& state, double layer, double raw, double goal) {
  const double runs = double(state.iterations());
  bench::ReportRatio(state, layer / runs, raw / runs, raw > 0 ? layer / raw : 0,
                     bench::AtMost(goal, "table dataset / raw ms"));
}

// Both sides in each iteration, timed separately: the ratio is the check.
void BM_SeekKeyThen100KeyNext(benchmark::State& state) {
  // Forces the million-row fill to happen here, before the loop.
  F();
  RawStatements raw;
  Sink s;
  double layerMs = 0, rawMs = 0;
  int k = 0;
  for (auto _ : state) {
    // k picks both the code, so that both sides walk the same rows, and the order: raw goes first
    // on odd k, the dataset on even k.
    ++k;
    // The side that runs second finds the pages cached: take turns.
    const bool layerFirst = k % 2 == 0;
    if (!layerFirst) {
      auto t = Clock::now();
      RawSeekNext(raw.seek, k, s);
      rawMs += Ms(Clock::now() - t);
    }
    auto t0 = Clock::now();
    LayerSeekNext(k, s);
    layerMs += Ms(Clock::now() - t0);
    if (layerFirst) {
      auto t = Clock::now();
      RawSeekNext(raw.seek, k, s);
      rawMs += Ms(Clock::now() - t);
    }
  }
  benchmark::DoNotOptimize(s);
  Report(state, layerMs, rawMs, 1.5);
}
BENCHMARK(BM_SeekKeyThen100KeyNext)->Unit(benchmark::kMicrosecond);

// The same walk, reading a looked-up description and a calculated amount on
// every row (the descriptions of a few codes per walk: each one looked up
// once, then cached).
void BM_SeekKeyThen100KeyNextDescribed(benchmark::State& state) {
  F();
  RawStatements raw;
  Sink s;
  double layerMs = 0, rawMs = 0;
  int k = 0;
  for (auto _ : state) {
    const bool layerFirst = ++k % 2 == 0;
    if (!layerFirst) {
      auto t = Clock::now();
      RawSeekNextDescribed(raw.described, k, s);
      rawMs += Ms(Clock::now() - t);
    }
    auto t0 = Clock::now();
    LayerSeekNextDescribed(k, s);
    layerMs += Ms(Clock::now() - t0);
    if (layerFirst) {
      auto t = Clock::now();
      RawSeekNextDescribed(raw.described, k, s);
      rawMs += Ms(Clock::now() - t);
    }
  }
  benchmark::DoNotOptimize(s);
  // The limit here is 3, twice that of the plain walk, for the added lookup and calculated fields.
  Report(state, layerMs, rawMs, 3);
}
BENCHMARK(BM_SeekKeyThen100KeyNextDescribed)->Unit(benchmark::kMicrosecond);

void BM_FullScanWithNext(benchmark::State& state) {
  F();
  RawStatements raw;
  Sink s;
  double layerMs = 0, rawMs = 0;
  int k = 0;
  for (auto _ : state) {
    const bool layerFirst = ++k % 2 == 0;
    if (!layerFirst) {
      auto t = Clock::now();
      RawScan(raw.scan, s);
      rawMs += Ms(Clock::now() - t);
    }
    auto t0 = Clock::now();
    LayerScan(s);
    layerMs += Ms(Clock::now() - t0);
    if (layerFirst) {
      auto t = Clock::now();
      RawScan(raw.scan, s);
      rawMs += Ms(Clock::now() - t);
    }
  }
  benchmark::DoNotOptimize(s);
  Report(state, layerMs, rawMs, 1.5);
}
// An even count, so each side goes first twice.
BENCHMARK(BM_FullScanWithNext)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
