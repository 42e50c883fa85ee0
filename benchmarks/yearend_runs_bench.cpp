// The year-end runs against raw prepared sqlite3 statements doing the same
// writes in one transaction, on a company of 500,000 journal lines in the
// fiscal year 2011: 3,000 sub-accounts (half balance-sheet, half income
// statement), 20,000 customers, 5,000 suppliers, 4 cost centres and lines
// without a centre.
//
// Case 1, the fiscal save: the engine's SaveFiscalBalances against a raw
// rebuild of SALDI and SALDICENTRO, line by line with the account's kind
// and summary looked up and `col = col + ?` upserts, then the copy into
// SALDIFISC and SALDIFISCCENTRO and the flag.
//
// Case 2, the closing with every box of the saved year: the engine's
// RunClosing against a raw side that writes the same GIOCON and MOVCON
// rows (read beforehand from the engine's copy) with the same balance
// upserts, the result rows of SALDIFISCCENTRO and the IDAUTO row.
//
// Case 3, the opening with every box, on the closed company moved to 2012:
// the engine's RunOpening against a raw side that writes the same entries
// (read from the engine's copy) with the same balance upserts and the
// IDAUTO row.
//
// Case 4, the reopening of 2011 from the opened 2012: the engine's
// ReopenPreviousYear against a raw side that deletes the same entries, puts
// the year and the save flag back, drops the saved balances and rebuilds
// SALDI and SALDICENTRO line by line.
//
// Each iteration works on fresh copies of the company, one per side; after
// it the two copies must hold the same rows (audit columns aside).
// Counters: project and baseline in lines per second, ratio (goal: at
// least 0.25).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "bench_goal.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "ledger/engine/fiscal_year_change.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/section_progressives.h"
#include "raw_books.h"
#include "support/installation_fixture.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/year_reopening.h"

