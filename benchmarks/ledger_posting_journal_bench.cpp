// The journal writer against raw prepared sqlite3 statements doing the same
// writes: 2,000 entries of 4 lines (one on a customer with a summary
// account, random sub-accounts, centre random or blank, dates over the
// fiscal year) on a company with 200 sub-accounts and 1,000 customers.
//
// Each iteration posts the entries into a fresh copy of the company through
// WriteGiocon + WriteMovconRows, and into another copy by raw statements
// (IDDOC drawn, GIOCON and MOVCON inserts, balances by INSERT ... ON
// CONFLICT DO UPDATE SET col = col + excluded.col, the flag rows the writer
// changes), same schema, indexes and pragmas; both copies are then checked
// to hold equal rows (audit columns aside).
//
// Counters: writer_docs_s and raw_docs_s, ratio (writer / raw docs per
// second); BM_LargeCompany: empty_ms and large_ms (the writer on the empty
// company and on one holding 200,000 lines already) and their ratio, and
// raw_ratio, the same ratio of the raw statements: in batches of 500 both
// grow alike, since the lines' account and date indexes of MOVCON spread
// each batch over pages of the whole table.
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 2000;
constexpr int kPreloadEntries = 50000;  // 200,000 lines

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- the raw side ----------------------------------------------------------

