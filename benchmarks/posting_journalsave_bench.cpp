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
// Counters: engine_docs_s, raw_docs_s and ratio (raw time / engine time;
// the goal is at least 0.25).
//
// BM_FilterByAccount: the journal filter on account 60-09-09, which holds
// the same 100 entries in a company of 1,000 MOVCON lines and in one of
// 1,000,000 (the account's index seeks them; the list is the matching
// entries only). Counters: entries (listed), ms per filter; compare the
// two arguments (0 small, 1 large): the goal is within 1.5x.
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
#include "ledger/engine/inquiry_indexes.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 10000;
const QDateTime kNow(QDate(2011, 6, 15), QTime(12, 0));

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::unique_ptr<CompanyContext> OpenContext(TMAdoConnection& db) {
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return nullptr;
  return std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                          [] { return kNow; });
}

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
            "VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', 0, 'SYS', ?, "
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

  bool Post(const std::vector<test::GeneratedEntry>& entries) {
    for (const test::GeneratedEntry& e : entries) {
      if (!Exec("BEGIN IMMEDIATE")) return false;
      if (!PostOne(e)) {
        Exec("ROLLBACK");
        return false;
      }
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
  state.counters["engine_docs_s"] = engineMs > 0 ? docs / (engineMs / 1000) : 0;
  state.counters["raw_docs_s"] = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  state.counters["ratio"] = engineMs > 0 ? rawMs / engineMs : 0;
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
    if (path.isEmpty() || !Fill(path, lines) || !db.Open(path) || !EnsurePostingIndexes(db) ||
        !EnsureInquiryIndexes(db) || !db.Execute("ANALYZE")) {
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

void BM_FilterByAccount(benchmark::State& state) {
  FilterCompany& c = Filtered(state.range(0) != 0);
  if (!c.error.isEmpty()) {
    Skip(state, c.error);
    return;
  }
  JournalFilter filter;
  filter.account = kMeasured;
  QList<qint64> entries;
  for (auto _ : state) {
    if (!RunJournalFilter(*c.context, filter, &entries)) {
      Skip(state, "filter failed");
      return;
    }
    benchmark::DoNotOptimize(entries.size());
  }
  state.counters["entries"] = double(entries.size());
  // 1 when the plan reaches the account's lines through an index.
  QVariantList params;
  QList<QVariantList> plan;
  c.db.Select("EXPLAIN QUERY PLAN " + JournalFilterStatement(filter, &params), params, &plan);
  bool seeks = false;
  for (const QVariantList& row : plan)
    if (row.last().toString().contains("MOVCON USING") && row.last().toString().contains("INDEX")) seeks = true;
  state.counters["account_index"] = seeks ? 1 : 0;
}
BENCHMARK(BM_FilterByAccount)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