namespace {

using namespace crv;
using namespace crv::bench;

constexpr int kLines = 500000;
// Must divide kLines evenly, because FillCompany writes kLines / kLinesPerEntry entries (125,000
// here) while the rates are worked out on kLines. It must also be even, so that debit and credit
// lines pair up and an entry balances.
constexpr int kLinesPerEntry = 4;
constexpr int kSubAccounts = 3000;
constexpr int kCustomers = 20000;
constexpr int kSuppliers = 5000;
// FillCompany picks a centre with % 5, so that divisor has to follow the length of this array.
const char* const kCentres[] = {"C1", "C2", "C3", "C4", ""};

// Maps one index range onto three kinds of key: 0 to 2999 sub-accounts, 3000 to 22999 customers,
// 23000 to 27999 suppliers. Index 1234 gives ledger 50 + 12, then 3 + 1 and 4 + 1, so 62-04-05;
// index 3000 gives C-00000. With 3,000 sub-accounts the ledgers run from 50 to 79 and stay clear
// of 20, 40, 90 and 91, which FillCompany adds by hand; from 4,000 on they would run into 90.
QString Account(int i) {
  if (i < kSubAccounts)
    return QStringLiteral("%1-%2-%3")
        .arg(50 + i / 100, 2, 10, QChar('0'))
        .arg(i / 10 % 10 + 1, 2, 10, QChar('0'))
        .arg(i % 10 + 1, 2, 10, QChar('0'));
  if (i < kSubAccounts + kCustomers) return QStringLiteral("C-%1").arg(i - kSubAccounts, 5, 10, QChar('0'));
  return QStringLiteral("F-%1").arg(i - kSubAccounts - kCustomers, 5, 10, QChar('0'));
}

bool Exec(sqlite3* h, const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The chart and the journal written straight into the file.
bool FillCompany(TMAdoConnection& db) {
  if (!EnsurePostingIndexes(db)) return false;
  sqlite3* h = db.Handle();
  // The chart and the whole journal go into one transaction, so SQLite syncs once at the COMMIT
  // and not once per row.
  if (!Exec(h, "BEGIN")) return false;
  Exec(h, "DELETE FROM DESCONTI");
  Exec(h, "DELETE FROM CENTRI");
  Exec(h, "INSERT INTO CENTRI (COD, DES) VALUES ('C1', 'NORD'), ('C2', 'SUD'), ('C3', 'EST'), ('C4', 'OVEST')");
  // 20-01-01 and 40-01-01 are the summary accounts that the customers and suppliers below name in
  // CONTORIEP. 90-01-01 and 90-01-02 are also written out in RawYearEnd::Read and
  // RawYearEnd::Close, so these keys have to change together.
  Exec(h, "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('20-01-01', 'CLIENTI', 1, ''), "
          "('40-01-01', 'FORNITORI', 2, ''), ('90-01-01', 'UTILE', 0, ''), ('90-01-02', 'PERDITA', 0, ''), "
          "('90-02-01', 'STATO PATR. FINALE', 0, ''), ('90-02-02', 'STATO PATR. INIZIALE', 0, ''), "
          "('91-01-01', 'PROFITTI E PERDITE', 0, '')");
  // The context of the connection being filled was built from the PARACON row as it stood before
  // this update. The later steps open a copy of the file again and so read these accounts.
  Exec(h, "UPDATE PARACON SET UTILE = '90-01-01', PERDITA = '90-01-02', PATREND = '90-02-01', "
          "PATRINI = '90-02-02', PROFITTI = '91-01-01' WHERE COD = '01'");
  sqlite3_stmt* ledger = nullptr;
  // MASTRI is not emptied here as DESCONTI and CENTRI are, so OR REPLACE lets these ledgers
  // overwrite rows that already have the same key.
  sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO MASTRI (COD, DES, TIPO) VALUES (?, 'MASTRO', ?)", -1, &ledger, nullptr);
  for (int l = 50; l < 50 + kSubAccounts / 100; ++l) {
    sqlite3_bind_text(ledger, 1, QByteArray::number(l).constData(), -1, SQLITE_TRANSIENT);
    // The first half of the ledgers gets TIPO 1 and the second half 2: with 3,000 sub-accounts the
    // limit is 50 + 15, so 64 is still 1 and 65 is 2. This cuts the sub-accounts at index 1500,
    // since Account(1499) lies in ledger 64 and Account(1500) in 65.
    sqlite3_bind_int(ledger, 2, l < 50 + kSubAccounts / 200 ? 1 : 2);
    if (sqlite3_step(ledger) != SQLITE_DONE) return false;
    // A stepped statement has to be reset before it takes new bindings, otherwise SQLite refuses
    // the bind as misuse.
    sqlite3_reset(ledger);
  }
  for (const char* l : {"90", "20", "40"}) {
    sqlite3_bind_text(ledger, 1, l, -1, SQLITE_STATIC);
    sqlite3_bind_int(ledger, 2, 1);
    sqlite3_step(ledger);
    sqlite3_reset(ledger);
  }
  sqlite3_bind_text(ledger, 1, "91", -1, SQLITE_STATIC);
  sqlite3_bind_int(ledger, 2, 2);
  sqlite3_step(ledger);
  sqlite3_finalize(ledger);
  sqlite3_stmt* account = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, 'CONTO', ?, ?)", -1,
                     &account, nullptr);
  const int accounts = kSubAccounts + kCustomers + kSuppliers;
  for (int i = 0; i < accounts; ++i) {
    const QByteArray key = Account(i).toUtf8();
    const int kind = i < kSubAccounts ? 0 : i < kSubAccounts + kCustomers ? 4 : 5;
    // SQLITE_TRANSIENT makes SQLite copy the key, whose buffer lasts only for this pass of the
    // loop. The summary two lines down is a string literal and can be bound as static.
    sqlite3_bind_text(account, 1, key.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(account, 2, kind);
    sqlite3_bind_text(account, 3, kind == 4 ? "20-01-01" : kind == 5 ? "40-01-01" : "", -1, SQLITE_STATIC);
    if (sqlite3_step(account) != SQLITE_DONE) return false;
    sqlite3_reset(account);
  }
  sqlite3_finalize(account);
  sqlite3_stmt* header = nullptr;
  sqlite3_stmt* line = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, CODCENTRO, OKFISC) VALUES (?, ?, 'PROVA', ?, -1)",
                     -1, &header, nullptr);
  sqlite3_prepare_v2(h,
                     "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, CODCENTRO, KEYCONTO, DARE, AVERE, OKFISC, "
                     "OKINI, OKPROVV) VALUES (?, ?, ?, '2011', ?, ?, ?, ?, ?, -1, 0, 0)",
                     -1, &line, nullptr);
  quint32 seed = 2011;
  // A linear congruential generator on 32 bits, where the unsigned overflow is the modulus. The
  // fixed seed yields the same journal in each run. An entry takes six draws in a fixed order
  // (centre, amount, four accounts), so an added or moved draw changes all the data after it.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const QDate first(2011, 1, 1);
  for (int e = 0; e < kLines / kLinesPerEntry; ++e) {
    // 2011 has 365 days, so the remainder keeps the dates inside the year: entry 364 falls on 31
    // December and entry 365 on 1 January again.
    const QDate d = first.addDays(e % 365);
    // Dates are stored as ISO text, whose alphabetical order is also date order. The >= and
    // BETWEEN conditions of the raw statements depend on that.
    const QByteArray date = d.toString(Qt::ISODate).toUtf8();
    const QByteArray month = TwoDigits(d.month()).toUtf8();
    const char* centre = kCentres[next() % 5];
    sqlite3_bind_int(header, 1, e + 1);
    sqlite3_bind_text(header, 2, date.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(header, 3, centre, -1, SQLITE_STATIC);
    if (sqlite3_step(header) != SQLITE_DONE) return false;
    sqlite3_reset(header);
    // The remainder is taken before the division, so amounts run from 10.00 to 1009.99 in steps of
    // one cent.
    const double amount = 10 + next() % 100000 / 100.0;
    for (int r = 0; r < kLinesPerEntry; ++r) {
      // Accounts are drawn over the whole chart, so about 25 lines in 28 hit a customer or a
      // supplier. Those lines also move a summary account, which doubles their balance writes.
      const QByteArray key = Account(int(next() % accounts)).toUtf8();
      const bool debit = r % 2 == 0;
      sqlite3_bind_int(line, 1, e + 1);
      sqlite3_bind_int(line, 2, r + 1);
      sqlite3_bind_text(line, 3, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 4, month.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 5, centre, -1, SQLITE_STATIC);
      sqlite3_bind_text(line, 6, key.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(line, 7, debit ? amount : 0);
      sqlite3_bind_double(line, 8, debit ? 0 : amount);
      if (sqlite3_step(line) != SQLITE_DONE) return false;
      sqlite3_reset(line);
    }
  }
  sqlite3_finalize(header);
  sqlite3_finalize(line);
  // The documents' generator goes past the ones written here.
  const QByteArray last = "INSERT INTO IDDOC (ID) VALUES (" + QByteArray::number(kLines / kLinesPerEntry) + ")";
  return Exec(h, last.constData()) && Exec(h, "COMMIT");
}

// A company database opened with its context.
struct Opened {
  // Declared before the context that is built on it: members are destroyed in reverse order, so
  // the context goes first and the connection after it.
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  // On failure the context stays null, so callers may dereference it only after this has returned
  // true.
  bool Open(const QString& path) {
    if (!db.Open(path)) return false;
    TRecParacon paracon;
    if (!ReadParacon(db, QStringLiteral("01"), &paracon)) return false;
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QStringLiteral("0000ABCD"), QString()};
    context = std::make_unique<CompanyContext>(db, QStringLiteral("0001"), paracon, CompanyDecimals(), session);
    return true;
  }
};

