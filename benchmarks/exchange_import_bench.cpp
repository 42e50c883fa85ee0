// The import of a received transfer against raw sqlite3: a head office's
// year of documents (MOVIVA, GIOCON, 2 RIGIVA and 4 MOVCON each) exported
// as a kind-1 package, imported into a company that holds the same
// registers (no question is asked). The baseline, in the same run, unpacks
// the package with libzip, checks the file as the import checks it (its
// integrity, every row's header and the codes the rows name), then inserts
// the same rows into the same tables with raw prepared statements in one
// transaction, under ids drawn from the company's generator, with the same
// IMP_IDDOC rows and the same SALDI and
// SALDICENTRO upserts: the line's account and, where it has one, its
// summary account, on the columns of the year, the fiscal year and the
// month. The package also carries the deletions of a hundredth as many
// documents an earlier package brought: the baseline finds them through
// IMP_IDDOC, takes their lines off the same balances and deletes their
// rows. Goal: the import reaches 0.6 of the raw rate.
//
// CRV_BENCH_DOCUMENTS sets the number of documents (100,000 by default).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>

#include <memory>

#include "bench_goal.h"
#include "received_package_fixture.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/transfer_books.h"
#include "transfer_bench_books.h"
#include "support/installation_fixture.h"
#include "exchange/transfer_answers.h"

