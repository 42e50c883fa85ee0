// The account card and the statement of account on a small and a large
// company, against raw prepared sqlite3 statements doing the same reads.
//
// Small: 1,000 MOVCON lines. Large: 1,000,000 lines over ten fiscal years
// (2002-2011) on 2,000 accounts, with 100,000 open items of other
// customers. The measured account 05-01-01 has the same 300 lines of the
// current year in both (and 300 in each earlier year of the large one); the
// measured customer C-00001 has the same 40 open items, 40 payment lines
// and 40 instalments in both. Each iteration opens the card (sums, lines,
// running balances, summary rows) and the statement (totals, ranges,
// documents, payment lines, instalments). Compare the large runs with the
// small ones, and the engine with BM_Raw* of the same company.
#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "entry/engine/statement_of_account.h"
#include "ledger/engine/account_card.h"
#include "ledger/engine/inquiry_indexes.h"
#include "ledger/engine/section_progressives.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;

constexpr int kMeasuredLinesPerYear = 300;
constexpr int kMeasuredItems = 40;

QString Date(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Company {
  test::InstallationFixture installation;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  bool ok = false;

  explicit Company(bool large) {
    const QString path = installation.AddCompany("0001", "DITTA BENCH SRL", 2011);
    if (path.isEmpty() || !db.Open(path)) return;
    TRecParacon paracon;
    if (!ReadParacon(db, "01", &paracon)) return;
    context = std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(),
                                               Session{"SYS", "AMMINISTRATORE", "0000ABCD", installation.Root()},
                                               [] { return QDateTime(QDate(2011, 6, 15), QTime(12, 0)); });
    ok = Fill(large) && EnsurePostingIndexes(db) && EnsureInquiryIndexes(db) && db.Execute("ANALYZE");
  }

  bool Fill(bool large) {
    NestedTransaction tx(db);
    std::mt19937 random(5);
    const int accounts = large ? 2000 : 20;
    if (!db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('05-01-01', 'MISURATO', 0), "
                    "('C-00001', 'CLIENTE MISURATO', 4)") ||
        !db.Execute("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00001', 'CLIENTE MISURATO', "
                    "'C-00001', 10)"))
      return false;
    for (int a = 0; a < accounts; ++a)
      if (!db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES (?, ?, 0)",
                      {QStringLiteral("%1-%2-01").arg(10 + a / 100).arg(a % 100, 2, 10, QChar('0')),
                       QStringLiteral("CONTO %1").arg(a)}))
        return false;
    qint64 iddoc = 0;
    const QString entry = "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (?, ?, 'OPERAZIONE')";
    const QString line =
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    auto post = [&](const QDate& date, const QString& first, const QString& second, double amount) {
      ++iddoc;
      const QString d = Date(date), year = QString::number(date.year()),
                    month = QStringLiteral("%1").arg(date.month(), 2, 10, QChar('0'));
      return db.Execute(entry, {iddoc, d}) && db.Execute(line, {iddoc, 1, d, year, month, first, amount, 0}) &&
             db.Execute(line, {iddoc, 2, d, year, month, second, 0, amount});
    };
    auto other = [&] {
      const int a = int(random() % accounts);
      return QStringLiteral("%1-%2-01").arg(10 + a / 100).arg(a % 100, 2, 10, QChar('0'));
    };
    // The measured account: 300 lines a year (the current year only in the small company).
    for (int year = large ? 2002 : 2011; year <= 2011; ++year)
      for (int i = 0; i < kMeasuredLinesPerYear; ++i)
        if (!post(QDate(year, 1 + i % 12, 1 + i % 28), "05-01-01", other(), 10 + i % 7)) return false;
    // The other lines, up to 1,000 or 1,000,000 in all.
    const qint64 lines = large ? 1000000 : 1000;
    while (iddoc * 2 < lines)
      if (!post(QDate(large ? 2002 + int(random() % 10) : 2011, 1 + int(random() % 12), 1 + int(random() % 28)),
                other(), other(), double(random() % 100000) / 100.0))
        return false;
    // Open items: the measured customer's, then other customers'.
    const QString item =
        "INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, DATDOC, NRDOC, NRPROT, TOTPART, TOTPAGAMENTI, SALDO, "
        "ACCONTO, ANTICIPO, ABBUONO, AUTORIP, TOTSTORNI, TOTABBUONI, TOTINSOLUTI) "
        "VALUES (?, 'C', ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)";
    const QString instalment =
        "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, DATSCAD, TOTRATA, PAGAMENTI, STORNI, "
        "ABBUONI, INSOLUTI, SALDORATA) VALUES (?, 1, ?, 'C', 2, ?, ?, ?, 0, 0, 0, ?)";
    const QString payment = "INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, "
                            "STORNI, ABBUONI, INSOLUTI) VALUES (?, 1, ?, 1, ?, ?, ?, 0, 0, 0)";
    const QString header = "INSERT INTO NEWPAG (IDDOC, DATPAG, TIPOOPE, KEYCONTO, NOTERIF) VALUES (?, ?, 1, ?, 'rif')";
    const int items = large ? 100000 : 100;
    for (int n = 0; n < items; ++n) {
      const bool measured = n < kMeasuredItems;
      const QString key = measured ? QStringLiteral("C-00001") : QStringLiteral("C-%1").arg(2 + n % 5000, 5, 10, QChar('0'));
      const QDate date(2011, 1 + n % 12, 1 + n % 28);
      const qint64 doc = 5000000 + n;
      const double total = 100 + n % 50, paid = n % 2 ? 40 : 0;
      if (!db.Execute(item, {doc, key, Date(date), QString::number(n + 1), n + 1, total, paid, total - paid}) ||
          !db.Execute(instalment, {doc, key, Date(date.addDays(30)), total, paid, total - paid}) ||
          !db.Execute(payment, {doc + 1000000, doc, key, Date(date.addDays(10)), paid}) ||
          !db.Execute(header, {doc + 1000000, Date(date.addDays(10)), key}))
        return false;
    }
    return bool(tx.Commit());
  }
};

