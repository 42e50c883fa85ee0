// The journal writer against raw prepared sqlite3 statements doing the same
// writes: 2,000 entries of 4 lines (one on a customer with a summary
// account, random sub-accounts, centre random or blank, dates over the
// fiscal year) on a company with 200 sub-accounts and 1,000 customers.
//
// Each iteration posts the entries into a fresh copy of the company through
// WriteGiocon + WriteMovconRows under one edit each, as the journal's save
// does, and into another copy by raw statements (IDDOC drawn, GIOCON and
// MOVCON inserts, balances by INSERT ... ON CONFLICT DO UPDATE SET col =
// col + excluded.col, the flag rows the writer changes), same schema, indexes and pragmas, the sides a hundred entries
// at a time in turns (bench::TimeInTurns); both copies are then checked
// to hold equal rows (audit columns aside).
//
// Counters (bench_goal.h): project, baseline and ratio. BM_WriterAgainstRaw:
// writer / raw entries per second. BM_LargeCompany: the writer's growth,
// its ms on a company holding 200,000 lines already over its ms on the
// empty one (through a connection with the program's company page cache,
// kCompanyPageCacheMb), against the same growth of the raw statements
// (SQLite's own cache): in batches of 500 both grow, since the lines'
// account and date indexes of MOVCON spread each batch over pages of the
// whole table. BM_LargeCompanyPageCache: the same with a page cache of 2,
// 16 or 64 MB on both sides. Both also count the pages the writer's
// connection wrote and read per batch on each company
// (pages_written_empty, pages_written_large, pages_read_...).
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/page_cache.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "raw_books.h"
#include "raw_journal_poster.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "ledger/engine/document_edit.h"

namespace {

using namespace crv;
using bench::Clock;
using bench::Ms;
using bench::TwoDigits;

constexpr int kEntries = 2000;
constexpr int kPreloadEntries = 50000;  // 200,000 lines

using RawPoster = bench::RawJournalPoster;

// ---- the writer side -------------------------------------------------------

struct PageCounts {
  int written = 0;
  int read = 0;
};

// The journal writer on a company copy, posting entries as the journal's
// save writes each: one edit, where it lands checked, header and lines
// under it. cacheMb: the connection's page cache in MB, 0 for SQLite's own
// (2 MB).
class JournalWriter {
 public:
  explicit JournalWriter(const QString& path, int cacheMb = 0) {
    ok_ = db_.Open(path) && (cacheMb == 0 || SetPageCache(db_, cacheMb));
    TRecParacon paracon;
    ok_ = ok_ && ReadParacon(db_, "01", &paracon);
    const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
    company_ = std::make_unique<CompanyContext>(db_, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                                [now] { return now; });
  }
  bool Ok() const { return ok_; }
  // Entries [from, to) of the list, its transactions of perTransaction
  // entries counted from its start (one may span two calls).
  bool Post(const std::vector<test::GeneratedEntry>& entries, int perTransaction, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (i % perTransaction == 0) batch_ = std::make_unique<NestedTransaction>(db_);
      if (!PostOne(entries[i])) return false;
      if ((i + 1) % perTransaction == 0 || i + 1 == entries.size())
        if (!batch_->Commit()) return false;
    }
    return true;
  }
  // What the connection wrote to the file and read from it so far, in
  // pages (SQLite's own counts): on a large company it is the pages
  // written that grow, each batch changing pages spread over the indexes
  // whose keys arrive in no order.
  PageCounts Pages() {
    PageCounts pages;
    int highest = 0;
    sqlite3_db_status(db_.Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &pages.written, &highest, 0);
    sqlite3_db_status(db_.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &pages.read, &highest, 0);
    return pages;
  }

 private:
  bool PostOne(const test::GeneratedEntry& e) {
    NestedTransaction tx(db_);
    DocumentEdit edit(*company_, 0, BookContent::Journal);
    if (!edit.Opened() || !edit.Lands(e.date) || !WriteGiocon(edit, e.description, e.centre, QString(), e.date) ||
        !WriteMovconRows(edit, e.lines, e.centre, 0, e.date))
      return false;
    edit.HeadersStamped();
    return edit.Close() && tx.Commit();
  }

