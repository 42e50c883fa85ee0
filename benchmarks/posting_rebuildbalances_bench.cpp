// The balance rebuild against raw prepared sqlite3 statements doing the
// same work, on one company of 1,000,000 journal lines: 2,000 accounts (of
// them 100 customers and 100 suppliers with their summary accounts), 50
// cost centres, lines before, inside and after the fiscal year 2011.
//
// The engine side is RebuildBalances: RATEI recomputed, SALDI and
// SALDICENTRO emptied, MOVCON walked in key order a window at a time with
// each line's header, and every line from the year start re-added through
// the after-post upkeep (account kind and summary looked up, SALDI and
// SALDICENTRO moved for the account and its summary).
//
// The raw side, in one transaction on the same file: SALDI and SALDICENTRO
// emptied, one ordered walk of MOVCON, and per line from the year start the
// same DESCONTI look-ups and the same INSERT ... ON CONFLICT DO UPDATE into
// SALDI and SALDICENTRO. After each run the two results are compared.
//
// Counters: engine_lines_s, raw_lines_s, ratio (engine / raw rate; the goal
// is at least 0.25), rss_mb_growth (resident memory gained by the engine
// run: the walk never loads the journal whole).
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "ledger/engine/ledger_balances.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/section_progressives.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000000;
// kLines must stay a multiple of this: the fill writes kLines / 4 = 250,000 whole entries, while
// the reported rates divide kLines itself by the time taken.
constexpr int kLinesPerEntry = 4;
constexpr int kSubAccounts = 1800;  // ledgers 50-67, clear of the summary accounts
constexpr int kCustomers = 100;
constexpr int kSuppliers = 100;
constexpr int kCentres = 50;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Scans the words of the Linux status file and takes the number after VmRSS:, which the kernel
// gives in kB. Without such an entry it returns 0, and the memory growth then reads 0 as well.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  return 0;
}

// Maps 0 to 1999 onto distinct keys: sub-accounts first, then customers, then suppliers. The
// hundreds choose the ledger and the tens and units the two lower parts, each from 01 to 10: 1234
// gives 62-04-05. 1800 gives C-00000 and 1900 gives F-00000.
QString Account(int i) {
  if (i < kSubAccounts)
    return QStringLiteral("%1-%2-%3")
        .arg(50 + i / 100, 2, 10, QChar(QLatin1Char(48)))
        .arg(i / 10 % 10 + 1, 2, 10, QChar('0'))
        .arg(i % 10 + 1, 2, 10, QChar('0'));
  if (i < kSubAccounts + kCustomers) return QStringLiteral("C-%1").arg(i - kSubAccounts, 5, 10, QChar('0'));
  return QStringLiteral("F-%1").arg(i - kSubAccounts - kCustomers, 5, 10, QChar('0'));
}

