// The general journal's save sequence against raw prepared sqlite3, and
// the journal filter by account on a small and a large company.
//
// BM_JournalSaveAgainstRaw: 10,000 balanced entries of 4 lines (one on a
// customer with a summary account, random sub-accounts, centre random or
// blank, dates over the fiscal year), each checked as the window checks it
// (every key looked up in DESCONTI, amounts, balance) and saved through
// SaveJournalEntry in a transaction of its own (GIOCON with the journal's
// columns, MOVCON, SALDI and SALDICENTRO, the flag rows), against raw
// statements writing the same rows, also one transaction per entry, on a
// copy of the same company (same schema, indexes and pragmas); both copies
// are then checked to hold equal rows (audit columns aside).
// The ratio is the engine's entries per second over the raw side's (the
// goal is at least 0.25).
//
// BM_FilterLargeAgainstSmall: the journal filter on account 60-09-09,
// which holds the same 100 entries in a company of 1,000 MOVCON lines and
// in one of 1,000,000 (the account's index seeks them; the list is the
// matching entries only), its growth from the one to the other against
// that of its own statement run by a raw connection on each (bench_goal.h),
// all four taking turns.
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/journal_filter.h"
#include "data/schema/upkeep_indexes.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"
#include "raw_journal_poster.h"
#include "bench_goal.h"

namespace {

using namespace crv;
using bench::Clock;
using bench::Ms;
using bench::TwoDigits;

constexpr int kEntries = 10000;
const QDateTime kNow(QDate(2011, 6, 15), QTime(12, 0));


std::unique_ptr<CompanyContext> OpenContext(TMAdoConnection& db) {
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return nullptr;
  return std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                          [] { return kNow; });
}

// The journal window's save writes GIOCON.OKIVA 0.
struct RawPoster : bench::RawJournalPoster {
  RawPoster(const QString& path, const test::BookAccounts& accounts, const QDate& yearStart, const QDate& yearEnd)
      : RawJournalPoster(path, accounts, yearStart, yearEnd, 0) {}
  bool Post(const std::vector<test::GeneratedEntry>& entries) { return RawJournalPoster::Post(entries, 1); }
};

// ---- the journal's side ----------------------------------------------------

// Each entry checked and saved as the journal window confirms it.
bool SaveThroughTheJournal(const QString& path, const std::vector<test::GeneratedEntry>& entries) {
  TMAdoConnection db;
  if (!db.Open(path)) return false;
  std::unique_ptr<CompanyContext> company = OpenContext(db);
  if (!company) return false;
  for (const test::GeneratedEntry& g : entries) {
    if (!CheckJournalDate(*company, g.date) || !ValidateJournalLines(*company, g.lines)) return false;
    JournalEntry e;
    e.DATREG = g.date;
    e.DESMOV = g.description;
    e.CODCENTRO = g.centre;
    e.lines = g.lines;
    if (!SaveJournalEntry(*company, e)) return false;
  }
  return true;
}

// ---- the company copies ----------------------------------------------------

struct SaveFixture {
  test::InstallationFixture installation;
  QString empty;
  test::BookAccounts accounts;
  std::vector<test::GeneratedEntry> entries;
  QDate yearStart, yearEnd;
  QString error;
  int copies = 0;

  SaveFixture() {
    empty = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    if (empty.isEmpty() || !db.Open(empty) || !EnsurePostingIndexes(db) ||
        !test::SeedBookAccounts(db, 200, 1000, &accounts)) {
      error = "company not created";
      return;
    }
    TRecParacon paracon;
    ReadParacon(db, "01", &paracon);
    yearStart = paracon.yearStart;
    yearEnd = paracon.yearEnd;
    test::BalancedBookGenerator generator(accounts, yearStart, yearEnd, 20110615);
    for (int i = 0; i < kEntries; ++i) entries.push_back(generator.Next(4));
  }
  QString Copy() {
    const QString to = installation.Root() + QString("/copy%1.sqlite").arg(++copies);
    QFile::copy(empty, to);
    return to;
  }
};