namespace crv {
namespace {

using ImportFixture = bench::ReceivedPackageFixture;

// The process's resident memory in kB ("VmRSS", or the peak "VmHWM").
qint64 ResidentKb(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// How far the import's peak rose above the memory held before it: flat
// in the number of documents when the rows are streamed.
qint64 importGrowthKb = 0;

bool ImportThroughTheEngine(ImportFixture& f, const QString& copy) {
  QFile reset("/proc/self/clear_refs");  // the peak starts again from here
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");
  reset.close();
  const qint64 before = ResidentKb("VmRSS:");
  struct Peak {
    qint64 before;
    ~Peak() { importGrowthKb = ResidentKb("VmHWM:") - before; }
  } peak{before};
  return f.ImportInto(copy);
}

bool RawExec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The package's one file written beside it.
bool RawUnzip(const QString& package, const QString& to) {
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) return false;
  zip_file_t* entry = zip_fopen_index(zip, 0, 0);
  QFile out(to);
  bool ok = entry && out.open(QIODevice::WriteOnly);
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (zip_int64_t n = 0; ok && (n = zip_fread(entry, buffer.data(), buffer.size())) != 0;)
    ok = n > 0 && out.write(buffer.constData(), n) == n;
  if (entry) zip_fclose(entry);
  zip_close(zip);
  return ok;
}

// True when the query finds no row.
bool RawNone(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  const bool none = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return none;
}

// The received file whole, every row under its header, every code it
// names travelled with it.
bool RawCheck(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  const bool whole = sqlite3_prepare_v2(db, "PRAGMA t.integrity_check", -1, &check, nullptr) == SQLITE_OK &&
                     sqlite3_step(check) == SQLITE_ROW &&
                     qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
  sqlite3_finalize(check);
  return whole && RawNone(db, "SELECT 1 FROM t.RIGIVA WHERE IDDOC NOT IN (SELECT IDDOC FROM t.MOVIVA) LIMIT 1") &&
         RawNone(db, "SELECT 1 FROM t.MOVCON WHERE IDDOC NOT IN (SELECT IDDOC FROM t.GIOCON) LIMIT 1") &&
         RawNone(db, "SELECT 1 FROM t.MOVIVA WHERE CODCLI <> '' AND CODCLI NOT IN (SELECT COD FROM t.CLIENTI) LIMIT 1") &&
         RawNone(db, "SELECT 1 FROM t.MOVIVA WHERE CODCAU <> '' AND CODCAU NOT IN (SELECT COD FROM t.CAUIVA) LIMIT 1") &&
         RawNone(db, "SELECT 1 FROM t.RIGIVA WHERE CODIVA <> '' AND CODIVA NOT IN (SELECT COD FROM t.CODIVA) LIMIT 1") &&
         RawNone(db, "SELECT 1 FROM t.MOVCON WHERE KEYCONTO <> '' AND NOT ((KEYCONTO LIKE 'C-%' AND SUBSTR(KEYCONTO, 3) "
                     "IN (SELECT COD FROM t.CLIENTI)) OR (KEYCONTO LIKE 'F-%' AND SUBSTR(KEYCONTO, 3) IN (SELECT COD "
                     "FROM t.FORNITO)) OR KEYCONTO IN (SELECT COD FROM t.SOTTOC)) LIMIT 1");
}

// The balance upserts of one month: SALDI, then SALDICENTRO.
struct RawBalances {
  sqlite3_stmt* account[13] = {};
  sqlite3_stmt* centre[13] = {};
  ~RawBalances() {
    for (int m = 0; m < 13; ++m) {
      sqlite3_finalize(account[m]);
      sqlite3_finalize(centre[m]);
    }
  }
  // Bound as: keys, TIPOCONTO, then the fiscal, year and month amounts.
  sqlite3_stmt* For(sqlite3* db, bool withCentre, int month) {
    sqlite3_stmt*& st = (withCentre ? centre : account)[month];
    if (st) return st;
    const QByteArray mm = QByteArray::number(month).rightJustified(2, '0');
    const QByteArray keys = withCentre ? "CODCENTRO, KEYCONTO" : "KEYCONTO";
    const QList<QByteArray> columns = {"DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG", "D" + mm, "A" + mm,
                                       "DPROG" + mm, "APROG" + mm};
    QByteArray names = keys + ", TIPOCONTO", marks = withCentre ? "?, ?, ?" : "?, ?", sets = "TIPOCONTO = excluded.TIPOCONTO";
    for (const QByteArray& c : columns) {
      names += ", " + c;
      marks += ", ?";
      sets += ", " + c + " = coalesce(" + c + ", 0) + excluded." + c;
    }
    const QByteArray sql = "INSERT INTO " + QByteArray(withCentre ? "SALDICENTRO" : "SALDI") + " (" + names +
                           ") VALUES (" + marks + ") ON CONFLICT (" + keys + ") DO UPDATE SET " + sets;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) st = nullptr;
    return st;
  }
  bool Move(sqlite3* db, const QByteArray& centreCode, const QByteArray& key, int kind, int month, double dare,
            double avere) {
    for (const bool withCentre : {false, true}) {
      sqlite3_stmt* st = For(db, withCentre, month);
      if (!st) return false;
      int i = 1;
      if (withCentre) sqlite3_bind_text(st, i++, centreCode.constData(), int(centreCode.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, key.constData(), int(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(st, i++, kind);
      for (int twice = 0; twice < 4; ++twice) {
        sqlite3_bind_double(st, i++, dare);
        sqlite3_bind_double(st, i++, avere);
      }
      const bool ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
      if (!ok) return false;
    }
    return true;
  }
};

// The same rows by raw prepared statements: documents under ids drawn from
// the generator, their IMP_IDDOC rows, the balances upserted line by line.
bool ImportRaw(ImportFixture& f, const QString& copy) {
  const QString unpacked = QFileInfo(copy).path() + "/raw-received.mdb";
  QFile::remove(unpacked);
  if (!RawUnzip(f.package, unpacked)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(copy).constData(), &db) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(unpacked) + "' AS t";
  if (!RawExec(db, attach.constData()) || !RawCheck(db)) return false;
  if (!RawExec(db, "BEGIN IMMEDIATE")) return false;
  QHash<qint64, qint64> ids;  // the sender's id, the company's
  sqlite3_stmt* draw = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO IDDOC DEFAULT VALUES", -1, &draw, nullptr) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> drawCloser(draw, sqlite3_finalize);
  bool ok = true;
  RawBalances balances;
  sqlite3_stmt* account = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT TIPOCONTO, CONTORIEP FROM DESCONTI WHERE KEYCONTO = ?", -1, &account, nullptr) !=
      SQLITE_OK)
    return false;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> accountCloser(account, sqlite3_finalize);
  // TIPOCONTO and CONTORIEP of an account key; false without a row.
  const auto readAccount = [&](const QByteArray& key, int* kind, QByteArray* summary) {
    sqlite3_bind_text(account, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(account) == SQLITE_ROW;
    if (found) {
      *kind = sqlite3_column_int(account, 0);
      *summary = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(account, 1))).trimmed();
    }
    sqlite3_reset(account);
    return found;
  };
  // A journal line of the statement's current row (its columns given) on
  // the balances of its account and summary account, sign 1 posted, -1
  // taken off.
  const auto moveLine = [&](sqlite3_stmt* line, int keyColumn, int centreColumn, int monthColumn, int dareColumn,
                            int avereColumn, int sign) {
    const QByteArray key = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(line, keyColumn))).trimmed();
    QByteArray centre = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(line, centreColumn))).trimmed();
    if (centre.isEmpty()) centre = "*";
    const int month = sqlite3_column_int(line, monthColumn);
    const double dare = sign * sqlite3_column_double(line, dareColumn),
                 avere = sign * sqlite3_column_double(line, avereColumn);
    int kind = 0, summaryKind = 0;
    QByteArray summary, unused;
    if (!readAccount(key, &kind, &summary)) return true;
    if (!balances.Move(db, centre, key, kind, month, dare, avere)) return false;
    if (summary.isEmpty()) return true;
    if (!readAccount(summary, &summaryKind, &unused)) summaryKind = kind;
    return balances.Move(db, centre, summary, summaryKind, month, dare, avere);
  };
  // The documents the sender deleted, found through the id map: their
  // lines taken off the balances, their rows removed.
  {
    const char* sql[] = {
        "SELECT m.DESTID FROM t.MOVCANC AS c JOIN main.IMP_IDDOC AS m ON m.FILIALE = '00' AND m.TABNAME = 'IDDOC' AND "
        "m.ORIGID = c.IDDOC",
        "SELECT KEYCONTO, CODCENTRO, MESE, DARE, AVERE FROM main.MOVCON WHERE IDDOC = ?",
        "DELETE FROM main.RIGIVA WHERE IDDOC = ?", "DELETE FROM main.MOVCON WHERE IDDOC = ?",
        "DELETE FROM main.GIOCON WHERE IDDOC = ?", "DELETE FROM main.MOVIVA WHERE IDDOC = ?"};
    sqlite3_stmt* st[6] = {};
    for (int i = 0; ok && i < 6; ++i) ok = sqlite3_prepare_v2(db, sql[i], -1, &st[i], nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(st[0]) == SQLITE_ROW) {
      const qint64 id = sqlite3_column_int64(st[0], 0);
      sqlite3_bind_int64(st[1], 1, id);
      while (ok && sqlite3_step(st[1]) == SQLITE_ROW) ok = moveLine(st[1], 0, 1, 2, 3, 4, -1);
      sqlite3_reset(st[1]);
      for (int i = 2; ok && i < 6; ++i) {
        sqlite3_bind_int64(st[i], 1, id);
        ok = sqlite3_step(st[i]) == SQLITE_DONE;
        sqlite3_reset(st[i]);
      }
    }
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
    if (!ok) return false;
  }
  for (const char* table : {"MOVIVA", "GIOCON", "RIGIVA", "MOVCON"}) {
    sqlite3_stmt* read = nullptr;
    const QByteArray select = QByteArray("SELECT * FROM t.") + table;
    if (sqlite3_prepare_v2(db, select.constData(), -1, &read, nullptr) != SQLITE_OK) return false;
    const int n = sqlite3_column_count(read);
    QByteArray columns, marks;
    int iddoc = -1;
    for (int i = 0; i < n; ++i) {
      columns += (i ? "," : "") + QByteArray(sqlite3_column_name(read, i));
      marks += i ? ",?" : "?";
      if (qstricmp(sqlite3_column_name(read, i), "IDDOC") == 0) iddoc = i;
    }
    const auto column = [&](const char* name) {
      for (int i = 0; i < n; ++i)
        if (qstricmp(sqlite3_column_name(read, i), name) == 0) return i;
      return -1;
    };
    const int keyColumn = column("KEYCONTO"), dareColumn = column("DARE"), avereColumn = column("AVERE"),
              centreColumn = column("CODCENTRO"), monthColumn = column("MESE"),
              vardatColumn = column("VARDAT");
    sqlite3_stmt* write = nullptr;
    const QByteArray insert = QByteArray("INSERT INTO main.") + table + " (" + columns + ") VALUES (" + marks + ")";
    sqlite3_stmt* map = nullptr;
    ok = sqlite3_prepare_v2(db, insert.constData(), -1, &write, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, VARDAT, NOTIMPORT) VALUES "
                                "('00', 'IDDOC', ?, ?, ?, 0)", -1, &map, nullptr) == SQLITE_OK;
    const bool movcon = qstrcmp(table, "MOVCON") == 0, moviva = qstrcmp(table, "MOVIVA") == 0;
    while (ok && sqlite3_step(read) == SQLITE_ROW) {
      const qint64 sent = sqlite3_column_int64(read, iddoc);
      if (moviva) {
        ok = sqlite3_step(draw) == SQLITE_DONE;
        sqlite3_reset(draw);
        ids.insert(sent, sqlite3_last_insert_rowid(db));
      }
      const qint64 own = ids.value(sent);
      for (int i = 0; i < n; ++i) {
        if (i == iddoc)
          sqlite3_bind_int64(write, i + 1, own);
        else
          sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
      }
      ok = ok && own != 0 && sqlite3_step(write) == SQLITE_DONE;
      sqlite3_reset(write);
      if (ok && moviva) {
        sqlite3_bind_int64(map, 1, sent);
        sqlite3_bind_int64(map, 2, own);
        sqlite3_bind_value(map, 3, sqlite3_column_value(read, vardatColumn));
        ok = sqlite3_step(map) == SQLITE_DONE;
        sqlite3_reset(map);
      }
      if (ok && movcon) ok = moveLine(read, keyColumn, centreColumn, monthColumn, dareColumn, avereColumn, 1);
    }
    for (sqlite3_stmt* s : {read, write, map}) sqlite3_finalize(s);
    if (!ok) return false;
  }
  return RawExec(db, "COMMIT");
}

void BM_ImportAgainstRawInserts(benchmark::State& state) {
  static ImportFixture* fixture = new ImportFixture();
  ImportFixture& f = *fixture;
  if (!f.error.isEmpty()) {
    state.SkipWithError(f.error.toStdString().c_str());
    return;
  }
  double engineSeconds = 0, rawSeconds = 0;
  if (!bench::TimeBothSides(
          state, [&] { return ImportThroughTheEngine(f, f.Copy()); }, [&] { return ImportRaw(f, f.Copy()); },
          &engineSeconds, &rawSeconds))
    return;
  const double documents = double(Documents()) * double(state.iterations());
  const double engineRate = documents / engineSeconds, rawRate = documents / rawSeconds;
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.6, "import / raw documents per s"));
  state.counters["import_peak_growth_MB"] = double(importGrowthKb) / 1024.0;
}
BENCHMARK(BM_ImportAgainstRawInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace crv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