// The company with its balances (unsaved.db), the same saved (saved.db),
// then closed and moved to 2012 (moved.db), then opened (opened.db), built
// once per run.
struct Companies {
  test::InstallationFixture installation;
  QTemporaryDir work;
  QString unsaved, saved, moved, opened;
  bool ok = false;
  // Builds the four databases as a chain, each step starting from a copy of the one before. A
  // failed step returns early and leaves ok false, which the benchmarks test before they touch a
  // path.
  Companies() {
    const QString path = installation.AddCompany(QStringLiteral("0001"), QStringLiteral("DITTA GRANDE SRL"), 2011);
    if (path.isEmpty()) return;
    {
      // The inner block destroys the connection before the file is copied below, so the copy is
      // taken from a closed database. The later steps do the same.
      Opened c;
      if (!c.Open(path) || !FillCompany(c.db) || !RebuildBalances(*c.context)) return;
    }
    unsaved = work.filePath("unsaved.db");
    saved = work.filePath("saved.db");
    if (!QFile::copy(path, unsaved) || !QFile::copy(path, saved)) return;
    {
      Opened c;
      if (!c.Open(saved) || !SaveFiscalBalances(*c.context, {})) return;
    }
    moved = work.filePath("moved.db");
    opened = work.filePath("opened.db");
    if (!QFile::copy(saved, moved)) return;
    {
      Opened c;
      ClosingChoice choice;
      // The same boxes and date as in BM_Closing, so the moved company holds the closing which
      // that benchmark measures.
      choice.epilogue = choice.customers = choice.suppliers = choice.assets = choice.liabilities = true;
      choice.date = QDate(2011, 12, 31);
      YearEndReport report;
      // The move to 2012 has to follow the closing. What results is the starting point of
      // BM_Opening, and the opening run on a copy of it below gives that of BM_Reopening.
      if (!c.Open(moved) || !RunClosing(*c.context, choice, {}, {}, &report) || !MoveToFiscalYear(*c.context, 2012))
        return;
    }
    if (!QFile::copy(moved, opened)) return;
    {
      Opened c;
      YearEndReport report;
      if (!c.Open(opened) || !RunOpening(*c.context, {true, true, true, true, true}, {}, {}, &report)) return;
    }
    ok = true;
  }
  // A fresh copy of one of the two.
  QString Copy(const QString& from, const QString& name) {
    const QString to = work.filePath(name);
    // QFile::copy does not overwrite an existing file, and the benchmarks use the same two names
    // again in each iteration, so the old copy has to go first. A failed copy comes back as an
    // empty path.
    QFile::remove(to);
    return QFile::copy(from, to) ? to : QString();
  }
};

// Built on the first call, which the benchmarks make before their measuring loop, and then shared
// by them. Running a single benchmark still builds the whole chain.
Companies& TheCompanies() {
  static Companies c;
  return c;
}

// ---- raw statements --------------------------------------------------------

class RawYearEnd : public RawCompany {
 public:
  // Column names cannot be bound as parameters, so each month has its own upsert for SALDI and for
  // SALDICENTRO. They are prepared here, before the benchmarks start their clock, and stay in use
  // for the life of the object.
  explicit RawYearEnd(const QString& path) : RawCompany(path) {
    account_ = Prepare("SELECT TIPOCONTO, CONTORIEP FROM DESCONTI WHERE KEYCONTO = ?");
    for (int m = 1; m <= 12; ++m) {
      saldi_[m] = Prepare(Upsert("SALDI", {"KEYCONTO"}, m).toUtf8().constData());
      centre_[m] = Prepare(Upsert("SALDICENTRO", {"CODCENTRO", "KEYCONTO"}, m).toUtf8().constData());
    }
  }
  ~RawYearEnd() {
    // This body runs before the destructor of RawCompany, so the statements are finalized while
    // the base part still exists.
    sqlite3_finalize(account_);
    for (int m = 1; m <= 12; ++m) {
      sqlite3_finalize(saldi_[m]);
      sqlite3_finalize(centre_[m]);
    }
  }