// Rows the two copies do not share, audit columns aside and amounts at four
// decimals; empty when they agree.
QString Differences(const QString& engine, const QString& raw) {
  TMAdoConnection db;
  if (!db.Open(engine) || !db.Execute("ATTACH DATABASE ? AS r", {raw})) return "attach: " + db.LastError();
  QStringList amounts{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};
  for (const char* prefix : {"D", "A", "DPROG", "APROG"})
    for (int m = 1; m <= 12; ++m) amounts << QLatin1String(prefix) + TwoDigits(m);
  QStringList rounded;
  for (const QString& a : amounts) rounded << QString("round(%1, 4)").arg(a);
  const struct {
    const char* table;
    QString columns;
  } tables[] = {
      {"GIOCON", "IDDOC, DATREG, ANNO, MESE, DESMOV, CODCENTRO, UNIPRO, OKFISC, OKINI, OKIVA, OKBOLL, OKPROVV, "
                 "TIPOOPE, CODCAU, OKCOMPTER, OKRATEI, OKPAGAME, OKPAGF24, OKRATE, OKWIZAR, CODWIZAR, IDWIZAR"},
      {"MOVCON", "IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, round(DARE, 4), round(AVERE, 4), CODCENTRO, OKFISC, "
                 "OKINI, OKPROVV"},
      {"SALDI", "KEYCONTO, TIPOCONTO, " + rounded.join(", ")},
      {"SALDICENTRO", "CODCENTRO, KEYCONTO, TIPOCONTO, " + rounded.join(", ")},
      {"FLAGVALUE", "ANNO, FLAGNAME, TIPO, VALNUM, VALSTR"},
      {"IDDOC", "ID"},
  };
  for (const auto& t : tables)
    for (const char* order : {"main.%1 EXCEPT SELECT %2 FROM r.%1", "r.%1 EXCEPT SELECT %2 FROM main.%1"}) {
      const QString sql =
          QString("SELECT count(*) FROM (SELECT %2 FROM " + QString(order) + ")").arg(t.table, t.columns);
      bool ok = false;
      const int n = db.SelectValue(sql, {}, &ok).toInt();
      if (!ok) return db.LastError();
      if (n) return QString("%1: %2 rows differ").arg(t.table).arg(n);
    }
  return QString();
}

