// The export of a year of movements against raw sqlite3 and libzip: the
// whole kind-1 run (extraction, copy with chains, INFO, check, packing,
// marks) of a head office's year, with the deletions of a hundredth as
// many documents sent earlier, and as baseline, in the same run, the same
// rows and the INFO row copied by raw statements into a fresh file with
// the same tables in one transaction, the closed file checked as the
// export checks it (integrity, each table's count), packed with libzip at
// the same level (the export deflates the file on several threads, the
// raw copy on one) and the package's size and CRC compared with the file's,
// and FLAGTRASF of the same rows (documents, entries, customers,
// deletions) updated; the export also records the version of each
// document it sent. The two take turns three times, so that the load of
// any moment weighs on both. Goal: the export reaches 0.8 of the raw rate.
// marks_write_s: the longest any write transaction of the export held the
// company.
//
// SaveBesideExport_Worst/N: another workstation saves a journal entry every
// 100 ms while the export of a company of N documents runs (the year, and
// a company ten times larger); the worst wait of a save against 500 ms.
// MarksWriteBesideSaves_Longest/N: in that run, the longest any write
// transaction of the export held the company, against 100 ms.
//
// CRV_BENCH_DOCUMENTS sets the number of documents (100,000 by default).
// engine_peak_MB is how far the export raised the process's resident
// memory above what it held before: run at two sizes to see it stay flat.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench_goal.h"
#include "other_station_saves.h"
#include "data/ado_connection.h"
#include "data/page_cache.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/transfer_books.h"
#include "platform/file_writeback.h"
#include "support/installation_fixture.h"
#include "transfer_bench_books.h"

namespace crv {
namespace {

struct ExportFixture {
  test::InstallationFixture installation;
  QString sender, templatePath, error;
  int documents = 0, copies = 0;

  explicit ExportFixture(int count) : documents(count) {
    sender = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    test::TransferBooks books(2011);
    // The year's documents, and those an earlier transfer sent that were
    // deleted since (a hundredth as many): the export carries their
    // deletions.
    const int deletions = std::max(1, documents / 100);
    if (sender.isEmpty() || !db.Open(sender) || !books.SeedRegisters(db) || !WriteDocuments(db, documents) ||
        !WriteDocuments(db, deletions, documents + 1, 3) || !DeleteSentDocuments(db, documents + 1, deletions)) {
      error = "sender not written: " + db.LastError();
      return;
    }
    templatePath = installation.Root() + "/T-vuoto.mdb";
    if (!WriteTransferTemplate(sender, templatePath)) error = "template";
    // On the disk before the runs, as each copy below: its writing would
    // fall on their saves.
    WriteToDisk(sender);
  }
  // A fresh copy of the sender in a folder of its own (each run writes
  // T-SEDE00-00001 beside it).
  QString Copy() {
    const QString folder = installation.Root() + QString("/copy%1").arg(++copies);
    QDir().mkpath(folder);
    const QString to = folder + "/KV-0001.MDB";
    QFile::copy(sender, to);
    WriteToDisk(to);
    return to;
  }
  // A copy's folder removed once its run is over: a large company's
  // copies would fill the disk.
  static void Drop(const QString& copy) { QDir(QFileInfo(copy).path()).removeRecursively(); }
};

// How long the write transactions of a connection held the company, from
// the start of the statement that took its write lock to the end of the
// one that let it go (the commit or rollback): the time another
// workstation's save may wait on each.
class WriteHolds {
 public:
  explicit WriteHolds(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &WriteHolds::Traced, this);
  }
  ~WriteHolds() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  WriteHolds(const WriteHolds&) = delete;
  WriteHolds& operator=(const WriteHolds&) = delete;
  double LongestSeconds() const { return longest_; }