  // The save: balances rebuilt line by line, then kept as the year's.
  bool Save() {
    // BEGIN IMMEDIATE takes the write lock at the start. The year's old rows go first, so that the
    // copies below meet no earlier row of 2011.
    if (!Exec("BEGIN IMMEDIATE") || !Exec("DELETE FROM SALDIFISC WHERE ANNO = '2011'") ||
        !Exec("DELETE FROM SALDIFISCCENTRO WHERE ANNO = '2011'"))
      return false;
    // The order matters: the two copies read SALDI and SALDICENTRO, which Rebuild has just filled.
    // The && chain stops at the first failure, so COMMIT is reached only when the steps before it
    // succeeded.
    return Rebuild() &&
           Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) SELECT "
                "'2011', KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC FROM SALDI ORDER BY KEYCONTO") &&
           Exec("INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, "
                "AVEREFISC) SELECT '2011', CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC "
                "FROM SALDICENTRO ORDER BY CODCENTRO, KEYCONTO") &&
           Exec("UPDATE PARACON SET OKSAVEFISC = -1 WHERE COD = '01'") && Exec("COMMIT");
  }

  // The reopening: the entries the engine removed (ids) deleted, the year
  // and the save flag put back, the saved balances dropped, the balances
  // rebuilt.
  bool Reopen(const QVariantList& ids) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    sqlite3_stmt* lines = Prepare("DELETE FROM MOVCON WHERE IDDOC = ?");
    sqlite3_stmt* header = Prepare("DELETE FROM GIOCON WHERE IDDOC = ?");
    bool ok = true;
    for (const QVariant& id : ids) {
      // Both statements take the same document id, so the lines of an entry are deleted before its
      // header.
      for (sqlite3_stmt* s : {lines, header}) sqlite3_bind_int64(s, 1, id.toLongLong());
      ok = ok && Run(lines) && Run(header);
    }
    sqlite3_finalize(lines);
    sqlite3_finalize(header);
    // The year's lines and headers count for the fiscal year again, as the
    // engine's rebuild puts them.
    return ok && Exec("UPDATE PARACON SET ANNOFISCALE = 2011, OKSAVEFISC = 0 WHERE COD = '01'") &&
           Exec("UPDATE MOVCON SET OKFISC = CASE WHEN DATREG BETWEEN '2011-01-01' AND '2011-12-31' THEN -1 ELSE 0 "
                "END") &&
           Exec("UPDATE GIOCON SET OKFISC = CASE WHEN DATREG BETWEEN '2011-01-01' AND '2011-12-31' THEN -1 ELSE 0 "
                "END") &&
           Exec("DELETE FROM SALDIFISC WHERE ANNO = '2011'") && Exec("DELETE FROM SALDIFISCCENTRO WHERE ANNO = '2011'") &&
           Rebuild() && Exec("COMMIT");
  }

  // SALDI and SALDICENTRO emptied and rebuilt from the year's lines.
  bool Rebuild() {
    if (!Exec("DELETE FROM SALDI") || !Exec("DELETE FROM SALDICENTRO")) return false;
    // The join leaves out lines that have no header. There is no upper date limit, so lines after
    // 2011 are walked too and OKFISC alone keeps them out of the fiscal columns. The query stays
    // open while Line writes; it reads MOVCON and GIOCON, whereas Line writes SALDI and
    // SALDICENTRO.
    sqlite3_stmt* walk = Prepare(
        "SELECT M.MESE, M.CODCENTRO, M.KEYCONTO, M.DARE, M.AVERE, M.OKFISC, M.OKINI FROM MOVCON M JOIN GIOCON G ON "
        "G.IDDOC = M.IDDOC WHERE M.DATREG >= '2011-01-01' ORDER BY M.IDDOC, M.IDRIG");
    bool ok = true;
    while (ok && sqlite3_step(walk) == SQLITE_ROW) {
      // MESE is stored as two-digit text and SQLite converts it, so "03" becomes 3, the index of
      // the March statements.
      const int month = sqlite3_column_int(walk, 0);
      const char* c = reinterpret_cast<const char*>(sqlite3_column_text(walk, 1));
      // A null or empty centre is booked in SALDICENTRO under "*"; Close applies the same rule.
      // The texts are copied into byte arrays because SQLite's pointers do not outlive the current
      // row.
      const QByteArray centre = c && *c ? QByteArray(c) : QByteArray("*");
      const QByteArray key(reinterpret_cast<const char*>(sqlite3_column_text(walk, 2)));
      ok = Line(month, centre, key, sqlite3_column_double(walk, 3), sqlite3_column_double(walk, 4),
                sqlite3_column_int(walk, 5) != 0, sqlite3_column_int(walk, 6) != 0);
    }
    sqlite3_finalize(walk);
    return ok;
  }

  // The closing entries of the other copy, written again here.
  struct Entries {
    QStringList headerColumns;
    QList<QVariantList> headers, lines, results;
    QVariantList ids;
    QStringList idColumns;
  };
  // The entries of the kinds between low and high and the IDAUTO row of
  // year; the result rows only for the closing.
  static bool Read(const QString& path, Entries* out, int low = 14, int high = 20, const char* year = "2011") {
    TMAdoConnection db;
    if (!db.Open(path)) return false;
    QList<QVariantList> info;
    if (!db.Select("SELECT name FROM pragma_table_info('GIOCON')", {}, &info)) return false;
    for (const QVariantList& r : info) out->headerColumns << r[0].toString();
    if (!db.Select("SELECT * FROM GIOCON WHERE CODWIZAR BETWEEN ? AND ? ORDER BY IDDOC", {low, high}, &out->headers))
      return false;
    // Close reads these rows by position: 4 is the month, 5 the account, 6 and 7 debit and credit,
    // 8 the centre, 9 and 10 the two flags. It also binds them in this order, so its INSERT has to
    // list the same columns in the same sequence.
    if (!db.Select("SELECT M.IDDOC, M.IDRIG, M.DATREG, M.ANNO, M.MESE, M.KEYCONTO, M.DARE, M.AVERE, M.CODCENTRO, "
                   "M.OKFISC, M.OKINI FROM MOVCON M JOIN GIOCON G ON G.IDDOC = M.IDDOC WHERE G.CODWIZAR BETWEEN ? "
                   "AND ? ORDER BY M.IDDOC, M.IDRIG",
                   {low, high}, &out->lines))
      return false;
    // The upper kind doubles as the mark of a closing. The opening passes 9, so results stays
    // empty and Close leaves SALDIFISCCENTRO alone. A change of the default for high has to be
    // made here too.
    if (high == 20 &&
        !db.Select("SELECT CODCENTRO, KEYCONTO, DAREFISC, AVEREFISC FROM SALDIFISCCENTRO WHERE ANNO = '2011' AND "
                   "KEYCONTO IN ('90-01-01', '90-01-02')",
                   {}, &out->results))
      return false;
    QList<QVariantList> ids;
    if (!db.Select("SELECT * FROM IDAUTO WHERE ANNO = ?", {QString::fromLatin1(year)}, &ids) || ids.isEmpty())
      return false;
    out->ids = ids[0];
    info.clear();
    if (!db.Select("SELECT name FROM pragma_table_info('IDAUTO')", {}, &info)) return false;
    for (const QVariantList& r : info) out->idColumns << r[0].toString();
    return true;
  }

  // Replays the entries gathered by Read, for the opening as well as for the closing. Amounts are
  // not worked out again: the raw side only writes rows and moves balances, while the engine's
  // time includes finding them.
  bool Close(const Entries& e) {
    if (!Exec("BEGIN IMMEDIATE") ||
        (!e.results.isEmpty() &&
         !Exec("DELETE FROM SALDIFISCCENTRO WHERE ANNO = '2011' AND KEYCONTO IN ('90-01-01', '90-01-02')")))
      return false;
    // One number is drawn per header, but its value is not read: the header keeps the IDDOC of the
    // engine's row, so the two copies can be compared by id.
    sqlite3_stmt* draw = Prepare("INSERT INTO IDDOC DEFAULT VALUES");
    sqlite3_stmt* header = Prepare(Insert("GIOCON", e.headerColumns).toUtf8().constData());
    sqlite3_stmt* line = Prepare(
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, OKFISC, OKINI, "
        "OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    sqlite3_stmt* result = Prepare(
        "INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) "
        "VALUES ('2011', ?, ?, 0, 0, 0, ?, ?) ON CONFLICT (ANNO, CODCENTRO, KEYCONTO) DO UPDATE SET "
        "DAREFISC = DAREFISC + excluded.DAREFISC, AVEREFISC = AVEREFISC + excluded.AVEREFISC");
    // The full row of the year is written with OR REPLACE, so an IDAUTO row already there under
    // the same key gives way to the engine's.
    sqlite3_stmt* ids = Prepare(Insert("IDAUTO", e.idColumns, true).toUtf8().constData());
    bool ok = true;
    for (const QVariantList& r : e.results) {
      if (!ok) break;
      Text(result, 1, r[0].toString());
      Text(result, 2, r[1].toString());
      sqlite3_bind_double(result, 3, r[2].toDouble());
      sqlite3_bind_double(result, 4, r[3].toDouble());
      ok = Run(result);
    }
    for (const QVariantList& h : e.headers) {
      if (!ok) break;
      ok = Run(draw) && Bind(header, h) && Run(header);
    }
    for (const QVariantList& l : e.lines) {
      if (!ok) break;
      for (int i = 0; i < l.size(); ++i) {
        if (l[i].typeId() == QMetaType::Double)
          sqlite3_bind_double(line, i + 1, l[i].toDouble());
        else if (l[i].typeId() == QMetaType::LongLong || l[i].typeId() == QMetaType::Int)
          sqlite3_bind_int64(line, i + 1, l[i].toLongLong());
        else
          Text(line, i + 1, l[i].toString());
      }
      ok = Run(line);
      const QString c = l[8].toString();
      // After the insert, the line goes into the balances as in Rebuild, with month text such as
      // "12" turned into the number 12. Columns 9 and 10 are flags where any non-zero value, such
      // as -1, means true.
      ok = ok && Line(l[4].toInt(), c.isEmpty() ? QByteArray("*") : c.toUtf8(), l[5].toString().toUtf8(),
                      l[6].toDouble(), l[7].toDouble(), l[9].toInt() != 0, l[10].toInt() != 0);
    }
    ok = ok && Bind(ids, e.ids) && Run(ids);
    // The statements are finalized after a failure as well, and before the COMMIT.
    for (sqlite3_stmt* s : {draw, header, line, result, ids}) sqlite3_finalize(s);
    return ok && Exec("COMMIT");
  }

  QString LastError() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

 private:
  // Writes one placeholder per column, so columns A and B of GIOCON give INSERT INTO GIOCON (A, B)
  // VALUES (?, ?). The values must then be bound in the order of the columns.
  static QString Insert(const QString& table, const QStringList& columns, bool replace = false) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << "?";
    return QStringLiteral("INSERT %1INTO %2 (%3) VALUES (%4)")
        .arg(replace ? "OR REPLACE " : "", table, columns.join(", "), marks.join(", "));
  }
  // Binds by the type each value was read with, so numbers stay numbers and nulls stay null in the
  // copied row. SQLite counts parameters from 1, hence i + 1. The constant true lets the call
  // stand in an && chain.
  bool Bind(sqlite3_stmt* st, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& v = values[i];
      if (v.isNull())
        sqlite3_bind_null(st, i + 1);
      else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(st, i + 1, v.toDouble());
      else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        sqlite3_bind_int64(st, i + 1, v.toLongLong());
      else
        Text(st, i + 1, v.toString());
    }
    return true;
  }
  static QString Upsert(const QString& table, const QStringList& keys, int month) {
    const QString mm = TwoDigits(month);
    // The ten columns one line can move. For month 3 the last four are D03, A03, DPROG03 and
    // APROG03. Other balance columns start at 0 in a new row and are left alone in an existing
    // one.
    const QStringList changed = {"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG",
                                 "D" + mm,  "A" + mm,   "DPROG" + mm, "APROG" + mm};
    QStringList columns = keys, values, sets{"TIPOCONTO = excluded.TIPOCONTO"};
    columns << "TIPOCONTO";
    // At this point columns holds just the keys and TIPOCONTO, so these are the first
    // placeholders; those of the ten amounts follow. Move binds in this sequence.
    for (int i = 0; i < columns.size(); ++i) values << "?";
    for (const QString& c : BalanceColumns()) {
      columns << c;
      // Placeholders appear in the order of BalanceColumns(), not in that of changed, so the array
      // v built in Line has to follow BalanceColumns().
      values << (changed.contains(c) ? "?" : "0");
      // coalesce lets a null balance count as 0, since null plus a number would stay null.
      // Rounding to four decimals at each step keeps binary residue from piling up: 0.1 + 0.2 is
      // stored as 0.3.
      if (changed.contains(c)) sets << QStringLiteral("%1 = round(coalesce(%1, 0) + excluded.%1, 4)").arg(c);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
        .arg(table, columns.join(", "), values.join(", "), keys.join(", "), sets.join(", "));
  }
  // When the key is missing, kind and summary keep the values the caller gave them, and Line
  // relies on this. A summary made only of blanks is trimmed to empty and so counts as none. The
  // reset runs on both outcomes and frees the statement for the next key.
  bool Look(const QByteArray& key, int* kind, QByteArray* summary) {
    Text(account_, 1, key);
    const bool found = sqlite3_step(account_) == SQLITE_ROW;
    if (found) {
      *kind = sqlite3_column_int(account_, 0);
      *summary = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(account_, 1))).trimmed();
    }
    sqlite3_reset(account_);
    return found;
  }
  bool Move(int month, const QByteArray& centre, const QByteArray& key, int kind, const double* v) {
    for (sqlite3_stmt* s : {saldi_[month], centre_[month]}) {
      int p = 1;
      // SALDICENTRO has the centre as an extra leading key, which shifts the rest by one: the
      // amounts fill parameters 3 to 12 for SALDI and 4 to 13 here.
      if (s == centre_[month]) Text(s, p++, centre);
      Text(s, p++, key);
      sqlite3_bind_int(s, p++, kind);
      for (int i = 0; i < 10; ++i) sqlite3_bind_double(s, p++, v[i]);
      if (!Run(s)) return false;
    }
    return true;
  }
  // One journal line into the balances of its account and of the
  // account's summary.
  bool Line(int month, const QByteArray& centre, const QByteArray& key, double d, double a, bool fisc, bool ini) {
    // In pairs of debit and credit: initial, fiscal, progressive, month, progressive of the month.
    // The month pair follows the fiscal flag, while the progressive pairs take the line
    // regardless. A debit of 100 with fisc set and ini clear gives 0, 0, 100, 0, 100, 0, 100, 0,
    // 100, 0.
    const double v[10] = {ini ? d : 0, ini ? a : 0, fisc ? d : 0, fisc ? a : 0, d, a, fisc ? d : 0, fisc ? a : 0,
                          d, a};
    int kind = 0;
    QByteArray summary;
    // A line on an account missing from DESCONTI is passed over and does not stop the run.
    if (!Look(key, &kind, &summary)) return true;
    if (!Move(month, centre, key, kind, v)) return false;
    if (summary.isEmpty()) return true;
    int summaryKind = kind;
    QByteArray unused;
    // If the summary account is not in the chart, the lookup leaves summaryKind at the kind of the
    // line's own account. The summary's own summary is dropped, so amounts climb one level only.
    Look(summary, &summaryKind, &unused);
    return Move(month, centre, summary, summaryKind, v);
  }

  sqlite3_stmt* account_ = nullptr;
  // Slots 1 to 12 hold the months, so the month number is the index itself; slot 0 stays null. A
  // month outside 1 to 12 has no statement.
  sqlite3_stmt* saldi_[13] = {};
  sqlite3_stmt* centre_[13] = {};
};