bool Exec(sqlite3* h, const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The journal written straight into the file: the engine's writers would
// take far longer than the rebuild being measured.
bool FillCompany(TMAdoConnection& db) {
  if (!EnsurePostingIndexes(db)) return false;
  sqlite3* h = db.Handle();
  // One transaction around the whole fill; otherwise each of the 1,250,000 journal inserts would
  // commit on its own.
  if (!Exec(h, "BEGIN")) return false;
  Exec(h, "DELETE FROM DESCONTI");
  // The two summary accounts have an empty CONTORIEP themselves, so a customer's or supplier's
  // amounts climb one level and stop there.
  Exec(h, "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
          "('20-01-01', 'CLIENTI', 1, ''), ('40-01-01', 'FORNITORI', 2, '')");
  sqlite3_stmt* account = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, 'CONTO', ?, ?)", -1,
                     &account, nullptr);
  for (int i = 0; i < kSubAccounts + kCustomers + kSuppliers; ++i) {
    const QByteArray key = Account(i).toUtf8();
    // The ranges are those of Account: 1850 is customer C-00050, kind 4, under 20-01-01; 1950 is
    // supplier F-00050, kind 5, under 40-01-01. A sub-account has kind 0 and no summary.
    const int kind = i < kSubAccounts ? 0 : i < kSubAccounts + kCustomers ? 4 : 5;
    const char* summary = kind == 4 ? "20-01-01" : kind == 5 ? "40-01-01" : "";
    // The key's bytes die with this pass of the loop, so SQLite must take its own copy. The
    // summary points at a string literal and can be bound as static.
    sqlite3_bind_text(account, 1, key.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(account, 2, kind);
    sqlite3_bind_text(account, 3, summary, -1, SQLITE_STATIC);
    if (sqlite3_step(account) != SQLITE_DONE) return false;
    sqlite3_reset(account);
  }
  sqlite3_finalize(account);
  sqlite3_stmt* header = nullptr;
  sqlite3_stmt* line = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, CODCENTRO, OKFISC) VALUES (?, ?, 'PROVA', ?, ?)",
                     -1, &header, nullptr);
  sqlite3_prepare_v2(h,
                     "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, CODCENTRO, KEYCONTO, DARE, AVERE, OKFISC, "
                     "OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
                     -1, &line, nullptr);
  const QDate first(2010, 7, 1);
  // Both ends count, which makes 731 days. Entries go round them in turn, so a date comes back
  // every 731 entries and the dates do not ascend with IDDOC.
  const int days = int(first.daysTo(QDate(2012, 6, 30))) + 1;
  // The fixed seed makes the journal the same in every process. The draws are taken in a set
  // order, centre, amount, then one account per line; an extra call to next() in between changes
  // all the data after it.
  quint32 seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const int accounts = kSubAccounts + kCustomers + kSuppliers;
  for (int e = 0; e < kLines / kLinesPerEntry; ++e) {
    const QDate d = first.addDays(e % days);
    const QByteArray date = d.toString(Qt::ISODate).toUtf8();
    const QByteArray year = QByteArray::number(d.year());
    const QByteArray month = QStringLiteral("%1").arg(d.month(), 2, 10, QChar('0')).toUtf8();
    const QByteArray centre = QStringLiteral("C%1").arg(int(next() % kCentres), 3, 10, QChar('0')).toUtf8();
    // Only the entries of 2011 are fiscal. The flag is -1, not 1, so readers must test it against
    // zero, as Raw::Run does.
    const int okfisc = d.year() == 2011 ? -1 : 0;
    sqlite3_bind_int(header, 1, e + 1);
    sqlite3_bind_text(header, 2, date.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(header, 3, centre.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(header, 4, okfisc);
    if (sqlite3_step(header) != SQLITE_DONE) return false;
    sqlite3_reset(header);
    // The division by 100.0 gives cents, so amounts run from 10.00 to 1009.99: a remainder of
    // 12345 gives 133.45.
    const double amount = 10 + next() % 100000 / 100.0;
    for (int r = 0; r < kLinesPerEntry; ++r) {
      // Draws among the 2,000 sub-accounts, customers and suppliers only. The summary accounts
      // never appear on a journal line and get their balances solely through the accounts below
      // them.
      const QByteArray key = Account(int(next() % accounts)).toUtf8();
      const bool debit = r % 2 == 0;
      sqlite3_bind_int(line, 1, e + 1);
      sqlite3_bind_int(line, 2, r + 1);
      sqlite3_bind_text(line, 3, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 4, year.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 5, month.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 6, centre.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 7, key.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(line, 8, debit ? amount : 0);
      sqlite3_bind_double(line, 9, debit ? 0 : amount);
      sqlite3_bind_int(line, 10, okfisc);
      if (sqlite3_step(line) != SQLITE_DONE) return false;
      sqlite3_reset(line);
    }
  }
  sqlite3_finalize(header);
  sqlite3_finalize(line);
  return Exec(h, "COMMIT");
}

// Members are destroyed in reverse order: the context goes before the connection it was built on,
// and the connection before the installation that holds the file. Keep this order of declaration.
// ok turns true only once every step of the constructor has succeeded.
struct Company {
  test::InstallationFixture installation;
  QString path;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  bool ok = false;
  Company() {
    path = installation.AddCompany(QStringLiteral("0001"), QStringLiteral("DITTA GRANDE SRL"), 2011);
    if (path.isEmpty() || !db.Open(path) || !FillCompany(db)) return;
    TRecParacon paracon;
    if (!ReadParacon(db, QStringLiteral("01"), &paracon)) return;
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QStringLiteral("0000ABCD"), QString()};
    context = std::make_unique<CompanyContext>(db, QStringLiteral("0001"), paracon, CompanyDecimals(), session);
    ok = true;
  }
};

// Built on the first call and kept for the rest of the process, so the long fill happens once and
// outside both timed sections.
Company& TheCompany() {
  static Company c;
  return c;
}

// ---- raw statements --------------------------------------------------------

class Raw {
 public:
  // Borrows the connection and does not close it, so the connection must outlive this object. The
  // statements are prepared here, once, and Run reuses them.
  explicit Raw(sqlite3* h) : h_(h) {
    // The same walk as the rebuild's: every line with its header's columns.
    Prepare(&walk_,
            "SELECT M.DATREG, M.MESE, M.CODCENTRO, M.KEYCONTO, M.DARE, M.AVERE, M.OKFISC, M.OKINI, M.IDDOC, "
            "M.IDRIG, M.ANNO, M.UNIPRO, M.NOTE, M.OKPROVV, G.IDDOC IS NOT NULL, coalesce(G.OKFISC, 0) "
            "FROM MOVCON M LEFT JOIN GIOCON G ON G.IDDOC = M.IDDOC ORDER BY M.IDDOC, M.IDRIG");
    Prepare(&account_, "SELECT TIPOCONTO, CONTORIEP FROM DESCONTI WHERE KEYCONTO = ?");
    // A column name cannot be a bound parameter, so each month has its own pair of statements.
    // Slot 0 stays null, which lets the month number serve as the index.
    for (int m = 1; m <= 12; ++m) {
      const QString mm = QStringLiteral("%1").arg(m, 2, 10, QChar('0'));
      Prepare(&saldi_[m], Upsert(QStringLiteral("SALDI"), {QStringLiteral("KEYCONTO")}, mm));
      Prepare(&centre_[m],
              Upsert(QStringLiteral("SALDICENTRO"), {QStringLiteral("CODCENTRO"), QStringLiteral("KEYCONTO")}, mm));
    }
  }
  ~Raw() {
    for (sqlite3_stmt* s : {walk_, account_}) sqlite3_finalize(s);
    for (int m = 1; m <= 12; ++m) {
      sqlite3_finalize(saldi_[m]);
      sqlite3_finalize(centre_[m]);
    }
  }

  // Rebuilds both balance tables from the journal in one transaction. yearStart must be an ISO
  // date, because it is compared with DATREG as text.
  bool Run(const QString& yearStart) {
    const QByteArray start = yearStart.toUtf8();
    if (!Exec(h_, "BEGIN IMMEDIATE") || !Exec(h_, "DELETE FROM SALDI") || !Exec(h_, "DELETE FROM SALDICENTRO"))
      return false;
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      if (sqlite3_column_int(walk_, 14) == 0) continue;  // a line without its header
      const char* date = reinterpret_cast<const char*>(sqlite3_column_text(walk_, 0));
      // ISO dates sort as text in date order, so with a start of 2011-01-01 a line of 2010-12-31
      // is skipped and one of 2011-01-01 kept. There is no upper bound: a line of March 2012 is
      // added to the same month columns as one of March 2011.
      if (!date || std::strcmp(date, start.constData()) < 0) continue;
      // The month indexes the statement arrays and must lie between 1 and 12; the fill writes it
      // as 01 to 12.
      const int month = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(walk_, 1)));
      const char* c = reinterpret_cast<const char*>(sqlite3_column_text(walk_, 2));
      // A null or blank centre is gathered under the key "*", so SALDICENTRO still gets a row for
      // the line.
      const std::string centre = c && *c ? c : "*";
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(walk_, 3));
      const double d = sqlite3_column_double(walk_, 4), a = sqlite3_column_double(walk_, 5);
      const bool fisc = sqlite3_column_int(walk_, 6) != 0, ini = sqlite3_column_int(walk_, 7) != 0;
      // The order must be that in which BalanceAmountColumns lists the ten changed columns, since
      // the upsert's placeholders follow that list. A fiscal debit of 100 that is not an opening
      // line gives 0, 0, 100, 0, 100, 0, 100, 0, 100, 0; without the fiscal flag only the fifth
      // and ninth values are 100.
      const double v[10] = {ini ? d : 0, ini ? a : 0, fisc ? d : 0, fisc ? a : 0, d, a,
                            fisc ? d : 0, fisc ? a : 0, d, a};
      int kind = 0;
      std::string summary;
      // An account with no row in DESCONTI moves no balance at all, neither its own nor a
      // summary's.
      if (!Look(key, &kind, &summary)) continue;
      if (!Move(month, key, kind, centre, v)) return false;
      if (summary.empty()) continue;
      int summaryKind = kind;
      std::string unused;
      Look(summary, &summaryKind, &unused);  // a summary without a row keeps the account's kind
      if (!Move(month, summary, summaryKind, centre, v)) return false;
    }
    // Puts the walk back at its first row for the next Run.
    sqlite3_reset(walk_);
    return Exec(h_, "COMMIT");
  }

 private:
  void Prepare(sqlite3_stmt** s, const QString& sql) {
    sqlite3_prepare_v2(h_, sql.toUtf8().constData(), -1, s, nullptr);
  }
  // Builds an insert that names every amount column but binds only ten: six yearly ones and the
  // month's four, for "03" D03, A03, DPROG03 and APROG03. The others are a literal 0 in a new row
  // and stay untouched in an existing one. ON CONFLICT needs a unique index or primary key on
  // exactly these key columns.
  static QString Upsert(const QString& table, const QStringList& keys, const QString& mm) {
    const QStringList changed = {"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG",
                                 "D" + mm,  "A" + mm,   "DPROG" + mm, "APROG" + mm};
    QStringList columns = keys, values, sets{"TIPOCONTO = excluded.TIPOCONTO"};
    columns << "TIPOCONTO";
    for (int i = 0; i < columns.size(); ++i) values << "?";
    for (const QString& c : BalanceAmountColumns()) {
      columns << c;
      values << (changed.contains(c) ? "?" : "0");
      // Here excluded holds the value just offered for insertion. A null balance counts as zero,
      // and rounding each sum to four decimals keeps floating-point error from building up over
      // many lines.
      if (changed.contains(c)) sets << QStringLiteral("%1 = round(coalesce(%1, 0) + excluded.%1, 4)").arg(c);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
        .arg(table, columns.join(", "), values.join(", "), keys.join(", "), sets.join(", "));
  }
  // Without a matching row both outputs keep what the caller put in them, and Run relies on this
  // for the summary's kind. Trailing blanks are cut, so a summary made of spaces counts as none.
  bool Look(const std::string& key, int* kind, std::string* summary) {
    sqlite3_bind_text(account_, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(account_) == SQLITE_ROW;
    if (found) {
      *kind = sqlite3_column_int(account_, 0);
      const char* s = reinterpret_cast<const char*>(sqlite3_column_text(account_, 1));
      *summary = s ? s : "";
      while (!summary->empty() && summary->back() == ' ') summary->pop_back();
    }
    // Only after the summary text has been copied: the reset invalidates the pointer SQLite
    // returned.
    sqlite3_reset(account_);
    return found;
  }
  // Adds the same ten amounts to the account's row in SALDI and to its row for the centre in
  // SALDICENTRO, and stops at the first statement that fails.
  bool Move(int month, const std::string& key, int kind, const std::string& centre, const double* v) {
    for (sqlite3_stmt* s : {saldi_[month], centre_[month]}) {
      int p = 1;
      // The centre takes one more place at the front. For SALDI the key is parameter 1, the kind 2
      // and the amounts 3 to 12; for SALDICENTRO each of them moves up by one.
      if (s == centre_[month]) sqlite3_bind_text(s, p++, centre.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, p++, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(s, p++, kind);
      for (int i = 0; i < 10; ++i) sqlite3_bind_double(s, p++, v[i]);
      const bool ok = sqlite3_step(s) == SQLITE_DONE;
      sqlite3_reset(s);
      if (!ok) return false;
    }
    return true;
  }
  sqlite3* h_;
  sqlite3_stmt* walk_ = nullptr;
  sqlite3_stmt* account_ = nullptr;
  sqlite3_stmt* saldi_[13] = {};
  sqlite3_stmt* centre_[13] = {};
};

// Condenses both tables into one text: the number of rows, the fiscal debits and the December
// progressive credits. UNION ALL keeps equal rows apart, and total() gives 0.0 on an empty table
// where sum() would give null and make the whole text null.
QString Balances(TMAdoConnection& db) {
  return db.SelectValue(QStringLiteral("SELECT count(*) || '/' || round(total(DAREFISC), 2) || '/' || "
                                       "round(total(AVEPROG12), 2) FROM (SELECT DAREFISC, APROG12 AS AVEPROG12 "
                                       "FROM SALDI UNION ALL SELECT DAREFISC, APROG12 FROM SALDICENTRO)"),
                        {})
      .toString();
}

void BM_RebuildBalancesMillionLines(benchmark::State& state) {
  Company& c = TheCompany();
  if (!c.ok) {
    state.SkipWithError("company not built");
    return;
  }
  // Works on the engine's own connection, so one side must have ended its transaction before the
  // other begins. Preparing the statements here keeps that cost out of the raw time.
  Raw raw(c.db.Handle());
  double engineS = 0, rawS = 0;
  long growthKb = 0;
  bool engineFirst = true;  // the two sides take turns at the cold start
  for (auto _ : state) {
    QString engine, rawResult;
    const auto runEngine = [&]() {
      // Resident memory is read outside the timed stretch. The largest growth over the runs is
      // kept, and a run that shrinks leaves the figure as it was.
      const long before = ResidentKb();
      auto t0 = Clock::now();
      const Outcome r = RebuildBalances(*c.context);
      engineS += Seconds(Clock::now() - t0);
      growthKb = std::max(growthKb, ResidentKb() - before);
      // Must be read before the other side runs, because that empties and refills the same two
      // tables.
      engine = Balances(c.db);
      return bool(r);
    };
    const auto runRaw = [&]() {
      auto t1 = Clock::now();
      const bool ok = raw.Run(c.context->YearStart().toString(Qt::ISODate));
      rawS += Seconds(Clock::now() - t1);
      rawResult = Balances(c.db);
      return ok;
    };
    // The && skips the second side when the first has failed.
    const bool ok = engineFirst ? runEngine() && runRaw() : runRaw() && runEngine();
    engineFirst = !engineFirst;
    if (!ok) {
      state.SkipWithError("a run failed");
      return;
    }
    if (rawResult != engine) {
      state.SkipWithError("the two runs disagree");
      return;
    }
  }
  const double runs = double(state.iterations());
  // The times are sums over the runs, hence the factor. Lines that are walked but lie before the
  // year start count too, equally on both sides. With 2 runs, 40 s in all for the engine and 10 s
  // raw give 50,000 and 200,000 lines per second, a ratio of 0.25.
  const double engineRate = kLines * runs / engineS, rawRate = kLines * runs / rawS;
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.25, "engine / raw journal lines per s"));
  state.counters["rss_mb_growth"] = growthKb / 1024.0;
}
// An even number of iterations lets each side go first equally often. The time printed for the
// benchmark spans both sides and the comparison; the counters tell them apart.
BENCHMARK(BM_RebuildBalancesMillionLines)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // BENCHMARK has only registered the function; the company is built when the run first reaches
  // it.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