class RawPoster {
 public:
  RawPoster(const QString& path, const test::BookAccounts& accounts, const QDate& yearStart, const QDate& yearEnd)
      : accounts_(accounts), yearStart_(yearStart), yearEnd_(yearEnd) {
    sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=DELETE");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    Prepare(&drawId_, "INSERT INTO IDDOC DEFAULT VALUES");
    Prepare(&giocon_,
            "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, OKINI, "
            "OKWIZAR, IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, CODWIZAR, TIPOOPE, "
            "RATRISC, OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
            "VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', -1, 'SYS', ?, "
            "'SYS', ?, ?, 1, 0, '')");
    Prepare(&movcon_,
            "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, NOTE, "
            "OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, 0, 0)");
    Prepare(&flag_,
            "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
            "VALUES (?, ?, '#', -1, '', ?, 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
            "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP");
    for (int m = 1; m <= 12; ++m)
      for (int centre = 0; centre < 2; ++centre) {
        const QString mm = TwoDigits(m);
        QStringList columns{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};
        for (const char* prefix : {"D", "A", "DPROG", "APROG"})
          for (int k = 1; k <= 12; ++k) columns << QLatin1String(prefix) + TwoDigits(k);
        const QStringList changed{"DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG", "D" + mm, "A" + mm,
                                  "DPROG" + mm, "APROG" + mm};
        QStringList values, sets;
        for (const QString& c : columns) {
          values << (changed.contains(c) ? "?" : "0");
          if (changed.contains(c)) sets << QString("%1 = %1 + excluded.%1").arg(c);
        }
        const QString sql = centre ? QString("INSERT INTO SALDICENTRO (CODCENTRO, KEYCONTO, TIPOCONTO, %1) VALUES (?, ?, "
                                             "?, %2) ON CONFLICT (CODCENTRO, KEYCONTO) DO UPDATE SET "
                                             "TIPOCONTO = excluded.TIPOCONTO, %3")
                                         .arg(columns.join(", "), values.join(", "), sets.join(", "))
                                   : QString("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, %1) VALUES (?, ?, %2) "
                                             "ON CONFLICT (KEYCONTO) DO UPDATE SET TIPOCONTO = excluded.TIPOCONTO, %3")
                                         .arg(columns.join(", "), values.join(", "), sets.join(", "));
        Prepare(&balance_[centre][m], sql.toUtf8().constData());
      }
  }
  ~RawPoster() {
    for (sqlite3_stmt* s : {drawId_, giocon_, movcon_, flag_}) sqlite3_finalize(s);
    for (auto& byCentre : balance_)
      for (sqlite3_stmt* s : byCentre) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  bool Post(const std::vector<test::GeneratedEntry>& entries, int perTransaction) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i % perTransaction == 0 && !Exec("BEGIN IMMEDIATE")) return false;
      if (!PostOne(entries[i])) return false;
      if ((i + 1) % perTransaction == 0 || i + 1 == entries.size())
        if (!Exec("COMMIT")) return false;
    }
    return true;
  }

 private:
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  void Prepare(sqlite3_stmt** st, const char* sql) {
    if (sqlite3_prepare_v2(db_, sql, -1, st, nullptr) != SQLITE_OK)
      qFatal("raw statement: %s\n%s", sqlite3_errmsg(db_), sql);
  }
  static void Text(sqlite3_stmt* st, int i, const QByteArray& text) {
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
  }
  static bool Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  }

  bool Balance(int month, const QByteArray& centre, const QByteArray& key, int kind, double d, double a, bool fiscal) {
    for (int withCentre = 0; withCentre < 2; ++withCentre) {
      sqlite3_stmt* st = balance_[withCentre][month];
      int i = 1;
      if (withCentre) Text(st, i++, centre);
      Text(st, i++, key);
      sqlite3_bind_int(st, i++, kind);
      const double df = fiscal ? d : 0, af = fiscal ? a : 0;
      for (double v : {df, af, d, a, df, af, d, a}) sqlite3_bind_double(st, i++, v);
      if (!Run(st)) return false;
    }
    return true;
  }

  bool PostOne(const test::GeneratedEntry& e) {
    if (!Run(drawId_)) return false;
    const qint64 iddoc = sqlite3_last_insert_rowid(db_);
    const QByteArray date = e.date.toString("yyyy-MM-dd").toUtf8();
    const QByteArray year = QByteArray::number(e.date.year());
    const QByteArray month = TwoDigits(e.date.month()).toUtf8();
    const QByteArray centre = e.centre.toUtf8();
    const QByteArray balanceCentre = e.centre.isEmpty() ? QByteArray("*") : centre;
    const QByteArray now = QByteArray("2011-06-15 12:00:00");
    const bool fiscal = e.date >= yearStart_ && e.date <= yearEnd_;
    sqlite3_bind_int64(giocon_, 1, iddoc);
    Text(giocon_, 2, date);
    Text(giocon_, 3, e.description.toUtf8());
    Text(giocon_, 4, year);
    Text(giocon_, 5, month);
    Text(giocon_, 6, centre);
    sqlite3_bind_int(giocon_, 7, fiscal ? -1 : 0);
    Text(giocon_, 8, now);
    Text(giocon_, 9, now);
    Text(giocon_, 10, now);
    if (!Run(giocon_)) return false;
    for (size_t k = 0; k < e.lines.size(); ++k) {
      const TEntryLine& l = e.lines[k];
      const QByteArray key = l.KEYCONTO.toUtf8();
      sqlite3_bind_int64(movcon_, 1, iddoc);
      sqlite3_bind_int(movcon_, 2, int(k) + 1);
      Text(movcon_, 3, date);
      Text(movcon_, 4, year);
      Text(movcon_, 5, month);
      Text(movcon_, 6, key);
      sqlite3_bind_double(movcon_, 7, l.DARE.ToDouble());
      sqlite3_bind_double(movcon_, 8, l.AVERE.ToDouble());
      Text(movcon_, 9, centre);
      sqlite3_bind_int(movcon_, 10, fiscal ? -1 : 0);
      if (!Run(movcon_)) return false;
      if (e.date < yearStart_) continue;
      const bool customer = l.KEYCONTO.startsWith("C-");
      if (!Balance(e.date.month(), balanceCentre, key, customer ? 4 : 0, l.DARE.ToDouble(), l.AVERE.ToDouble(),
                   fiscal))
        return false;
      if (customer && !Balance(e.date.month(), balanceCentre, accounts_.customerSummary.toUtf8(), 1,
                               l.DARE.ToDouble(), l.AVERE.ToDouble(), fiscal))
        return false;
    }
    for (const char* name : {"RED.SAVEFISC", "BIL.SAVEFISC"}) {
      Text(flag_, 1, year);
      Text(flag_, 2, name);
      Text(flag_, 3, now);
      if (!Run(flag_)) return false;
    }
    return true;
  }

  const test::BookAccounts& accounts_;
  QDate yearStart_, yearEnd_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* drawId_ = nullptr;
  sqlite3_stmt* giocon_ = nullptr;
  sqlite3_stmt* movcon_ = nullptr;
  sqlite3_stmt* flag_ = nullptr;
  sqlite3_stmt* balance_[2][13] = {};
};

// ---- the writer side -------------------------------------------------------