const ComparedTable kSaved[] = {
    {"SALDIFISC", "ANNO, KEYCONTO, TIPOCONTO, round(DAREINI, 4), round(AVEREINI, 4), round(DAREFISC, 4), "
                  "round(AVEREFISC, 4)"},
    {"SALDIFISCCENTRO", "ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, round(DAREINI, 4), round(AVEREINI, 4), "
                        "round(DAREFISC, 4), round(AVEREFISC, 4)"},
};

void Report(benchmark::State& state, double engineS, double rawS, double linesPerRun) {
  const double runs = double(state.iterations());
  // The ratio comes down to raw time over engine time. With 500,000 lines, two iterations, 8 s for
  // the engine and 2 s for the raw side, the rates are 125,000 and 500,000 and the ratio is 0.25,
  // so the goal allows the engine four times the raw time.
  const double engineRate = linesPerRun * runs / engineS, rawRate = linesPerRun * runs / rawS;
  ReportRatio(state, engineRate, rawRate, engineRate / rawRate, AtLeast(0.25, "engine / raw journal lines per s"));
}

void BM_FiscalSave(benchmark::State& state) {
  Companies& c = TheCompanies();
  if (!c.ok) return state.SkipWithError("company not built");
  // The counters come from these two sums, which cover only the runs themselves. Copying, opening
  // and comparing stay outside them, though they do fall within the time the benchmark library
  // reports for the loop.
  double engineS = 0, rawS = 0;
  for (auto _ : state) {
    const QString a = c.Copy(c.unsaved, "engine.db"), b = c.Copy(c.unsaved, "raw.db");
    bool ok = !a.isEmpty() && !b.isEmpty();
    {
      // Opened before the clock starts and destroyed at the end of the block, so the engine's
      // connection is closed when Differences reads the file.
      Opened engine;
      ok = ok && engine.Open(a);
      auto t = Clock::now();
      ok = ok && SaveFiscalBalances(*engine.context, {});
      engineS += std::chrono::duration<double>(Clock::now() - t).count();
    }
    {
      RawYearEnd raw(b);
      auto t = Clock::now();
      ok = ok && raw.Save();
      rawS += std::chrono::duration<double>(Clock::now() - t).count();
    }
    if (!ok) return state.SkipWithError("a run failed");
    // An empty text means that the copies agree. Otherwise the benchmark ends with an error, so no
    // ratio is reported for two sides that did different work.
    if (const QString d = Differences(a, b, {kSaved[0], kSaved[1]}); !d.isEmpty())
      return state.SkipWithError(("the two copies differ: " + d).toStdString().c_str());
  }
  Report(state, engineS, rawS, kLines);
}
// With the count fixed, the library does not call the function again to search for a suitable
// number of iterations.
BENCHMARK(BM_FiscalSave)->Unit(benchmark::kSecond)->Iterations(2);

