// The archive check against raw sqlite3 queries that find the same
// anomalies, on a company of 100,000 journal entries (1,000,000 lines) of
// which 100,000 have a VAT document with two VAT lines (200,000 lines),
// with 0.1 % of the links broken in each way: journal lines without their
// header, headers without lines, unbalanced entries, VAT documents without
// their journal side, VAT lines without their document.
//
// The engine's CheckArchives reads every table row by row; the baseline
// asks SQLite for the anomalies only (LEFT JOIN ... IS NULL and the sums
// of GROUP BY IDDOC). Both must count the same anomalies. Counters:
// project and baseline in rows scanned per second, ratio (goal: at least
// 0.25).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "bench_goal.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "support/installation_fixture.h"
#include "yearend/engine/archive_check.h"

namespace {

using namespace crv;
using namespace crv::bench;

constexpr int kEntries = 100000;
constexpr int kLinesPerEntry = 10;
constexpr int kVatLines = 2;
constexpr int kBroken = kEntries / 1000;  // of each kind

bool Exec(sqlite3* h, const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Every entry balanced and with its VAT document, then the links broken
// on entries spread over the file.
bool FillCompany(sqlite3* h) {
  if (!Exec(h, "BEGIN")) return false;
  sqlite3_stmt *header = nullptr, *line = nullptr, *document = nullptr, *vat = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKIVA) VALUES (?, ?, 'FATTURA', -1)", -1,
                     &header, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, KEYCONTO, DARE, AVERE) VALUES (?, ?, ?, ?, ?, ?)",
                     -1, &line, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, DATREG, NRPROT, CODANA, TOTFATT) "
                        "VALUES (?, '1', '00001', 'A', ?, ?, 'F-00001', 122)",
                     -1, &document, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA, IMP, IVA) VALUES (?, ?, '20', 50, 11)", -1, &vat,
                     nullptr);
  const QDate first(2011, 1, 1);
  bool ok = true;
  for (int e = 1; ok && e <= kEntries; ++e) {
    const QByteArray date = first.addDays(e % 365).toString(Qt::ISODate).toUtf8();
    sqlite3_bind_int(header, 1, e);
    sqlite3_bind_text(header, 2, date.constData(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(header) == SQLITE_DONE;
    sqlite3_reset(header);
    for (int r = 1; ok && r <= kLinesPerEntry; ++r) {
      const QByteArray key = QStringLiteral("50-%1-01").arg(r, 2, 10, QChar('0')).toUtf8();
      const double amount = 10 + e % 1000 / 100.0;
      sqlite3_bind_int(line, 1, e);
      sqlite3_bind_int(line, 2, r);
      sqlite3_bind_text(line, 3, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 4, key.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(line, 5, r % 2 ? amount : 0);
      sqlite3_bind_double(line, 6, r % 2 ? 0 : amount);
      ok = sqlite3_step(line) == SQLITE_DONE;
      sqlite3_reset(line);
    }
    sqlite3_bind_int(document, 1, e);
    sqlite3_bind_text(document, 2, date.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(document, 3, e);
    ok = ok && sqlite3_step(document) == SQLITE_DONE;
    sqlite3_reset(document);
    for (int r = 1; ok && r <= kVatLines; ++r) {
      sqlite3_bind_int(vat, 1, e);
      sqlite3_bind_int(vat, 2, r);
      ok = sqlite3_step(vat) == SQLITE_DONE;
      sqlite3_reset(vat);
    }
  }
  for (sqlite3_stmt* s : {header, line, document, vat}) sqlite3_finalize(s);
  const int step = kEntries / kBroken;
  // Each kind on its own entries: headers gone, lines gone, one amount
  // changed, VAT documents gone.
  const QByteArray breaks = QStringLiteral(
                                "DELETE FROM GIOCON WHERE IDDOC % %1 = 1;"
                                "DELETE FROM MOVCON WHERE IDDOC % %1 = 3;"
                                "UPDATE MOVCON SET DARE = DARE + 1 WHERE IDDOC % %1 = 5 AND IDRIG = 1;"
                                "DELETE FROM MOVIVA WHERE IDDOC % %1 = 7;")
                                .arg(step)
                                .toUtf8();
  return ok && Exec(h, breaks.constData()) && Exec(h, "COMMIT");
}

struct Company {
  test::InstallationFixture installation;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  qint64 rows = 0;
  bool ok = false;
  Company() {
    const QString path = installation.AddCompany(QStringLiteral("0001"), QStringLiteral("DITTA GRANDE SRL"), 2011);
    if (path.isEmpty() || !db.Open(path) || !FillCompany(db.Handle())) return;
    TRecParacon paracon;
    if (!ReadParacon(db, QStringLiteral("01"), &paracon)) return;
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QStringLiteral("0000ABCD"), QString()};
    context = std::make_unique<CompanyContext>(db, QStringLiteral("0001"), paracon, CompanyDecimals(), session);
    for (const char* t : {"MOVCON", "GIOCON", "MOVIVA", "RIGIVA"})
      rows += db.SelectValue(QStringLiteral("SELECT count(*) FROM ") + t).toLongLong();
    ok = true;
  }
};

// The anomalies by raw queries: how many of each step.
qint64 RawAnomalies(sqlite3* h) {
  qint64 found = 0;
  auto count = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    while (sqlite3_step(s) == SQLITE_ROW) ++found;
    sqlite3_finalize(s);
    return true;
  };
  const bool ok =
      count("SELECT m.IDDOC, m.IDRIG FROM MOVCON m LEFT JOIN GIOCON g ON g.IDDOC = m.IDDOC WHERE g.IDDOC IS NULL") &&
      count("SELECT g.IDDOC FROM GIOCON g LEFT JOIN (SELECT IDDOC, round(sum(DARE) * 10000) d, "
            "round(sum(AVERE) * 10000) a FROM MOVCON GROUP BY IDDOC) s ON s.IDDOC = g.IDDOC "
            "WHERE s.IDDOC IS NULL OR s.d <> s.a OR "
            "(g.OKIVA = -1 AND NOT EXISTS (SELECT 1 FROM MOVIVA v WHERE v.IDDOC = g.IDDOC))") &&
      count("SELECT v.IDDOC FROM MOVIVA v LEFT JOIN GIOCON g ON g.IDDOC = v.IDDOC WHERE g.IDDOC IS NULL") &&
      count("SELECT r.IDDOC, r.IDRIG FROM RIGIVA r LEFT JOIN MOVIVA v ON v.IDDOC = r.IDDOC WHERE v.IDDOC IS NULL");
  return ok ? found : -1;
}

void BM_IntegrityScan(benchmark::State& state) {
  static Company company;
  if (!company.ok) return state.SkipWithError("company not built");
  TMemDataSet list;
  DefineAnomalyList(list);
  qint64 engineFound = 0, rawFound = 0;
  double engineS = 0, rawS = 0;
  const bool ok = TimeBothSides(
      state,
      [&] {
        ArchiveCheckResult result;
        const bool done = CheckArchives(*company.context, list, {}, &result) && !result.interrupted;
        engineFound = list.RecordCount();
        return done;
      },
      [&] {
        rawFound = RawAnomalies(company.db.Handle());
        return rawFound >= 0;
      },
      &engineS, &rawS);
  if (!ok) return;
  if (engineFound != rawFound || engineFound == 0)
    return state.SkipWithError(QStringLiteral("anomalies: engine %1, raw %2").arg(engineFound).arg(rawFound)
                                   .toStdString()
                                   .c_str());
  const double runs = double(state.iterations());
  const double engineRate = double(company.rows) * runs / engineS, rawRate = double(company.rows) * runs / rawS;
  ReportRatio(state, engineRate, rawRate, engineRate / rawRate, AtLeast(0.25, "engine / raw rows scanned per s"));
  state.counters["anomalies"] = double(engineFound);
}
BENCHMARK(BM_IntegrityScan)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