bool PostThroughWriter(const QString& path, const std::vector<test::GeneratedEntry>& entries, int perTransaction) {
  TMAdoConnection db;
  if (!db.Open(path)) return false;
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return false;
  const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""}, [now] { return now; });
  std::unique_ptr<NestedTransaction> batch;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i % perTransaction == 0) batch = std::make_unique<NestedTransaction>(db);
    const test::GeneratedEntry& e = entries[i];
    NestedTransaction tx(db);
    qint64 iddoc = 0;
    if (!WriteGiocon(company, iddoc, e.description, e.centre, QString(), e.date) ||
        !WriteMovconRows(company, iddoc, e.lines, e.centre, 0, e.date) || !tx.Commit())
      return false;
    if ((i + 1) % perTransaction == 0 || i + 1 == entries.size())
      if (!batch->Commit()) return false;
  }
  return true;
}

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
  TMAdoConnection db;
  if (!db.Open(writer) || !db.Execute("ATTACH DATABASE ? AS r", {raw})) return "attach: " + db.LastError();
  QStringList amounts{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};
  for (const char* prefix : {"D", "A", "DPROG", "APROG"})
    for (int m = 1; m <= 12; ++m) amounts << QLatin1String(prefix) + TwoDigits(m);
  QStringList rounded;
  for (const QString& a : amounts) rounded << QString("round(%1, 4)").arg(a);
  const struct {
    const char* table;
    QString columns;
  } tables[] = {
      {"GIOCON", "IDDOC, DATREG, ANNO, MESE, DESMOV, CODCENTRO, UNIPRO, OKFISC, OKINI, OKIVA, OKBOLL, OKPROVV"},
      {"MOVCON", "IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, OKFISC, OKINI, OKPROVV"},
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

void Report(benchmark::State& state, double writerMs, double rawMs) {
  const double docs = double(kEntries) * double(state.iterations());
  state.counters["writer_docs_s"] = writerMs > 0 ? docs / (writerMs / 1000) : 0;
  state.counters["raw_docs_s"] = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  state.counters["ratio"] = writerMs > 0 ? rawMs / writerMs : 0;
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
    auto t0 = Clock::now();
    if (!PostThroughWriter(writerCopy, f.entries, perTransaction)) {
      state.SkipWithError("writer failed");
      return;
    }
    writerMs += Ms(Clock::now() - t0);
    {
      RawPoster raw(rawCopy, f.accounts, f.yearStart, f.yearEnd);
      auto t1 = Clock::now();
      if (!raw.Post(f.entries, perTransaction)) {
        state.SkipWithError("raw failed");
        return;
      }
      rawMs += Ms(Clock::now() - t1);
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
  Report(state, writerMs, rawMs);
}
BENCHMARK(BM_WriterAgainstRaw)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The writer on the empty company and on the one holding 200,000 lines;
// the raw statements on the same two, for reference (raw_ratio).
void BM_LargeCompany(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  const int perTransaction = int(state.range(0));
  double emptyMs = 0, largeMs = 0, rawEmptyMs = 0, rawLargeMs = 0;
  for (auto _ : state) {
    const QString emptyCopy = f.Copy(f.empty), largeCopy = f.Copy(f.large);
    auto t0 = Clock::now();
    const bool emptyOk = PostThroughWriter(emptyCopy, f.entries, perTransaction);
    emptyMs += Ms(Clock::now() - t0);
    auto t1 = Clock::now();
    const bool largeOk = PostThroughWriter(largeCopy, f.entries, perTransaction);
    largeMs += Ms(Clock::now() - t1);
    if (!emptyOk || !largeOk) {
      Skip(state, "writer failed");
      return;
    }
    QFile::remove(emptyCopy);
    QFile::remove(largeCopy);
    const QString rawEmpty = f.Copy(f.empty), rawLarge = f.Copy(f.large);
    {
      RawPoster raw(rawEmpty, f.accounts, f.yearStart, f.yearEnd);
      auto t = Clock::now();
      raw.Post(f.entries, perTransaction);
      rawEmptyMs += Ms(Clock::now() - t);
    }
    {
      RawPoster raw(rawLarge, f.accounts, f.yearStart, f.yearEnd);
      auto t = Clock::now();
      raw.Post(f.entries, perTransaction);
      rawLargeMs += Ms(Clock::now() - t);
    }
    QFile::remove(rawEmpty);
    QFile::remove(rawLarge);
  }
  const double runs = double(state.iterations());
  state.counters["empty_ms"] = emptyMs / runs;
  state.counters["large_ms"] = largeMs / runs;
  state.counters["ratio"] = emptyMs > 0 ? largeMs / emptyMs : 0;
  state.counters["raw_ratio"] = rawEmptyMs > 0 ? rawLargeMs / rawEmptyMs : 0;
}
BENCHMARK(BM_LargeCompany)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