void BM_Closing(benchmark::State& state) {
  Companies& c = TheCompanies();
  if (!c.ok) return state.SkipWithError("company not built");
  double engineS = 0, rawS = 0, lines = 0;
  for (auto _ : state) {
    const QString a = c.Copy(c.saved, "engine.db"), b = c.Copy(c.saved, "raw.db");
    bool ok = !a.isEmpty() && !b.isEmpty();
    {
      Opened engine;
      ok = ok && engine.Open(a);
      ClosingChoice choice;
      choice.epilogue = choice.customers = choice.suppliers = choice.assets = choice.liabilities = true;
      choice.date = QDate(2011, 12, 31);
      YearEndReport report;
      auto t = Clock::now();
      // The conditional keeps a failed copy or open from reaching *engine.context, which would be
      // null, and turns it into a failure reported like one of the run.
      const Outcome r = ok ? RunClosing(*engine.context, choice, {}, {}, &report) : Outcome::Failure("copy");
      engineS += std::chrono::duration<double>(Clock::now() - t).count();
      if (!r) return state.SkipWithError(("the closing failed: " + r.Message()).toStdString().c_str());
    }
    RawYearEnd::Entries entries;
    // Reads the engine's finished copy, so it has to come after the block that closes it, and it
    // stays outside both timings.
    if (!RawYearEnd::Read(a, &entries)) return state.SkipWithError("the closing entries could not be read");
    lines = entries.lines.size();
    {
      RawYearEnd raw(b);
      auto t = Clock::now();
      ok = raw.Close(entries);
      rawS += std::chrono::duration<double>(Clock::now() - t).count();
      if (!ok) return state.SkipWithError(("the raw closing failed: " + raw.LastError()).toStdString().c_str());
    }
    const QString d = Differences(
        a, b,
        {{"GIOCON", "IDDOC, DATREG, DESMOV, CODCENTRO, OKFISC, OKINI, IDWIZAR, CODWIZAR"},
         {"MOVCON", "IDDOC, IDRIG, KEYCONTO, round(DARE, 4), round(AVERE, 4), CODCENTRO, OKFISC"},
         {"SALDI", "KEYCONTO, " + RoundedBalanceColumns()},
         {"SALDICENTRO", "CODCENTRO, KEYCONTO, " + RoundedBalanceColumns()},
         kSaved[1],
         {"IDAUTO", "*"}});
    if (!d.isEmpty()) return state.SkipWithError(("the two copies differ: " + d).toStdString().c_str());
  }
  Report(state, engineS, rawS, lines);
  state.counters["closing_lines"] = lines;
}
BENCHMARK(BM_Closing)->Unit(benchmark::kSecond)->Iterations(2);