  TMAdoConnection db_;
  std::unique_ptr<CompanyContext> company_;
  std::unique_ptr<NestedTransaction> batch_;
  bool ok_ = false;
};

// Pages per batch of a posting, as counters named after the company.
void CountPages(benchmark::State& state, const char* company, const PageCounts& pages, int batches) {
  state.counters[std::string("pages_written_") + company] = double(pages.written) / batches;
  state.counters[std::string("pages_read_") + company] = double(pages.read) / batches;
}

// Entries posted a chunk at a time by each side in turns (bench::TimeInTurns).
constexpr size_t kChunk = 100;

// ---- the company copies ----------------------------------------------------

struct Fixture {
  test::InstallationFixture installation;
  QString empty;  // the seeded company, nothing posted
  QString large;  // the same with 200,000 lines posted
  test::BookAccounts accounts;
  std::vector<test::GeneratedEntry> entries;
  QDate yearStart, yearEnd;
  QString error;
  int copies = 0;

  Fixture() {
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
    db.Close();
    test::BalancedBookGenerator generator(accounts, yearStart, yearEnd, 20110615);
    for (int i = 0; i < kEntries; ++i) entries.push_back(generator.Next(4));
    large = installation.Root() + "/large.sqlite";
    QFile::copy(empty, large);
    std::vector<test::GeneratedEntry> preload;
    test::BalancedBookGenerator older(accounts, yearStart, yearEnd, 42);
    for (int i = 0; i < kPreloadEntries; ++i) preload.push_back(older.Next(4));
    RawPoster raw(large, accounts, yearStart, yearEnd);
    if (!raw.Post(preload, 5000)) error = "preload failed";
  }
  QString Copy(const QString& from) {
    const QString to = installation.Root() + QString("/copy%1.sqlite").arg(++copies);
    QFile::copy(from, to);
    return to;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Rows the two copies do not share, audit columns aside and amounts at four
// decimals; empty when they agree.
QString Differences(const QString& writer, const QString& raw) {
  return bench::Differences(writer, raw, {
      {"GIOCON", "IDDOC, DATREG, ANNO, MESE, DESMOV, CODCENTRO, UNIPRO, OKFISC, OKINI, OKIVA, OKBOLL, OKPROVV"},
      {"MOVCON", "IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, OKFISC, OKINI, OKPROVV"},
      {"SALDI", "KEYCONTO, TIPOCONTO, " + bench::RoundedBalanceColumns()},
      {"SALDICENTRO", "CODCENTRO, KEYCONTO, TIPOCONTO, " + bench::RoundedBalanceColumns()},
      {"FLAGVALUE", "ANNO, FLAGNAME, TIPO, VALNUM, VALSTR"},
      {"IDDOC", "ID"},
  });
}

// Ends the benchmark with the reason (kept alive for the reporter).
void Skip(benchmark::State& state, const QString& why) {
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

// In batches of 500 entries the writer keeps at least 0.8 of the raw rate;
// one entry per transaction, where both wait on the disk, at least 0.25.
void Report(benchmark::State& state, double writerMs, double rawMs, int perTransaction) {
  const double docs = double(kEntries) * double(state.iterations());
  const double writerRate = writerMs > 0 ? docs / (writerMs / 1000) : 0;
  const double rawRate = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  bench::ReportRatio(state, writerRate, rawRate, rawRate > 0 ? writerRate / rawRate : 0,
                     bench::AtLeast(perTransaction >= 500 ? 0.8 : 0.25, "writer / raw entries per s"));
}

// Writer and raw statements on the empty company; the argument is the
// number of entries per transaction.
void BM_WriterAgainstRaw(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  const int perTransaction = int(state.range(0));
  double writerMs = 0, rawMs = 0;
  bool checked = false;
  for (auto _ : state) {
    const QString writerCopy = f.Copy(f.empty), rawCopy = f.Copy(f.empty);
    {
      JournalWriter writer(writerCopy);
      RawPoster raw(rawCopy, f.accounts, f.yearStart, f.yearEnd);
      if (!writer.Ok()) return Skip(state, "writer not opened");
      std::vector<double> seconds;
      if (!bench::TimeInTurns(
              2, f.entries.size(), kChunk,
              [&](int side, size_t from, size_t to) {
                return side == 0 ? writer.Post(f.entries, perTransaction, from, to)
                                 : raw.Post(f.entries, perTransaction, from, to);
              },
              &seconds))
        return Skip(state, "a side failed");
      writerMs += seconds[0] * 1000;
      rawMs += seconds[1] * 1000;
    }
    if (!checked) {
      const QString differences = Differences(writerCopy, rawCopy);
      if (!differences.isEmpty()) {
        Skip(state, differences);
        return;
      }
      checked = true;
    }
    QFile::remove(writerCopy);
    QFile::remove(rawCopy);
  }
  Report(state, writerMs, rawMs, perTransaction);
}
BENCHMARK(BM_WriterAgainstRaw)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Posts the entries through the writer and by the raw statements (with
// the same page cache, 0 for SQLite's own) on fresh copies of the empty
// and the large company, the four sides in turns, keeping the fastest time
// of each over the iterations. Judged as the writer's growth over the raw statements' own
// (bench_goal.h).
void PostOnBothCompanies(benchmark::State& state, int perTransaction, int cacheMb) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  const int batches = (kEntries + perTransaction - 1) / perTransaction;
  double fastestMs[4] = {};  // writer empty, large; raw empty, large
  for (auto _ : state) {
    // The four sides: the writer on the empty and on the large company,
    // then the raw statements on the same two.
    const QString copies[4] = {f.Copy(f.empty), f.Copy(f.large), f.Copy(f.empty), f.Copy(f.large)};
    {
      JournalWriter emptyWriter(copies[0], cacheMb), largeWriter(copies[1], cacheMb);
      RawPoster emptyRaw(copies[2], f.accounts, f.yearStart, f.yearEnd),
          largeRaw(copies[3], f.accounts, f.yearStart, f.yearEnd);
      if (!emptyWriter.Ok() || !largeWriter.Ok()) return Skip(state, "writer not opened");
      if (cacheMb > 0) {
        emptyRaw.SetCacheMb(cacheMb);
        largeRaw.SetCacheMb(cacheMb);
      }
      JournalWriter* writers[2] = {&emptyWriter, &largeWriter};
      RawPoster* raws[2] = {&emptyRaw, &largeRaw};
      if (!bench::FastestInTurns(
              f.entries.size(), kChunk,
              [&](int side, size_t from, size_t to) {
                return side < 2 ? writers[side]->Post(f.entries, perTransaction, from, to)
                                : raws[side - 2]->Post(f.entries, perTransaction, from, to);
              },
              fastestMs))
        return Skip(state, "a side failed");
      CountPages(state, "empty", emptyWriter.Pages(), batches);
      CountPages(state, "large", largeWriter.Pages(), batches);
    }
    for (const QString& copy : copies) QFile::remove(copy);
  }
  bench::ReportGrowth(state, fastestMs[1], fastestMs[0], fastestMs[3], fastestMs[2],
                      "growth on 200,000 lines / raw statements' growth");
}

// The writer on the empty company and on the one holding 200,000 lines,
// with the page cache the program gives a company's connection; the raw
// statements on the same two with SQLite's own. The argument is the
// number of entries per transaction.
void BM_LargeCompany(benchmark::State& state) { PostOnBothCompanies(state, int(state.range(0)), kCompanyPageCacheMb); }
BENCHMARK(BM_LargeCompany)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same in batches of 500 with a page cache of 2, 16 or 64 MB (the
// second argument) on both sides: how close the large company comes to the
// empty one.
void BM_LargeCompanyPageCache(benchmark::State& state) {
  PostOnBothCompanies(state, int(state.range(0)), int(state.range(1)));
}
BENCHMARK(BM_LargeCompanyPageCache)
    ->Args({500, 2})
    ->Args({500, 16})
    ->Args({500, 64})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