 private:
  static int Traced(unsigned kind, void* self, void*, void*) {
    auto* holds = static_cast<WriteHolds*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (kind == SQLITE_TRACE_STMT) {
      holds->started_ = now;
      return 0;
    }
    const bool writing = sqlite3_txn_state(holds->db_, "main") == SQLITE_TXN_WRITE;
    if (writing && !holds->holding_) {
      holds->holding_ = true;
      holds->since_ = holds->started_;
    } else if (!writing && holds->holding_) {
      holds->holding_ = false;
      holds->longest_ = std::max(holds->longest_, std::chrono::duration<double>(now - holds->since_).count());
    }
    return 0;
  }
  sqlite3* db_;
  bool holding_ = false;
  std::chrono::steady_clock::time_point started_, since_;
  double longest_ = 0;
};

// The export; markSeconds: the longest any of its write transactions (its
// marks') held the company. The company is open with the program's own
// page cache, as the export window finds it.
bool ExportThroughTheEngine(ExportFixture& f, const QString& copy, double* markSeconds) {
  TMAdoConnection db;
  if (!db.Open(copy) || !SetPageCache(db, kCompanyPageCacheMb)) return false;
  const TransferRun run = test::TransferBooks::HeadOfficeRun(copy, f.templatePath);
  QString package;
  WriteHolds holds(db.Handle());
  const Outcome r = test::TransferBooks::SendYear(db, run, 2011, &package);
  *markSeconds = std::max(*markSeconds, holds.LongestSeconds());
  if (!r) fprintf(stderr, "%s\n", r.Message().toLocal8Bit().constData());
  return bool(r);
}

// A kB figure of /proc/self/status ("VmRSS:", "VmHWM:"); 0 where there is
// none.
long StatusKb(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The export, and how far it raised the resident memory at its peak.
bool ExportMeasuringMemory(ExportFixture& f, const QString& copy, double* peakMb, double* markSeconds) {
  QFile peak("/proc/self/clear_refs");
  if (peak.open(QIODevice::WriteOnly)) peak.write("5");  // the peak starts again from now
  peak.close();
  const long before = StatusKb("VmRSS:");
  const bool ok = ExportThroughTheEngine(f, copy, markSeconds);
  *peakMb = std::max(*peakMb, double(StatusKb("VmHWM:") - before) / 1024.0);
  return ok;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// "SELECT *" of a copy turned into the transfer table's own columns, as
// the writer names them: the company's tables may hold columns of the
// program's own that no package carries.
QByteArray NamedColumns(sqlite3* db, const QByteArray& table, const QByteArray& sql) {
  if (!sql.contains("SELECT * FROM c.")) return sql;
  sqlite3_stmt* info = nullptr;
  QByteArrayList columns;
  if (sqlite3_prepare_v2(db, ("PRAGMA main.table_info(" + table + ")").constData(), -1, &info, nullptr) == SQLITE_OK)
    while (sqlite3_step(info) == SQLITE_ROW)
      columns << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
  sqlite3_finalize(info);
  const QByteArray list = columns.join(", ");
  QByteArray named = sql;
  named.replace("INSERT INTO " + table + " SELECT * FROM c.", "INSERT INTO " + table + " (" + list + ") SELECT " +
                                                                  list + " FROM c.");
  return named;
}

// The rows of a file's table; -1 when it cannot be read.
long long RawCount(sqlite3* db, const char* table) {
  sqlite3_stmt* count = nullptr;
  const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
  long long n = -1;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
    n = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  return n;
}

// The closed file whole, with what was copied into it.
bool RawCheck(const QString& target, const QMap<QByteArray, long long>& copied) {
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(target).constData(), &db) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  sqlite3_stmt* check = nullptr;
  bool whole = sqlite3_prepare_v2(db, "PRAGMA integrity_check(5)", -1, &check, nullptr) == SQLITE_OK &&
               sqlite3_step(check) == SQLITE_ROW &&
               qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
  sqlite3_finalize(check);
  for (auto it = copied.begin(); whole && it != copied.end(); ++it) whole = RawCount(db, it.key().constData()) == it.value();
  return whole;
}

// The package holds the file: one entry of its size and CRC.
bool RawPackageCheck(const QString& target, const QString& archive) {
  QFile file(target);
  if (!file.open(QIODevice::ReadOnly)) return false;
  uLong crc = crc32(0L, Z_NULL, 0);
  QByteArray buffer;
  while (!(buffer = file.read(1 << 20)).isEmpty())
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(buffer.size()));
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &code);
  if (!zip) return false;
  zip_stat_t st;
  const bool same = zip_get_num_entries(zip, 0) == 1 && zip_stat_index(zip, 0, 0, &st) == 0 &&
                    qint64(st.size) == file.size() && st.crc == crc;
  zip_close(zip);
  return same;
}