void BM_Opening(benchmark::State& state) {
  Companies& c = TheCompanies();
  if (!c.ok) return state.SkipWithError("company not built");
  double engineS = 0, rawS = 0, lines = 0;
  for (auto _ : state) {
    const QString a = c.Copy(c.moved, "engine.db"), b = c.Copy(c.moved, "raw.db");
    bool ok = !a.isEmpty() && !b.isEmpty();
    {
      Opened engine;
      ok = ok && engine.Open(a);
      YearEndReport report;
      auto t = Clock::now();
      const Outcome r =
          ok ? RunOpening(*engine.context, {true, true, true, true, true}, {}, {}, &report) : Outcome::Failure("copy");
      engineS += std::chrono::duration<double>(Clock::now() - t).count();
      if (!r) return state.SkipWithError(("the opening failed: " + r.Message()).toStdString().c_str());
      // An opening that left something out would have written fewer entries, and the raw side
      // would replay the same reduced set without a difference showing. It is therefore treated as
      // an error.
      if (!report.omissions.isEmpty())
        return state.SkipWithError(("the opening left out: " + report.omissions.join(", ")).toStdString().c_str());
    }
    RawYearEnd::Entries entries;
    // Picks the entries of kinds 4 to 9 and the IDAUTO row of 2012. With 9 as the upper kind no
    // result rows are read.
    if (!RawYearEnd::Read(a, &entries, 4, 9, "2012")) return state.SkipWithError("the opening entries could not be read");
    lines = entries.lines.size();
    {
      RawYearEnd raw(b);
      auto t = Clock::now();
      ok = raw.Close(entries);
      rawS += std::chrono::duration<double>(Clock::now() - t).count();
      if (!ok) return state.SkipWithError(("the raw opening failed: " + raw.LastError()).toStdString().c_str());
    }
    const QString d = Differences(
        a, b,
        {{"GIOCON", "IDDOC, DATREG, DESMOV, CODCENTRO, OKFISC, OKINI, IDWIZAR, CODWIZAR"},
         {"MOVCON", "IDDOC, IDRIG, KEYCONTO, round(DARE, 4), round(AVERE, 4), CODCENTRO, OKFISC, OKINI"},
         {"SALDI", "KEYCONTO, " + RoundedBalanceColumns()},
         {"SALDICENTRO", "CODCENTRO, KEYCONTO, " + RoundedBalanceColumns()},
         {"IDAUTO", "*"}});
    if (!d.isEmpty()) return state.SkipWithError(("the two copies differ: " + d).toStdString().c_str());
  }
  Report(state, engineS, rawS, lines);
  state.counters["opening_lines"] = lines;
}
BENCHMARK(BM_Opening)->Unit(benchmark::kSecond)->Iterations(2);

