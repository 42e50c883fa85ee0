// The import of a received transfer against raw sqlite3: a head office's
// year of documents (MOVIVA, GIOCON, 2 RIGIVA and 4 MOVCON each) exported
// as a kind-1 package, imported into a company that holds the same
// registers (no question is asked). The baseline, in the same run, inserts
// the same rows into the same tables with raw prepared statements in one
// transaction, with the same IMP_IDDOC rows and the same SALDI and
// SALDICENTRO upserts. Goal: the import reaches 0.5 of the raw rate.
//
// CRV_BENCH_DOCUMENTS sets the number of documents (100,000 by default).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "bench_goal.h"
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

struct ImportFixture {
  test::InstallationFixture installation;
  QString receiver, package, unpacked, error;
  int copies = 0;

  ImportFixture() {
    const QString sender = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    receiver = installation.AddCompany("0002", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    test::TransferBooks books(2011);
    if (sender.isEmpty() || receiver.isEmpty() || !db.Open(sender) || !books.SeedRegisters(db) ||
        !WriteDocuments(db, Documents())) {
      error = "sender not written: " + db.LastError();
      return;
    }
    const QString templatePath = installation.Root() + "/T-vuoto.mdb";
    if (!WriteTransferTemplate(sender, templatePath)) {
      error = "template";
      return;
    }
    const TransferRun run = test::TransferBooks::HeadOfficeRun(sender, templatePath);
    if (Outcome r = test::TransferBooks::SendYear(db, run, 2011, &package); !r) {
      error = "export: " + r.Message();
      return;
    }
    TMAdoConnection target;
    if (!target.Open(receiver) || !test::TransferBooks::CopyRegisters(target, sender)) error = "receiver registers";
    QDir().mkpath(installation.Root() + "/unpacked");
    if (!UnzipTransferFile(package, installation.Root() + "/unpacked", &unpacked)) error = "unzip";
    if (!error.isEmpty()) fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  }
  QString Copy() {
    const QString to = installation.Root() + QString("/receiver%1.sqlite").arg(++copies);
    QFile::copy(receiver, to);
    return to;
  }
};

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
  TMAdoConnection db;
  if (!db.Open(copy)) return false;
  TRecParacon paracon;
  ReadParacon(db, "01", &paracon);
  CompanyContext company(db, "0002", paracon, CompanyDecimals(), Session{"SYS", "SYS", "BENCH", {}});
  ReceiverState receiver;
  receiver.site = "XX";
  receiver.currency = paracon.MONETABASE;
  receiver.fiscalYearStart = paracon.yearStart;
  test::NoAnswers answers;
  const Outcome r = ImportTransferPackage(company, f.package, f.installation.Root() + "/operator", receiver, answers);
  if (!r) fprintf(stderr, "%s\n", r.Message().toLocal8Bit().constData());
  return bool(r);
}

// The same rows by raw prepared statements: documents under ids of their
// own, their IMP_IDDOC rows, the balances upserted line by line.
bool ImportRaw(ImportFixture& f, const QString& copy) {
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(copy).constData(), &db) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(f.unpacked) + "' AS t";
  if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const qint64 offset = 1000000;
  bool ok = true;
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
    sqlite3_stmt* write = nullptr;
    const QByteArray insert = QByteArray("INSERT INTO main.") + table + " (" + columns + ") VALUES (" + marks + ")";
    sqlite3_stmt* map = nullptr;
    sqlite3_stmt* saldi = nullptr;
    sqlite3_stmt* centre = nullptr;
    ok = sqlite3_prepare_v2(db, insert.constData(), -1, &write, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT) VALUES "
                                "('00', 'IDDOC', ?, ?, 0)", -1, &map, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO SALDI (KEYCONTO, DAREPROG, AVEREPROG) VALUES (?, ?, ?) ON CONFLICT "
                                "(KEYCONTO) DO UPDATE SET DAREPROG = DAREPROG + excluded.DAREPROG, AVEREPROG = "
                                "AVEREPROG + excluded.AVEREPROG", -1, &saldi, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO SALDICENTRO (CODCENTRO, KEYCONTO, DAREPROG, AVEREPROG) VALUES (?, ?, ?, "
                                "?) ON CONFLICT (CODCENTRO, KEYCONTO) DO UPDATE SET DAREPROG = DAREPROG + "
                                "excluded.DAREPROG, AVEREPROG = AVEREPROG + excluded.AVEREPROG", -1, &centre,
                            nullptr) == SQLITE_OK;
    const bool movcon = qstrcmp(table, "MOVCON") == 0, moviva = qstrcmp(table, "MOVIVA") == 0;
    while (ok && sqlite3_step(read) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        if (i == iddoc)
          sqlite3_bind_int64(write, i + 1, sqlite3_column_int64(read, i) + offset);
        else
          sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
      }
      ok = sqlite3_step(write) == SQLITE_DONE;
      sqlite3_reset(write);
      if (ok && moviva) {
        sqlite3_bind_int64(map, 1, sqlite3_column_int64(read, iddoc));
        sqlite3_bind_int64(map, 2, sqlite3_column_int64(read, iddoc) + offset);
        ok = sqlite3_step(map) == SQLITE_DONE;
        sqlite3_reset(map);
      }
      if (ok && movcon) {
        const auto column = [&](const char* name) {
          for (int i = 0; i < n; ++i)
            if (qstricmp(sqlite3_column_name(read, i), name) == 0) return sqlite3_column_value(read, i);
          return static_cast<sqlite3_value*>(nullptr);
        };
        sqlite3_bind_value(saldi, 1, column("KEYCONTO"));
        sqlite3_bind_value(saldi, 2, column("DARE"));
        sqlite3_bind_value(saldi, 3, column("AVERE"));
        ok = sqlite3_step(saldi) == SQLITE_DONE;
        sqlite3_reset(saldi);
        const unsigned char* c = sqlite3_value_text(column("CODCENTRO"));
        sqlite3_bind_text(centre, 1, c && *c ? reinterpret_cast<const char*>(c) : "*", -1, SQLITE_TRANSIENT);
        sqlite3_bind_value(centre, 2, column("KEYCONTO"));
        sqlite3_bind_value(centre, 3, column("DARE"));
        sqlite3_bind_value(centre, 4, column("AVERE"));
        ok = ok && sqlite3_step(centre) == SQLITE_DONE;
        sqlite3_reset(centre);
      }
    }
    for (sqlite3_stmt* s : {read, write, map, saldi, centre}) sqlite3_finalize(s);
    if (!ok) return false;
  }
  return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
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
                     bench::AtLeast(0.5, "import / raw documents per s"));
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