// The same rows by raw statements, checked, packed by libzip, marked.
bool ExportRaw(ExportFixture& f, const QString& copy) {
  const QString target = QFileInfo(copy).path() + "/T-RAW-00001.mdb";
  if (!QFile::copy(f.templatePath, target)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(target).constData(), &db) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(copy) + "' AS c";
  if (!Exec(db, attach.constData()) || !Exec(db, "BEGIN")) return false;
  const char* copies[][2] = {
      {"MOVIVA",
       "INSERT INTO MOVIVA SELECT * FROM c.MOVIVA WHERE FLAGTRASF <= 2 AND DATREG BETWEEN '2011-01-01' AND '2011-12-31'"},
      {"RIGIVA", "INSERT INTO RIGIVA SELECT * FROM c.RIGIVA WHERE IDDOC IN (SELECT IDDOC FROM main.MOVIVA)"},
      {"GIOCON", "INSERT INTO GIOCON SELECT * FROM c.GIOCON WHERE IDDOC IN (SELECT IDDOC FROM main.MOVIVA)"},
      {"MOVCON", "INSERT INTO MOVCON SELECT * FROM c.MOVCON WHERE IDDOC IN (SELECT IDDOC FROM main.MOVIVA)"},
      {"CLIENTI", "INSERT INTO CLIENTI SELECT * FROM c.CLIENTI"},
      {"SOTTOC", "INSERT INTO SOTTOC SELECT * FROM c.SOTTOC"},
      {"CONTI", "INSERT INTO CONTI SELECT * FROM c.CONTI"},
      {"MASTRI", "INSERT INTO MASTRI SELECT * FROM c.MASTRI"},
      {"DESCONTI", "INSERT INTO DESCONTI SELECT * FROM c.DESCONTI"},
      {"CAUIVA", "INSERT INTO CAUIVA SELECT * FROM c.CAUIVA"},
      {"CODIVA", "INSERT INTO CODIVA SELECT * FROM c.CODIVA"},
      {"CENTRI", "INSERT INTO CENTRI SELECT * FROM c.CENTRI"},
      {"ANADITTA", "INSERT INTO ANADITTA SELECT * FROM c.ANADITTA"},
      {"MOVCANC", "INSERT INTO MOVCANC SELECT * FROM c.MOVCANC WHERE FLAGTRASF <= 2"},
      {"INFO", "INSERT INTO INFO (COD, SEDE, SERIAL) VALUES ('01', '00', 'RAW')"}};
  QMap<QByteArray, long long> copied;
  for (const auto& [table, sql] : copies) {
    if (!Exec(db, NamedColumns(db, table, sql).constData())) return false;
    copied[table] += sqlite3_changes(db);
  }
  if (!Exec(db, "COMMIT") || !Exec(db, "DETACH DATABASE c")) return false;
  closer.reset();
  if (!RawCheck(target, copied)) return false;
  const QString archive = QFileInfo(target).path() + "/T-RAW-00001.zip";
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) return false;
  zip_source_t* source = zip_source_file(zip, QFile::encodeName(target).constData(), 0, -1);
  if (!source || zip_file_add(zip, "T-RAW-00001.mdb", source, ZIP_FL_OVERWRITE) < 0 || zip_close(zip) != 0) {
    zip_discard(zip);
    return false;
  }
  if (!RawPackageCheck(target, archive)) return false;
  sqlite3* company = nullptr;
  if (sqlite3_open(QFile::encodeName(copy).constData(), &company) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> companyCloser(company, sqlite3_close);
  return Exec(company, "BEGIN") &&
         Exec(company, "UPDATE CLIENTI SET FLAGTRASF = 3 WHERE COD IN (SELECT CODCLI FROM MOVIVA WHERE FLAGTRASF <= 2 "
                       "AND DATREG BETWEEN '2011-01-01' AND '2011-12-31')") &&
         Exec(company, "UPDATE MOVIVA SET FLAGTRASF = 3 WHERE FLAGTRASF <= 2 AND DATREG BETWEEN '2011-01-01' AND "
                       "'2011-12-31'") &&
         Exec(company, "UPDATE GIOCON SET FLAGTRASF = 3 WHERE FLAGTRASF <= 2 AND IDDOC IN (SELECT IDDOC FROM MOVIVA)") &&
         Exec(company, "UPDATE MOVCANC SET FLAGTRASF = 3 WHERE FLAGTRASF <= 2") &&
         Exec(company, "COMMIT");
}

// The company of documents documents, made once per run.
ExportFixture& Fixture(int documents) {
  static std::map<int, std::unique_ptr<ExportFixture>> fixtures;
  std::unique_ptr<ExportFixture>& f = fixtures[documents];
  if (!f) f = std::make_unique<ExportFixture>(documents);
  return *f;
}