// Ends the benchmark with the reason (kept alive for the reporter).
void Skip(benchmark::State& state, const QString& why) {
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

void BM_JournalSaveAgainstRaw(benchmark::State& state) {
  static SaveFixture f;
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  double engineMs = 0, rawMs = 0;
  bool checked = false;
  for (auto _ : state) {
    const QString engineCopy = f.Copy(), rawCopy = f.Copy();
    auto t0 = Clock::now();
    if (!SaveThroughTheJournal(engineCopy, f.entries)) {
      Skip(state, "journal save failed");
      return;
    }
    engineMs += Ms(Clock::now() - t0);
    {
      RawPoster raw(rawCopy, f.accounts, f.yearStart, f.yearEnd);
      auto t1 = Clock::now();
      if (!raw.Post(f.entries)) {
        Skip(state, "raw failed");
        return;
      }
      rawMs += Ms(Clock::now() - t1);
    }
    if (!checked) {
      const QString differences = Differences(engineCopy, rawCopy);
      if (!differences.isEmpty()) {
        Skip(state, differences);
        return;
      }
      checked = true;
    }
    QFile::remove(engineCopy);
    QFile::remove(rawCopy);
  }
  const double docs = double(kEntries) * double(state.iterations());
  const double engineRate = engineMs > 0 ? docs / (engineMs / 1000) : 0;
  const double rawRate = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  bench::ReportRatio(state, engineRate, rawRate, rawRate > 0 ? engineRate / rawRate : 0,
                     bench::AtLeast(0.25, "engine / raw entries per s"));
}
BENCHMARK(BM_JournalSaveAgainstRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// ---- the filter ------------------------------------------------------------

constexpr int kMeasuredEntries = 100;
const char* const kMeasured = "60-09-09";

// A company whose journal holds `lines` MOVCON lines in two-line entries,
// the measured account's 100 entries among them.
struct FilterCompany {
  test::InstallationFixture installation;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  QString error;

  explicit FilterCompany(int lines) {
    const QString path = installation.AddCompany("0001", "DITTA BENCH SRL", 2011);
    if (path.isEmpty() || !Fill(path, lines) || !db.Open(path) || !EnsureCompanyIndexes(db)) {
      error = "company not created";
      return;
    }
    context = OpenContext(db);
    if (!context) error = "parameters not read";
  }

  // Plain rows straight into the tables: the filter reads GIOCON and MOVCON
  // only.
  static bool Fill(const QString& path, int lines) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *entry = nullptr, *line = nullptr;
    ok = ok && sqlite3_prepare_v2(raw, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE) VALUES (?, ?, ?, ?, ?)",
                                  -1, &entry, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(raw,
                                  "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                  -1, &line, nullptr) == SQLITE_OK;
    const int entries = lines / 2;
    // The measured entries spread evenly among the others.
    const int every = entries / kMeasuredEntries;
    for (int k = 0; ok && k < entries; ++k) {
      const QDate day = QDate(2011, 1, 1).addDays(k % 365);
      const QByteArray date = day.toString("yyyy-MM-dd").toUtf8();
      const QByteArray month = TwoDigits(day.month()).toUtf8();
      const bool measured = k % every == 0 && k / every < kMeasuredEntries;
      const QByteArray first = measured ? QByteArray(kMeasured) : QString("%1-%2-01").arg(10 + k % 40).arg(k % 97, 2, 10, QChar('0')).toUtf8();
      const QByteArray second = QString("03-01-%1").arg(k % 50, 2, 10, QChar('0')).toUtf8();
      sqlite3_bind_int64(entry, 1, k + 1);
      sqlite3_bind_text(entry, 2, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(entry, 3, "OPERAZIONE", -1, SQLITE_STATIC);
      sqlite3_bind_text(entry, 4, "2011", -1, SQLITE_STATIC);
      sqlite3_bind_text(entry, 5, month.constData(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(entry) == SQLITE_DONE;
      sqlite3_reset(entry);
      for (int r = 0; ok && r < 2; ++r) {
        sqlite3_bind_int64(line, 1, k + 1);
        sqlite3_bind_int(line, 2, r + 1);
        sqlite3_bind_text(line, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 4, "2011", -1, SQLITE_STATIC);
        sqlite3_bind_text(line, 5, month.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray& key = r == 0 ? first : second;
        sqlite3_bind_text(line, 6, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(line, 7, r == 0 ? 10 : 0);
        sqlite3_bind_double(line, 8, r == 0 ? 0 : 10);
        ok = sqlite3_step(line) == SQLITE_DONE;
        sqlite3_reset(line);
      }
    }
    sqlite3_finalize(entry);
    sqlite3_finalize(line);
    ok = ok && sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(raw);
    return ok;
  }
};

FilterCompany& Filtered(bool large) {
  static FilterCompany small(1000);
  if (!large) return small;
  static FilterCompany big(1000000);
  return big;
}

// One filter run; false when it failed or its plan does not reach the
// account's lines through an index.
bool FilterOnce(FilterCompany& c, qsizetype* listed) {
  JournalFilter filter;
  filter.account = kMeasured;
  QList<qint64> entries;
  if (!RunJournalFilter(*c.context, filter, &entries)) return false;
  *listed = entries.size();
  return true;
}

bool SeeksTheAccount(FilterCompany& c) {
  JournalFilter filter;
  filter.account = kMeasured;
  QVariantList params;
  QList<QVariantList> plan;
  c.db.Select("EXPLAIN QUERY PLAN " + JournalFilterStatement(filter, &params), params, &plan);
  for (const QVariantList& row : plan)
    if (row.last().toString().contains("MOVCON USING") && row.last().toString().contains("INDEX")) return true;
  return false;
}

// The filter's own statement on a raw connection to the company's file,
// prepared once, stepped to its last row each run.
class RawFilter {
 public:
  explicit RawFilter(const QString& path) {
    JournalFilter filter;
    filter.account = kMeasured;
    QVariantList params;
    const QByteArray sql = JournalFilterStatement(filter, &params).toUtf8();
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, sql.constData(), -1, &st_, nullptr) != SQLITE_OK)
      return;
    for (int i = 0; i < params.size(); ++i) {
      const QVariant& v = params[i];
      if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(st_, i + 1, v.toLongLong());
      else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(st_, i + 1, v.toDouble());
      else
        sqlite3_bind_text(st_, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
  }
  ~RawFilter() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  RawFilter(const RawFilter&) = delete;
  RawFilter& operator=(const RawFilter&) = delete;
  bool Run() {
    if (!st_) return false;
    int rc;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
    }
    sqlite3_reset(st_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

void BM_FilterLargeAgainstSmall(benchmark::State& state) {
  FilterCompany& small = Filtered(false);
  FilterCompany& large = Filtered(true);
  if (!small.error.isEmpty() || !large.error.isEmpty()) return Skip(state, small.error + large.error);
  if (!SeeksTheAccount(large)) return Skip(state, "the filter's plan scans MOVCON");
  RawFilter rawSmall(small.db.FileName()), rawLarge(large.db.FileName());
  qsizetype smallListed = 0, largeListed = 0;
  double largeS = 0, smallS = 0, rawLargeS = 0, rawSmallS = 0;
  const auto timed = [](double* seconds, auto&& run) {
    const auto t = std::chrono::steady_clock::now();
    const bool ok = run();
    *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    return ok;
  };
  for (auto _ : state) {
    if (!timed(&largeS, [&] { return FilterOnce(large, &largeListed); }) ||
        !timed(&smallS, [&] { return FilterOnce(small, &smallListed); }) ||
        !timed(&rawLargeS, [&] { return rawLarge.Run(); }) || !timed(&rawSmallS, [&] { return rawSmall.Run(); }))
      return Skip(state, "a side of the benchmark failed");
  }
  if (smallListed != largeListed) return Skip(state, "the two companies list different entries");
  const double runs = double(state.iterations());
  bench::ReportGrowth(state, largeS * 1e6 / runs, smallS * 1e6 / runs, rawLargeS * 1e6 / runs, rawSmallS * 1e6 / runs,
                      "growth on 1,000,000 lines / its statement's growth raw");
  state.counters["entries"] = double(largeListed);
}
BENCHMARK(BM_FilterLargeAgainstSmall)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