Company& Small() {
  static Company company(false);
  return company;
}
Company& Large() {
  static Company company(true);
  return company;
}

AccountCardFilter CardFilter() {
  AccountCardFilter f;
  f.account = "05-01-01";
  f.from = QDate(2011, 3, 1);
  f.signCheck = true;
  return f;
}
StatementFilter StatementOf() {
  StatementFilter f;
  f.account = "C-00001";
  f.from = QDate(2011, 3, 1);
  f.to = QDate(2011, 9, 30);
  f.nonZeroOnly = false;
  return f;
}

void Engine(benchmark::State& state, Company& company) {
  if (!company.ok) return state.SkipWithError("company not built");
  qint64 lines = 0;
  for (auto _ : state) {
    AccountCard card;
    if (!LoadAccountCard(*company.context, CardFilter(), &card)) state.SkipWithError("card failed");
    Statement statement;
    if (!LoadStatement(*company.context, StatementOf(), &statement)) state.SkipWithError("statement failed");
    lines = card.lines.size() + statement.lines.size();
    benchmark::DoNotOptimize(card.lines.last().SALDO);
  }
  state.counters["lines"] = double(lines);
}

// The same reads through prepared statements, each row's columns read.
void Raw(benchmark::State& state, Company& company) {
  if (!company.ok) return state.SkipWithError("company not built");
  sqlite3* db = company.db.Handle();
  const char* const kSql[] = {
      // The card: carried forward, period, account totals, lines.
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2 AND DATREG < ?3",
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2 AND DATREG >= ?3",
      "SELECT Sum(DARE), Sum(AVERE) FROM MOVCON WHERE KEYCONTO = ?1 AND DATREG >= ?2",
      "SELECT MOVCON.IDDOC, MOVCON.IDRIG, MOVCON.DATREG, GIOCON.DESMOV, MOVCON.DARE, MOVCON.AVERE, MOVCON.OKSPUNTA "
      "FROM MOVCON LEFT JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC WHERE MOVCON.KEYCONTO = ?1 AND MOVCON.DATREG >= ?2 "
      "AND MOVCON.DATREG >= ?3 ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG",
      // The statement: totals, the two ranges, documents, payments, instalments.
      "SELECT Sum(TOTPART + TOTINSOLUTI), Sum(TOTPAGAMENTI + TOTSTORNI) FROM NEWPART WHERE KEYCONTO = ?4",
      "SELECT Sum(TOTPART), Sum(ACCONTO) FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC < ?3",
      "SELECT Sum(INSOLUTI), Sum(PAGAMENTI) FROM NEWPAGRIG WHERE KEYCONTO = ?4 AND DATPAG < ?3",
      "SELECT Sum(TOTPART), Sum(ACCONTO) FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC >= ?5",
      "SELECT Sum(INSOLUTI), Sum(PAGAMENTI) FROM NEWPAGRIG WHERE KEYCONTO = ?4 AND DATPAG >= ?5",
      "SELECT IDDOC, DATDOC, NRDOC, TOTPART, TOTPAGAMENTI FROM NEWPART WHERE KEYCONTO = ?4 AND DATDOC >= ?3 "
      "AND DATDOC < ?5",
      "SELECT R.IDDOC, R.DATPAG, R.PAGAMENTI, H.NOTERIF, P.NRDOC FROM NEWPAGRIG R LEFT JOIN NEWPAG H ON H.IDDOC = "
      "R.IDDOC LEFT JOIN NEWPART P ON P.IDDOC = R.IDDOCPART WHERE R.KEYCONTO = ?4 AND R.DATPAG >= ?3 AND R.DATPAG < ?5",
      "SELECT S.IDDOC, S.DATSCAD, S.TOTRATA, P.NRDOC FROM NEWSCAD S LEFT JOIN NEWPART P ON S.IDDOC = P.IDDOC "
      "WHERE S.KEYCONTO = ?4 AND S.SALDORATA <> 0 ORDER BY S.DATSCAD",
  };
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : kSql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return state.SkipWithError(sqlite3_errmsg(db));
    statements.push_back(st);
  }
  qint64 rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (sqlite3_stmt* st : statements) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, "05-01-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, "2011-01-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, "2011-03-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, "C-00001", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, "2011-10-01", -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
      }
    }
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  state.counters["rows"] = double(rows);
}

void BM_EngineSmall(benchmark::State& state) { Engine(state, Small()); }
void BM_EngineLarge(benchmark::State& state) { Engine(state, Large()); }
void BM_RawSmall(benchmark::State& state) { Raw(state, Small()); }
void BM_RawLarge(benchmark::State& state) { Raw(state, Large()); }

BENCHMARK(BM_EngineSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