void BM_ExportAgainstRawCopy(benchmark::State& state) {
  ExportFixture& f = Fixture(Documents());
  if (!f.error.isEmpty()) {
    state.SkipWithError(f.error.toStdString().c_str());
    return;
  }
  double engineSeconds = 0, rawSeconds = 0, peakMb = 0, markSeconds = 0;
  const auto engine = [&] {
    const QString copy = f.Copy();
    const bool ok = ExportMeasuringMemory(f, copy, &peakMb, &markSeconds);
    ExportFixture::Drop(copy);
    return ok;
  };
  const auto raw = [&] {
    const QString copy = f.Copy();
    const bool ok = ExportRaw(f, copy);
    ExportFixture::Drop(copy);
    return ok;
  };
  if (!bench::TimeBothSides(state, engine, raw, &engineSeconds, &rawSeconds)) return;
  const double documents = double(f.documents) * double(state.iterations());
  const double engineRate = documents / engineSeconds, rawRate = documents / rawSeconds;
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.8, "export / raw documents per s"));
  state.counters["engine_peak_MB"] = peakMb;
  // Every other workstation's save waits while a write of the marks runs.
  state.counters["marks_write_s"] = markSeconds;
}
BENCHMARK(BM_ExportAgainstRawCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// The export of a company of documents documents while another
// workstation saves a journal entry every 100 ms into the year being
// exported: every save commits during the run, so every write of the
// marks compares what it marks with what was sent. Run once per size; its
// two rows below read it.
struct ExportBesideSaves {
  bool ran = false;
  std::vector<double> saves;  // ms each save took, -1 for one that failed
  double longestWriteS = 0;
};

const ExportBesideSaves& RunBesideSaves(int documents) {
  static std::map<int, ExportBesideSaves> runs;
  ExportBesideSaves& run = runs[documents];
  if (run.ran) return run;
  run.ran = true;
  ExportFixture& f = Fixture(documents);
  if (!f.error.isEmpty()) return run;
  const QString copy = f.Copy();
  std::atomic<bool> stop{false};
  std::vector<double> saves;
  // On the company's own sub-accounts: the entry saved before the list is
  // read goes with the documents, and the receiver takes it.
  std::thread other([&] {
    saves = bench::SaveEvery100Ms(copy, 5000000, &stop, 0, QStringLiteral("2011-06-15"),
                                  {QStringLiteral("01-03-01"), QStringLiteral("01-03-02"), QStringLiteral("01-03-03")});
  });
  const bool exported = ExportThroughTheEngine(f, copy, &run.longestWriteS);
  stop = true;
  other.join();
  ExportFixture::Drop(copy);
  if (exported) run.saves = saves;
  return run;
}

// Sizes: the year of Documents() documents, and a company ten times
// larger.
void BesideSavesSizes(benchmark::internal::Benchmark* b) {
  b->Arg(Documents())->Arg(Documents() * 10)->Unit(benchmark::kMillisecond)->Iterations(1);
}

// Goal: no save waits more than 500 ms (a failed save counts as a wait
// past any bound).
void BM_SaveBesideExport_Worst(benchmark::State& state) {
  const ExportBesideSaves& run = RunBesideSaves(int(state.range(0)));
  for (auto _ : state) {
  }
  if (run.saves.empty()) return state.SkipWithError("export or saves failed to run");
  int failed = 0;
  for (double ms : run.saves) failed += ms < 0;
  const double worst = failed > 0 ? 1e9 : *std::max_element(run.saves.begin(), run.saves.end());
  state.counters["saves"] = double(run.saves.size());
  state.counters["failed"] = failed;
  state.counters["median_ms"] = bench::Median(run.saves);
  bench::ReportRatio(state, worst, 500, worst / 500, bench::AtMost(1, "worst save beside the export / 500 ms"));
}
BENCHMARK(BM_SaveBesideExport_Worst)->Apply(BesideSavesSizes);

// The longest any write transaction of that export held the company
// (each write of its marks compares what it marks). Goal: 100 ms.
void BM_MarksWriteBesideSaves_Longest(benchmark::State& state) {
  const ExportBesideSaves& run = RunBesideSaves(int(state.range(0)));
  for (auto _ : state) {
  }
  if (run.saves.empty()) return state.SkipWithError("export or saves failed to run");
  const double ms = run.longestWriteS * 1000;
  bench::ReportRatio(state, ms, 100, ms / 100, bench::AtMost(1, "longest write of the export / 100 ms"));
}
BENCHMARK(BM_MarksWriteBesideSaves_Longest)->Apply(BesideSavesSizes);

}  // namespace
}  // namespace crv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
