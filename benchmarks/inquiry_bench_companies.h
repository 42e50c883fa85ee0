#pragma once
// The two companies the inquiry benchmarks read, built once per process.
//
// Small: 1,000 MOVCON lines. Large: 1,000,000 lines over ten fiscal years
// (2002-2011) on 2,000 accounts, 100,000 open items of other customers
// with 300,000 instalments and 100,000 payment operations, and 20,000
// withholding records of other suppliers. Measured in both with the same
// rows: account 05-01-01 (300 lines of the current year, and 300 in each
// earlier year of the large company), customer C-00001 (40 open items,
// instalments, payments) and supplier F-00001 (40 withholding records).
//
// The rows go in through prepared statements in one transaction. A built
// company is kept under the build folder (CRV_BENCH_CACHE_DIR), named by
// the empty company's schema and the version of the rows below, and copied
// on later runs instead of being built again.
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>

#include <memory>
#include <random>
#include <vector>
#include <sqlite3.h>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/schema/upkeep_indexes.h"
#include "ledger/engine/section_progressives.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "prepared_insert.h"

namespace crv::bench {

constexpr int kMeasuredLinesPerYear = 300;
constexpr int kMeasuredItems = 40;
// Bump when the rows the companies get change: the cached copies go stale.
constexpr int kRowsVersion = 2;

inline QString Date(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Company {
  test::InstallationFixture installation;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  bool ok = false;

  explicit Company(bool large) {
    const QString path = installation.AddCompany("0001", "DITTA BENCH SRL", 2011);
    if (path.isEmpty() || !db.Open(path)) return;
    const QString cached = CacheFile(large);
    bool filled = false;
    if (!cached.isEmpty() && QFile::exists(cached)) {
      db.Close();
      filled = QFile::remove(path) && QFile::copy(cached, path);
      if (!db.Open(path)) return;
      // The program never gathers statistics; a copy cached by an older
      // benchmark that did must not plan otherwise.
      if (!db.Execute("DROP TABLE IF EXISTS sqlite_stat1")) return;
    }
    if (!filled) {
      if (!Fill(large) || !EnsureCompanyIndexes(db)) return;
      if (!cached.isEmpty()) {
        // A whole copy under a passing name, then the final name: a run
        // stopped halfway leaves no broken cache behind.
        QDir().mkpath(QFileInfo(cached).path());
        const QString part = cached + QStringLiteral(".part");
        QFile::remove(part);
        if (db.Execute("VACUUM INTO ?", {part})) QFile::rename(part, cached);
      }
    }
    TRecParacon paracon;
    if (!ReadParacon(db, "01", &paracon)) return;
    context = std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(),
                                               Session{"SYS", "AMMINISTRATORE", "0000ABCD", installation.Root()},
                                               [] { return QDateTime(QDate(2011, 6, 15), QTime(12, 0)); });
    ok = EnsureCompanyIndexes(db);
  }

  // Empty without a cache folder. The name follows the empty company's
  // schema, so a changed schema builds the company again.
  QString CacheFile(bool large) {
#ifdef CRV_BENCH_CACHE_DIR
    QList<QVariantList> rows;
    if (!db.Select("SELECT type, name, IFNULL(sql, '') FROM sqlite_master ORDER BY type, name", {}, &rows)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QVariantList& r : rows)
      for (const QVariant& v : r) hash.addData(v.toString().toUtf8() + '\x1f');
    return QStringLiteral(CRV_BENCH_CACHE_DIR "/inquiry-%1-v%2-%3.db")
        .arg(large ? QStringLiteral("large") : QStringLiteral("small"))
        .arg(kRowsVersion)
        .arg(QString::fromLatin1(hash.result().toHex().left(12)));
#else
    Q_UNUSED(large);
    return {};
#endif
  }

  bool Fill(bool large) {
    NestedTransaction tx(db);
    sqlite3* h = db.Handle();
    std::mt19937 random(5);
    const int accounts = large ? 2000 : 20;
    Insert account(h, "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES (?, ?, ?)");
    if (!account(QStringLiteral("05-01-01"), QStringLiteral("MISURATO"), 0) ||
        !account(QStringLiteral("C-00001"), QStringLiteral("CLIENTE MISURATO"), 4) ||
        !db.Execute("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00001', 'CLIENTE MISURATO', "
                    "'C-00001', 10)"))
      return false;
    auto key = [](int a) { return QStringLiteral("%1-%2-01").arg(10 + a / 100).arg(a % 100, 2, 10, QChar('0')); };
    for (int a = 0; a < accounts; ++a)
      if (!account(key(a), QStringLiteral("CONTO %1").arg(a), 0)) return false;
    qint64 iddoc = 0;
    Insert entry(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (?, ?, 'OPERAZIONE')");
    Insert line(h, "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto post = [&](const QDate& date, const QString& first, const QString& second, double amount) {
      ++iddoc;
      const QString d = Date(date), year = QString::number(date.year()),
                    month = QStringLiteral("%1").arg(date.month(), 2, 10, QChar('0'));
      return entry(iddoc, d) && line(iddoc, 1, d, year, month, first, amount, 0.0) &&
             line(iddoc, 2, d, year, month, second, 0.0, amount);
    };
    auto other = [&] { return key(int(random() % accounts)); };
    // The measured account: 300 lines a year (the current year only in the small company).
    for (int year = large ? 2002 : 2011; year <= 2011; ++year)
      for (int i = 0; i < kMeasuredLinesPerYear; ++i)
        if (!post(QDate(year, 1 + i % 12, 1 + i % 28), "05-01-01", other(), 10.0 + i % 7)) return false;
    // The other lines, up to 1,000 or 1,000,000 in all.
    const qint64 lines = large ? 1000000 : 1000;
    while (iddoc * 2 < lines)
      if (!post(QDate(large ? 2002 + int(random() % 10) : 2011, 1 + int(random() % 12), 1 + int(random() % 28)),
                other(), other(), double(random() % 100000) / 100.0))
        return false;
    // Open items: the measured customer's, then other customers'.
    Insert item(h, "INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, DATDOC, NRDOC, NRPROT, TOTPART, TOTPAGAMENTI, "
                   "SALDO, ACCONTO, ANTICIPO, ABBUONO, AUTORIP, TOTSTORNI, TOTABBUONI, TOTINSOLUTI) "
                   "VALUES (?, 'C', ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)");
    Insert instalment(h, "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, DATSCAD, TOTRATA, "
                         "PAGAMENTI, STORNI, ABBUONI, INSOLUTI, SALDORATA, CLASSE) "
                         "VALUES (?, ?, ?, 'C', 2, ?, ?, ?, 0, 0, 0, ?, 1)");
    Insert payment(h, "INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, STORNI, "
                      "ABBUONI, INSOLUTI) VALUES (?, 1, ?, 1, ?, ?, ?, 0, 0, 0)");
    Insert header(h, "INSERT INTO NEWPAG (IDDOC, DATPAG, TIPOOPE, KEYCONTO, NOTERIF, TOTINC, TOTPAG, TOTINSOLUTO, "
                     "TOTSTORNI, TOTDOC, OKNOTACRED) VALUES (?, ?, 1, ?, 'rif', ?, 0, 0, 0, ?, 0)");
    const int items = large ? 100000 : 100;
    for (int n = 0; n < items; ++n) {
      const bool measured = n < kMeasuredItems;
      const QString customer =
          measured ? QStringLiteral("C-00001") : QStringLiteral("C-%1").arg(2 + n % 5000, 5, 10, QChar('0'));
      const QDate date(2011, 1 + n % 12, 1 + n % 28);
      const qint64 doc = 5000000 + n;
      const double total = 100 + n % 50, paid = 40;
      if (!item(doc, customer, Date(date), QString::number(n + 1), n + 1, total, paid, total - paid) ||
          !instalment(doc, 1, customer, Date(date.addDays(30)), total, paid, total - paid) ||
          (!measured && (!instalment(doc, 2, customer, Date(date.addDays(60)), 0.0, 0.0, 0.0) ||
                         !instalment(doc, 3, customer, Date(date.addDays(90)), 0.0, 0.0, 0.0))) ||
          !payment(doc + 1000000, doc, customer, Date(date.addDays(10)), paid) ||
          !header(doc + 1000000, Date(date.addDays(10)), customer, 40.0, 40.0))
        return false;
    }
    // Withholding records: the measured supplier's, then other suppliers'.
    Insert record(h, "INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATDOC, NRDOC, NRPROT, DES, NETTO, TOTRIT, "
                     "TOTRITVER, ENASARCO, ENPALS, INPS1, INPS2, ENPALSDITTA, INPSAZ) "
                     "VALUES (?, 'F', ?, ?, ?, ?, 'PRESTAZIONE', 800, 200, ?, 0, 0, 0, 0, 0, 0)");
    if (!account(QStringLiteral("F-00001"), QStringLiteral("FORNITORE MISURATO"), 5)) return false;
    const int records = large ? 20000 : 40;
    for (int n = 0; n < kMeasuredItems + records; ++n) {
      const bool measured = n < kMeasuredItems;
      const QString supplier =
          measured ? QStringLiteral("F-00001") : QStringLiteral("F-%1").arg(2 + n % 3000, 5, 10, QChar('0'));
      if (!record(qint64(7000000 + n), supplier, Date(QDate(2011, 1 + n % 12, 1 + n % 28)), QString::number(n + 1),
                  n + 1, n % 2 ? 200.0 : 0.0))
        return false;
    }
    return bool(tx.Commit());
  }
};

inline Company& Small() {
  static Company company(false);
  return company;
}
inline Company& Large() {
  static Company company(true);
  return company;
}

// Raw prepared statements doing an engine's reads: every statement is
// stepped to its end with each column of each row read; values[i] is bound
// to ?i+1 as text.
class RawReads {
 public:
  RawReads(Company& company, std::vector<const char*> sql, std::vector<const char*> values)
      : db_(company.db.Handle()), values_(std::move(values)) {
    for (const char* text : sql) {
      sqlite3_stmt* st = nullptr;
      ok_ = ok_ && sqlite3_prepare_v2(db_, text, -1, &st, nullptr) == SQLITE_OK;
      statements_.push_back(st);
    }
  }
  ~RawReads() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  }
  bool Once() {
    if (!ok_) return false;
    for (sqlite3_stmt* st : statements_) {
      sqlite3_reset(st);
      for (size_t i = 0; i < values_.size(); ++i) sqlite3_bind_text(st, int(i) + 1, values_[i], -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      }
    }
    return true;
  }

 private:
  sqlite3* db_;
  std::vector<const char*> values_;
  bool ok_ = true;
  std::vector<sqlite3_stmt*> statements_;
};

// The engine against the raw reads on one company, and the engine on the
// large company against the small one: the two comparisons both inquiry
// benchmarks make.
template <typename Engine>
void EngineAgainstRaw(benchmark::State& state, Company& company, Engine engine, RawReads& raw) {
  if (!company.ok) return state.SkipWithError("company not built");
  double engineS = 0, rawS = 0;
  if (!TimeBothSides(state, [&] { return engine(company); }, [&] { return raw.Once(); }, &engineS, &rawS)) return;
  const double runs = double(state.iterations());
  ReportRatio(state, engineS * 1000 / runs, rawS * 1000 / runs, engineS / rawS, AtMost(3, "engine / raw ms"));
}

template <typename Engine>
void LargeAgainstSmall(benchmark::State& state, Engine engine) {
  Company& small = Small();
  Company& large = Large();
  if (!small.ok || !large.ok) return state.SkipWithError("company not built");
  double largeS = 0, smallS = 0;
  if (!TimeBothSides(state, [&] { return engine(large); }, [&] { return engine(small); }, &largeS, &smallS)) return;
  const double runs = double(state.iterations());
  ReportRatio(state, largeS * 1000 / runs, smallS * 1000 / runs, largeS / smallS,
              AtMost(1.5, "ms on the company of 1,000,000 lines / ms on 1,000"));
}

}  // namespace crv::bench