void BM_Reopening(benchmark::State& state) {
  Companies& c = TheCompanies();
  if (!c.ok) return state.SkipWithError("company not built");
  double engineS = 0, rawS = 0;
  for (auto _ : state) {
    const QString a = c.Copy(c.opened, "engine.db"), b = c.Copy(c.opened, "raw.db");
    bool ok = !a.isEmpty() && !b.isEmpty();
    {
      Opened engine;
      ok = ok && engine.Open(a);
      auto t = Clock::now();
      const Outcome r = ok ? ReopenPreviousYear(*engine.context, {}) : Outcome::Failure("copy");
      engineS += std::chrono::duration<double>(Clock::now() - t).count();
      if (!r) return state.SkipWithError(("the reopening failed: " + r.Message()).toStdString().c_str());
    }
    // The entries the engine removed, removed again on the other side.
    QVariantList removed;
    {
      TMAdoConnection db;
      QList<QVariantList> rows;
      // The raw copy is still untouched here and the engine's finished copy is attached as
      // "after", so the headers found only in the first are the ones the reopening removed. This
      // has to run before raw.Reopen, and the block closes the connection before RawYearEnd opens
      // the same file.
      if (!db.Open(b) || !db.Execute("ATTACH DATABASE ? AS after", {a}) ||
          !db.Select("SELECT IDDOC FROM GIOCON WHERE IDDOC NOT IN (SELECT IDDOC FROM after.GIOCON) ORDER BY IDDOC", {},
                     &rows))
        return state.SkipWithError("the removed entries could not be read");
      for (const QVariantList& r : rows) removed << r[0];
    }
    {
      RawYearEnd raw(b);
      auto t = Clock::now();
      ok = raw.Reopen(removed);
      rawS += std::chrono::duration<double>(Clock::now() - t).count();
      if (!ok) return state.SkipWithError(("the raw reopening failed: " + raw.LastError()).toStdString().c_str());
    }
    const QString d = Differences(
        a, b,
        {{"GIOCON", "IDDOC, DATREG, DESMOV, CODWIZAR"},
         {"MOVCON", "IDDOC, IDRIG, KEYCONTO, round(DARE, 4), round(AVERE, 4), CODCENTRO"},
         {"SALDI", "KEYCONTO, " + RoundedBalanceColumns()},
         {"SALDICENTRO", "CODCENTRO, KEYCONTO, " + RoundedBalanceColumns()},
         {"SALDIFISC", "*"},
         {"SALDIFISCCENTRO", "*"},
         {"PARACON", "ANNOFISCALE, OKSAVEFISC"}});
    if (!d.isEmpty()) return state.SkipWithError(("the two copies differ: " + d).toStdString().c_str());
  }
  // Measured over the journal the rebuild walks.
  Report(state, engineS, rawS, kLines);
}
BENCHMARK(BM_Reopening)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // The companies are built inside RunSpecifiedBenchmarks, on the first call of TheCompanies(), so
  // the Qt application object already exists by then.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
