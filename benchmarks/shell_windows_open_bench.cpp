// Every procedure window the main window registers, opened as the menus
// open it (TMainForm::RunProcedure) on the offscreen platform, timed from
// the command until the window stands shown and the event loop has nothing
// left to do; then closed, untimed. Once on the demo company (0001, a year
// of documents posted through the program's save routines) and once on a
// company of 1,000,000 more journal lines (0002: the demo and ten fiscal
// years of entries, the current one included, balances rebuilt).
//
// The program starts as an office would start it from another program
// (QVA SYS 0001: no log-in dialog), with scripted boxes answering no; a
// window that does not open reports the boxes' texts.
//
// The dialogs the menus and the windows' buttons open are timed the same
// way, from the command until the first dialog it shows stands shown and
// idle (then rejected, untimed): Consult/<code> <caption>/demo for every
// consultation of the menus (Mastrini, Estratti conto, Partite clienti,
// the VAT parameters ...), Dialog/<procedure> for the menus' modal
// procedures, Side/<procedure> <dialog>/demo for each side dialog of the
// document windows (due dates, payments, withholding ...), opened on the
// window's latest document that has one to show; each against 200 ms.
//
// Rows: Open/<procedure> <description>/demo, the fastest of 15 openings
// (CRV_BENCH_OPENINGS sets how many) over 200 ms (at most 1); .../large,
// the window's growth on the large company: its openings taken in pairs of
// blocks, three openings on one company and three on the other right
// after, the demo first and second by turns, each pair's growth the large
// block's median over the demo's, the row's the median of its pairs'
// (growth_pairs; a shared machine runs slower and faster for stretches of
// a few hundred ms, which a block next to its pair shares and two rows
// apart do not; past the goal, as many pairs more, up to two rounds:
// "more_rounds"). It is judged against the same growth of the reads one
// opening asks of SQLite, replayed on raw connections on each company
// (bench_goal.h, at most 1.25; "reads" counts the large company's). Each
// row also counts first_ms, its first opening (on the large company: the
// first after the change, the one that pays for what a window does once
// per company and run), mean_ms and median_ms (the large company's
// openings; small_median_ms the demo's). CRV_BENCH_TRACE_MS=N prints the
// statements of each first opening that took N ms or more. PrintToPdf/...: March of the demo's purchase VAT
// register and general journal printed on trial from their windows into a
// PDF (the print button's run without its options dialog), against drawing
// the same pages straight with QPdfWriter (at least 0.8 of its pages per
// second), with their ms: each side prints once untimed, then 20 times.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QDialog>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/procedures.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/nested_transaction.h"
#include "data/schema/standard_company.h"
#include "framework/operator_boxes.h"
#include "framework/window_base.h"
#include "installer/demo_company.h"
#include "ledger/engine/maintenance_runs.h"
#include "shell/mainform/dispatch_table.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/main_menu_table.h"
#include "shell/mainform/procedure_registry.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/side_dialog_slots.h"
#include "entry/windows/vat_document_window.h"
#include "data/ado_table.h"
#include "framework/window_list_services.h"
#include "framework/window_tabelle.h"
#include "shell/mainform/session_values.h"
#include "shell/startup/program_start.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "platform/heap_policy.h"
#include "prepared_insert.h"
#include "printed_books.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/vat_register_print.h"
#include "printing/windows/journal_print_window.h"
#include "printing/windows/vat_registers_window.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 200;
// Openings of a block: one company's half of a pair.
constexpr int kBlock = 3;
// Runs of an opening's reads replayed raw; the fastest counts.
constexpr int kRawReplays = 5;
// Rounds more of pairs a growth past its goal gets.
constexpr int kMoreRounds = 2;
constexpr qint64 kLargeLines = 1000000;
constexpr int kLargeYears = 10;
// Bump when the rows the large company gets change: cached copies go stale.
constexpr int kLargeRowsVersion = 1;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Handles events until none is left to handle: every posted event, deferred
// call, layout and paint of what was just done has run, and the windows
// closed meanwhile are deleted, as the program's own loop deletes them
// once the command that closed them returns. (A nested QEventLoop would
// keep those deletions for a loop that never comes, and every window ever
// opened would stay alive, each opening slower than the one before.)
void WaitIdle() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int quiet = 0; quiet < 2;) quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
}

// ---- what an opening runs ---------------------------------------------------

// CRV_BENCH_TRACE_MS=N: the first opening of each window prints the
// statements it ran on the program's databases that took N ms or more, and
// how many it ran in all and how long they took.
struct StatementTrace {
  struct Ran {
    std::string sql;
    double ms;
  };
  std::vector<Ran> ran;
  std::vector<sqlite3*> handles;

  static int Profiled(unsigned, void* self, void* statement, void* nanoseconds) {
    auto* trace = static_cast<StatementTrace*>(self);
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    trace->ran.push_back({sql ? sql : "", double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6});
    sqlite3_free(sql);
    return 0;
  }
  void Start() {
    ran.clear();
    for (TMAdoConnection* c : {&DataControl->DBDitta, &DataControl->DBGlobal, &DataControl->DBTabelle})
      if (c->Handle()) {
        handles.push_back(c->Handle());
        sqlite3_trace_v2(c->Handle(), SQLITE_TRACE_PROFILE, &StatementTrace::Profiled, this);
      }
  }
  void Stop(const std::string& what, double thresholdMs) {
    for (sqlite3* h : handles) sqlite3_trace_v2(h, 0, nullptr, nullptr);
    handles.clear();
    double total = 0;
    for (const Ran& r : ran) total += r.ms;
    std::fprintf(stderr, "%s: %zu statements, %.1f ms\n", what.c_str(), ran.size(), total);
    for (const Ran& r : ran)
      if (r.ms >= thresholdMs) {
        // The column list of a long statement is of little use: its head
        // and its conditions are.
        const std::string sql = r.sql.size() <= 300 ? r.sql : r.sql.substr(0, 60) + " ... " + r.sql.substr(r.sql.size() - 240);
        std::fprintf(stderr, "  %8.1f ms  %s\n", r.ms, sql.c_str());
      }
  }
};

// ---- the same statements, raw ----------------------------------------------

// The reads an opening asked of SQLite on the program's databases, each as
// it ran (its values written in), with the file it read. Writes are not
// asked again: replayed, they would change the company.
struct AskedReads {
  struct Asked {
    std::string file, sql;
  };
  struct Source {
    AskedReads* owner;
    std::string file;
  };
  std::vector<Asked> asked;
  std::vector<std::unique_ptr<Source>> sources;
  std::vector<sqlite3*> handles;

  static int Ran(unsigned, void* context, void* statement, void*) {
    auto* source = static_cast<Source*>(context);
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    if (!sqlite3_stmt_readonly(stmt)) return 0;
    char* sql = sqlite3_expanded_sql(stmt);
    if (sql) source->owner->asked.push_back({source->file, sql});
    sqlite3_free(sql);
    return 0;
  }
  void Start() {
    for (TMAdoConnection* c : {&DataControl->DBDitta, &DataControl->DBGlobal, &DataControl->DBTabelle})
      if (sqlite3* h = c->Handle()) {
        const char* file = sqlite3_db_filename(h, "main");
        sources.push_back(std::make_unique<Source>(Source{this, file ? file : ""}));
        handles.push_back(h);
        sqlite3_trace_v2(h, SQLITE_TRACE_PROFILE, &AskedReads::Ran, sources.back().get());
      }
  }
  void Stop() {
    for (sqlite3* h : handles) sqlite3_trace_v2(h, 0, nullptr, nullptr);
    handles.clear();
  }
};

// The reads replayed by raw sqlite3 connections of their own on the same
// files, each prepared once, then run to its last row: the fastest of
// `times` runs, in ms. A read that does not prepare raw (it names what a
// write of the opening made, a temporary table) is left out.
double ReplayFastest(const std::vector<AskedReads::Asked>& asked, int times) {
  std::map<std::string, sqlite3*> files;
  std::vector<sqlite3_stmt*> statements;
  for (const AskedReads::Asked& a : asked) {
    sqlite3*& db = files[a.file];
    if (!db && sqlite3_open_v2(a.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) continue;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, a.sql.c_str(), -1, &st, nullptr) == SQLITE_OK && st) statements.push_back(st);
  }
  double fastest = -1;
  for (int run = 0; run < times; ++run) {
    const auto t = Clock::now();
    for (sqlite3_stmt* st : statements) {
      while (sqlite3_step(st) == SQLITE_ROW) {
      }
      sqlite3_reset(st);
    }
    const double ms = Ms(Clock::now() - t);
    if (fastest < 0 || ms < fastest) fastest = ms;
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  for (auto& [file, db] : files) sqlite3_close(db);
  return fastest;
}

// ---- the large company -----------------------------------------------------

// Names what the large company is made of: the demo's schema and row
// counts, and the rows added here.
QString LargeCacheFile(TMAdoConnection& db) {
#ifdef CRV_BENCH_CACHE_DIR
  QList<QVariantList> tables;
  if (!db.Select("SELECT type, name, IFNULL(sql, '') FROM sqlite_master ORDER BY type, name", {}, &tables))
    return {};
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const QVariantList& r : tables) {
    for (const QVariant& v : r) hash.addData(v.toString().toUtf8() + '\x1f');
    if (r.value(0).toString() == QLatin1String("table"))
      hash.addData(db.SelectValue("SELECT count(*) FROM \"" + r.value(1).toString() + "\"", {}).toByteArray());
  }
  return QStringLiteral(CRV_BENCH_CACHE_DIR "/windows-large-v%1-%2.db")
      .arg(kLargeRowsVersion)
      .arg(QString::fromLatin1(hash.result().toHex().left(12)));
#else
  Q_UNUSED(db);
  return {};
#endif
}

// Adds entries of two lines on the demo's own accounts, spread over the
// fiscal year and the nine before it, then rebuilds the balances.
bool AddJournalLines(TMAdoConnection& db, int year, QString* error) {
  QList<QVariantList> rows;
  if (!db.Select("SELECT DISTINCT KEYCONTO FROM MOVCON WHERE KEYCONTO NOT LIKE 'C-%' AND KEYCONTO NOT LIKE 'F-%' "
                 "ORDER BY KEYCONTO",
                 {}, &rows) ||
      rows.size() < 2) {
    *error = "no accounts in the demo's journal";
    return false;
  }
  QStringList accounts;
  for (const QVariantList& r : rows) accounts << r.value(0).toString();
  {
    NestedTransaction tx(db);
    sqlite3* h = db.Handle();
    bench::Insert id(h, "INSERT INTO IDDOC DEFAULT VALUES");
    bench::Insert entry(h,
                        "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, "
                        "OKINI, OKWIZAR, IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, "
                        "CODWIZAR, TIPOOPE, RATRISC, OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, STATMODE) "
                        "VALUES (?, ?, ?, ?, ?, '', '', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', 0, "
                        "'SYS', ?, 0)");
    bench::Insert line(h,
                       "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, "
                       "UNIPRO, NOTE, OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', '', ?, 0, 0)");
    std::mt19937 random(103);
    const QString stamp = QStringLiteral("%1-01-01").arg(year);
    for (qint64 n = 0; n * 2 < kLargeLines; ++n) {
      if (!id()) break;
      const qint64 iddoc = sqlite3_last_insert_rowid(h);
      const QDate date(year - kLargeYears + 1 + int(n % kLargeYears), 1 + int(random() % 12), 1 + int(random() % 28));
      const QString d = date.toString(Qt::ISODate), y = QString::number(date.year()),
                    m = QStringLiteral("%1").arg(date.month(), 2, 10, QChar('0'));
      const int fiscal = date.year() == year ? -1 : 0;
      const double amount = double(1 + random() % 1000000) / 100.0;
      const QString debit = accounts[int(random() % accounts.size())];
      QString credit = accounts[int(random() % accounts.size())];
      if (credit == debit) credit = accounts[(accounts.indexOf(debit) + 1) % accounts.size()];
      if (!entry(iddoc, d, QStringLiteral("OPERAZIONE %1").arg(n), y, m, fiscal, stamp) ||
          !line(iddoc, 1, d, y, m, debit, amount, 0.0, fiscal) || !line(iddoc, 2, d, y, m, credit, 0.0, amount, fiscal)) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
      }
    }
    if (Outcome r = tx.Commit(); !r) {
      *error = r.Message();
      return false;
    }
  }
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) {
    *error = "no company parameters";
    return false;
  }
  CompanyContext company(db, "0002", paracon, CompanyDecimals(), Session{"SYS", "", "", ""});
  if (Outcome r = RebuildBalances(company); !r) {
    *error = r.Message();
    return false;
  }
  return true;
}

// Company 0002: the demo again with the journal lines added, or its copy
// kept from an earlier run.
bool MakeLargeCompany(int year, QString* error) {
  if (Outcome r = CreateDemoCompany("0002", QStringLiteral("DITTA GRANDE SRL"), year); !r) {
    *error = r.Message();
    return false;
  }
  const QString path = GetCompanyDatabasePath("0002");
  TMAdoConnection db;
  if (!db.Open(path)) {
    *error = db.LastError();
    return false;
  }
  const QString cached = LargeCacheFile(db);
  if (!cached.isEmpty() && QFile::exists(cached)) {
    db.Close();
    if (QFile::remove(path) && QFile::copy(cached, path)) return true;
    *error = "cached company not copied";
    return false;
  }
  if (!AddJournalLines(db, year, error)) return false;
  if (!cached.isEmpty()) {
    QDir().mkpath(QFileInfo(cached).path());
    const QString part = cached + QStringLiteral(".part");
    QFile::remove(part);
    if (db.Execute("VACUUM INTO ?", {part})) QFile::rename(part, cached);
  }
  return true;
}

// ---- the program ----------------------------------------------------------

struct Office {
  test::InstallationFixture installation;
  ScriptedBoxes boxes;
  std::unique_ptr<ProgramStart> start;
  TMainForm* form = nullptr;
  QString error;

  Office() {
    if (!installation.Ok()) {
      error = installation.Error();
      return;
    }
    const int year = QDate::currentDate().year();
    auto t = Clock::now();
    QString standard;
    if (!CreateStandardCompany(StandardCompanySource(), &standard, &error)) return;
    if (Outcome r = CreateDemoCompany("0001", QStringLiteral("DITTA DIMOSTRATIVA SRL"), year); !r) {
      error = r.Message();
      return;
    }
    std::fprintf(stderr, "demo company made in %.1f s\n", Ms(Clock::now() - t) / 1000);
    t = Clock::now();
    if (!MakeLargeCompany(year, &error)) return;
    std::fprintf(stderr, "large company made in %.1f s\n", Ms(Clock::now() - t) / 1000);
    start = std::make_unique<ProgramStart>(
        QStringList{"crvwin", "--folder", installation.Root(), "QVA", "SYS", "0001"});
    if (!start->LogIn() || !start->CreateModules()) {
      error = "program not started: " + boxes.errors.join(" | ");
      return;
    }
    start->CloseSplash();
    form = static_cast<TMainForm*>(start->MainWindow());
    start->ShowMainWindow();
    WaitIdle();
    if (!Current("0001")) error = "company 0001 not open: " + boxes.errors.join(" | ");
    boxes.errors.clear();
  }
  ~Office() {
    if (form) {
      boxes.fallbackAnswer = true;
      form->CloseAllWindows();
    }
    start.reset();
  }

  bool Current(const QString& code) const {
    return SessionCompanyCode() == code && DataControl && DataControl->DBDitta.Connected();
  }
  bool MakeCurrent(const QString& code) {
    if (Current(code)) return true;
    boxes.fallbackAnswer = true;
    form->CloseAllWindows();
    form->ChangeCompany(code);
    boxes.fallbackAnswer = false;
    WaitIdle();
    return Current(code);
  }
  void CloseWindows() {
    boxes.fallbackAnswer = true;
    form->CloseAllWindows();
    boxes.fallbackAnswer = false;
    WaitIdle();
  }
};

Office* TheOffice = nullptr;

void Skip(benchmark::State& state, const QString& why) {
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

// CRV_BENCH_TRACE_MS, or -1 when unset.
double TraceThresholdMs() {
  return qEnvironmentVariableIsSet("CRV_BENCH_TRACE_MS") ? qEnvironmentVariable("CRV_BENCH_TRACE_MS").toDouble() : -1;
}

// The middle of a row's times; -1 for none.
double MedianOf(std::vector<double> ms) {
  if (ms.empty()) return -1;
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
}

// The openings of one row. The fastest is the figure: on a shared machine
// the others carry whatever else ran meanwhile.
struct Openings {
  double totalMs = 0, firstMs = -1, fastestMs = -1;
  std::vector<double> all;
  void Add(benchmark::State& state, double ms) {
    state.SetIterationTime(ms / 1000);
    Add(ms);
  }
  void Add(double ms) {
    all.push_back(ms);
    totalMs += ms;
    if (firstMs < 0) firstMs = ms;
    if (fastestMs < 0 || ms < fastestMs) fastestMs = ms;
  }
  void Count(benchmark::State& state) const {
    state.counters["first_ms"] = firstMs;
    state.counters["mean_ms"] = all.empty() ? 0 : totalMs / double(all.size());
    state.counters["median_ms"] = Median();
  }
  double Median() const { return MedianOf(all); }
};

// One opening of a window on the current company, timed from the command
// until it stands shown and idle; -1 when it does not open (the boxes'
// texts then say why). With a trace, the statements it ran are printed.
double OpenOnce(Office& office, int procedure, StatementTrace* trace, const std::string& traced, double traceMs) {
  office.CloseWindows();
  office.boxes.errors.clear();
  if (trace) trace->Start();
  const auto t = Clock::now();
  office.form->RunProcedure(procedure);
  WaitIdle();
  const double ms = Ms(Clock::now() - t);
  if (trace) trace->Stop(traced + " " + std::to_string(int(ms)) + " ms", traceMs);
  TBaseform* w = office.form->CurrentWindow();
  return w && w->isVisible() ? ms : -1;
}

// The reads of one opening on a company replayed raw: the fastest run, in
// ms; *reads counts them.
double RawReadsOfOpening(Office& office, int procedure, const QString& company, int* reads) {
  if (!office.MakeCurrent(company)) return -1;
  office.CloseWindows();
  AskedReads asked;
  asked.Start();
  office.form->RunProcedure(procedure);
  WaitIdle();
  asked.Stop();
  office.CloseWindows();
  *reads = int(asked.asked.size());
  return ReplayFastest(asked.asked, kRawReplays);
}

void BM_Open(benchmark::State& state, int procedure) {
  Office& office = *TheOffice;
  if (!office.MakeCurrent("0001")) return Skip(state, "company not open");
  Openings openings;
  const double traceMs = TraceThresholdMs();
  for (auto _ : state) {
    StatementTrace trace;
    const bool tracing = traceMs >= 0 && openings.firstMs < 0;
    const double ms = OpenOnce(office, procedure, tracing ? &trace : nullptr, std::to_string(procedure) + "/demo", traceMs);
    if (ms < 0) {
      office.CloseWindows();
      return Skip(state, "not opened: " + office.boxes.errors.join(" | "));
    }
    openings.Add(state, ms);
  }
  office.CloseWindows();
  openings.Count(state);
  bench::ReportRatio(state, openings.fastestMs, kGoalMs, openings.fastestMs / kGoalMs,
                     bench::AtMost(1, "fastest ms to shown and idle / 200 ms"));
}

// A window's openings on both companies in pairs of blocks (see the top).
struct PairedOpenings {
  PairedOpenings(Office& office, int procedure) : office(office), procedure(procedure) {}
  Office& office;
  int procedure;
  double traceMs = TraceThresholdMs();
  Openings demo, large;
  std::vector<double> growths;
  bool demoFirst = true;

  // A block of openings on a company; false when one does not open.
  bool Block(const QString& company, Openings* openings, std::vector<double>* block) {
    if (!office.MakeCurrent(company)) return false;
    for (int i = 0; i < kBlock; ++i) {
      StatementTrace trace;
      const bool tracing = traceMs >= 0 && openings->firstMs < 0;
      const double ms = OpenOnce(office, procedure, tracing ? &trace : nullptr,
                                 std::to_string(procedure) + "/" + company.toStdString(), traceMs);
      if (ms < 0) return false;
      openings->Add(ms);
      block->push_back(ms);
    }
    return true;
  }
  // One pair; the large block's median in *largeMs.
  bool Pair(double* largeMs) {
    std::vector<double> small, big;
    const bool opened = demoFirst ? Block("0001", &demo, &small) && Block("0002", &large, &big)
                                  : Block("0002", &large, &big) && Block("0001", &demo, &small);
    demoFirst = !demoFirst;
    if (!opened) return false;
    growths.push_back(MedianOf(big) / MedianOf(small));
    *largeMs = MedianOf(std::move(big));
    return true;
  }
  double Growth() const { return MedianOf(growths); }
};

// The large row: the window's growth on the large company against raw's.
void BM_Growth(benchmark::State& state, int procedure) {
  Office& office = *TheOffice;
  PairedOpenings pairs(office, procedure);
  for (auto _ : state) {
    double largeMs = 0;
    if (!pairs.Pair(&largeMs)) {
      office.CloseWindows();
      return Skip(state, "not opened: " + office.boxes.errors.join(" | "));
    }
    state.SetIterationTime(largeMs / 1000);
  }
  int reads = 0, demoReads = 0;
  double rawLargeMs = RawReadsOfOpening(office, procedure, "0002", &reads);
  double rawSmallMs = RawReadsOfOpening(office, procedure, "0001", &demoReads);
  // No reads, no raw growth: the replay of nothing times only the clock.
  if (reads == 0 || demoReads == 0) rawLargeMs = rawSmallMs = 0;
  const double rawGrowth = rawSmallMs > 0 ? std::max(1.0, rawLargeMs / rawSmallMs) : 1.0;
  // A burst of other work longer than a pair may still cover a few pairs:
  // while the growth is past its goal, as many pairs more are taken. A
  // growth the window causes stays in every pair.
  const int pairsInARound = int(state.iterations());
  int rounds = 0;
  for (; rounds < kMoreRounds && pairs.Growth() / rawGrowth > bench::kGrowthAgainstRaw; ++rounds)
    for (int i = 0; i < pairsInARound; ++i) {
      double largeMs = 0;
      if (!pairs.Pair(&largeMs)) break;
    }
  office.CloseWindows();
  pairs.large.Count(state);
  state.counters["small_median_ms"] = pairs.demo.Median();
  state.counters["growth_pairs"] = double(pairs.growths.size());
  state.counters["more_rounds"] = rounds;
  state.counters["reads"] = reads;
  bench::ReportGrowthOf(state, pairs.Growth(), rawLargeMs, rawSmallMs,
                        "growth on 1,000,000 more lines / its reads' growth raw");
}

// ---- dialogs ---------------------------------------------------------------

// Runs a command that shows modal dialogs; the first one is timed from the
// command's start until it stands shown and idle, then every dialog is
// rejected (closed) as it shows. -1 when none showed.
double OpenModal(const std::function<void()>& command) {
  double ms = -1;
  const auto t = Clock::now();
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (ms < 0) {
      // A pending zero-time poll would keep the loop from ever idling.
      poll.stop();
      WaitIdle();
      ms = Ms(Clock::now() - t);
      poll.start();
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  poll.start();
  command();
  poll.stop();
  WaitIdle();
  return ms;
}

// Times a dialog `prepare` leads to (nullptr: not reachable; the reason in
// *why), 200 ms the goal.
void TimeDialog(benchmark::State& state, const std::function<std::function<void()>(QString* why)>& prepare) {
  Office& office = *TheOffice;
  if (!office.MakeCurrent("0001")) return Skip(state, "company not open");
  Openings openings;
  const double traceMs = TraceThresholdMs();
  for (auto _ : state) {
    office.boxes.errors.clear();
    QString why;
    const std::function<void()> command = prepare(&why);
    if (!command) {
      office.CloseWindows();
      return Skip(state, why);
    }
    StatementTrace trace;
    const bool tracing = traceMs >= 0 && openings.firstMs < 0;
    if (tracing) trace.Start();
    const double ms = OpenModal(command);
    if (tracing) trace.Stop("dialog " + std::to_string(int(ms)) + " ms", traceMs);
    if (ms < 0) {
      office.CloseWindows();
      return Skip(state, "no dialog shown: " + office.boxes.errors.join(" | "));
    }
    openings.Add(state, ms);
  }
  office.CloseWindows();
  openings.Count(state);
  const double fastestMs = openings.fastestMs;
  bench::ReportRatio(state, fastestMs, kGoalMs, fastestMs / kGoalMs,
                     bench::AtMost(1, "fastest ms to shown and idle / 200 ms"));
}

void BM_Consultation(benchmark::State& state, QString code) {
  TimeDialog(state, [code](QString*) -> std::function<void()> {
    TheOffice->CloseWindows();
    return [code] { TheOffice->form->RunConsultation(code, 0); };
  });
}

// The account with the most rows of a kind ("C-" customers, "F-"
// suppliers, "" any) in a table of the demo.
QString BusiestAccount(const QString& table, const QString& prefix) {
  QList<QVariantList> rows;
  const QString sql = QStringLiteral("SELECT KEYCONTO FROM %1 WHERE KEYCONTO LIKE ? GROUP BY KEYCONTO "
                                     "ORDER BY COUNT(*) DESC LIMIT 1")
                          .arg(table);
  if (!DataControl->DBDitta.Select(sql, {prefix + QLatin1Char('%')}, &rows) || rows.isEmpty()) return {};
  return rows[0].value(0).toString();
}

// The consultation on the account the operator chose last: the demo's
// busiest of the kind the consultation lists.
void BM_ConsultationOnAccount(benchmark::State& state, QString code, QString table, QString prefix) {
  TimeDialog(state, [code, table, prefix](QString* why) -> std::function<void()> {
    TheOffice->CloseWindows();
    const QString account = BusiestAccount(table, prefix);
    if (account.isEmpty()) {
      *why = "no account in " + table;
      return nullptr;
    }
    return [code, account] {
      std::function<QString()> kept = MainServices().LastChosenAccount;
      MainServices().LastChosenAccount = [account] { return account; };
      TheOffice->form->RunConsultation(code, 0);
      MainServices().LastChosenAccount = kept;
    };
  });
}

void BM_DialogProcedure(benchmark::State& state, int procedure) {
  TimeDialog(state, [procedure](QString*) -> std::function<void()> {
    TheOffice->CloseWindows();
    return [procedure] { TheOffice->form->RunProcedure(procedure); };
  });
}

// The side dialogs of a document window, whichever kind it is.
TSideDialogHost* SideDialogsOf(TBaseform* window) {
  if (auto* document = dynamic_cast<TWinVatDocument*>(window)) return &document->SideDialogs;
  if (auto* journal = dynamic_cast<TWinDocGio*>(window)) return &journal->SideDialogs;
  return nullptr;
}

// The latest document of a window's table that has rows in the side
// dialog's table, else its latest document.
QString LatestDocument(TBaseform* window, SideDialogSlot slot) {
  auto* tabelle = dynamic_cast<TWinTabelle*>(window);
  if (!tabelle || !tabelle->Master) return {};
  const QString table = tabelle->Master->TableName();
  static const std::map<SideDialogSlot, const char*> kRows = {
      {SideDialogSlot::DueDates, "NEWSCAD"}, {SideDialogSlot::Payments, "NEWPAG"},
      {SideDialogSlot::Withholding, "COMPTER"}, {SideDialogSlot::Intrastat, "INTRA"},
      {SideDialogSlot::Accruals, "RATEI"}};
  QString condition;
  if (table.compare("MOVIVA", Qt::CaseInsensitive) == 0 && dynamic_cast<TWinVatDocument*>(window)) {
    const int n = window->ProcedureNo;
    condition = QStringLiteral(" WHERE m.TIPOREG = '%1'").arg(n == 302 ? 1 : n == 303 ? 2 : 3);
  }
  const auto rows = kRows.find(slot);
  QList<QVariantList> found;
  if (rows != kRows.end()) {
    const QString sql = QStringLiteral("SELECT MAX(m.IDDOC) FROM %1 m%2%3 EXISTS (SELECT 1 FROM %4 s WHERE s.IDDOC = m.IDDOC)")
                            .arg(table, condition, condition.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"),
                                 QLatin1String(rows->second));
    if (DataControl->DBDitta.Select(sql, {}, &found) && !found.isEmpty() && !found[0].value(0).isNull())
      return found[0].value(0).toString();
  }
  if (DataControl->DBDitta.Select(QStringLiteral("SELECT MAX(m.IDDOC) FROM %1 m%2").arg(table, condition), {}, &found) &&
      !found.isEmpty())
    return found[0].value(0).toString();
  return {};
}

void BM_SideDialog(benchmark::State& state, int procedure, SideDialogSlot slot) {
  TimeDialog(state, [procedure, slot](QString* why) -> std::function<void()> {
    Office& office = *TheOffice;
    office.CloseWindows();
    office.form->RunProcedure(procedure);
    WaitIdle();
    TBaseform* window = office.form->CurrentWindow();
    TSideDialogHost* sides = SideDialogsOf(window);
    if (!sides || !sides->Get(slot)) {
      *why = "window or dialog not there: " + office.boxes.errors.join(" | ");
      return nullptr;
    }
    const QString document = LatestDocument(window, slot);
    if (!document.isEmpty()) {
      SetCurrentLookupKey(document);
      window->GotoSelectedKey();
      SetCurrentLookupKey(QString());
      WaitIdle();
    }
    return [sides, slot] { sides->Open(slot); };
  });
}

const char* SlotName(SideDialogSlot slot) {
  switch (slot) {
    case SideDialogSlot::Withholding: return "ritenute";
    case SideDialogSlot::DueDates: return "scadenze";
    case SideDialogSlot::PaymentTable: return "tabella pagamenti";
    case SideDialogSlot::UsedGoods: return "beni usati";
    case SideDialogSlot::Reversals: return "storni";
    case SideDialogSlot::Assets: return "cespiti";
    case SideDialogSlot::Intrastat: return "intrastat";
    case SideDialogSlot::Accruals: return "ratei";
    case SideDialogSlot::Payments: return "pagamenti";
  }
  return "?";
}

// ---- a month's books to PDF ------------------------------------------------

// The window of procedure n open in front, or nullptr.
template <typename Window>
Window* OpenedWindow(Office& office, int procedure) {
  office.CloseWindows();
  office.form->RunProcedure(procedure);
  WaitIdle();
  return dynamic_cast<Window*>(office.form->CurrentWindow());
}

// The trial print of March of the demo's year from the window the menu
// opens, as its print button runs it into a PDF file, against drawing the
// same pages straight with QPdfWriter (bench::RawToPdf).
template <typename Window, typename Print, typename Capture>
void PrintMonth(benchmark::State& state, int procedure, Print print, Capture capture) {
  Office& office = *TheOffice;
  if (!office.MakeCurrent("0001")) return Skip(state, "company not open");
  Window* window = OpenedWindow<Window>(office, procedure);
  if (!window) return Skip(state, "window not opened: " + office.boxes.errors.join(" | "));
  const int year = QDate::currentDate().year();
  window->SELREG->SetValue(1);
  window->OKBOLL->SetValue(0);
  window->DAT1->SetValue(QDate(year, 3, 1));
  window->DAT2->SetValue(QDate(year, 3, 31));
  TPageStore pages;
  if (!capture(*window, &pages) || pages.Count() == 0) return Skip(state, "nothing to print in March");
  QTemporaryDir dir;
  // Each side prints once untimed: the first print of a process loads the
  // fonts and the PDF writer's code, which the side timed second would
  // otherwise find ready.
  if (!print(*window, dir.filePath("book.pdf"))) return Skip(state, "not printed: " + office.boxes.errors.join(" | "));
  bench::RawToPdf(pages, dir.filePath("raw.pdf"));
  double windowS = 0, rawS = 0;
  int windowPages = 0, rawPages = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!print(*window, dir.filePath("book.pdf"))) return Skip(state, "not printed: " + office.boxes.errors.join(" | "));
    const auto t1 = Clock::now();
    rawPages += bench::RawToPdf(pages, dir.filePath("raw.pdf"));
    const auto t2 = Clock::now();
    windowPages += window->PagesPrinted;
    windowS += std::chrono::duration<double>(t1 - t0).count();
    rawS += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  office.CloseWindows();
  state.counters["pages"] = double(windowPages) / double(state.iterations());
  state.counters["ms"] = windowS * 1000 / double(state.iterations());
  const double windowRate = windowPages / windowS, rawRate = rawPages / rawS;
  bench::ReportRatio(state, windowRate, rawRate, windowRate / rawRate,
                     bench::AtLeast(0.8, "window's print / raw pages per s"));
}

void BM_VatRegisterMonthToPdf(benchmark::State& state) {
  PrintMonth<TWinREGISTRI>(
      state, TWinREGISTRI::kProcedure,
      [](TWinREGISTRI& w, const QString& file) { return w.RunRegisterPrint(true, file); },
      [](TWinREGISTRI& w, TPageStore* pages) {
        // The activity and section of the month's first purchase, as the
        // operator would type them.
        QList<QVariantList> rows;
        if (!DataControl->DBDitta.Select("SELECT CODATT, NRSEZ FROM MOVIVA WHERE TIPOREG = '1' AND DATREG >= ? AND "
                                         "DATREG <= ? ORDER BY DATREG LIMIT 1",
                                         {w.DAT1->Value(), w.DAT2->Value()}, &rows) ||
            rows.isEmpty())
          return false;
        w.CODATT->SetValue(rows[0].value(0).toString());
        w.ApplyRegisterKind();
        w.NRSEZ->SetValue(rows[0].value(1).toString());
        CompanyContext company = CurrentCompanyContext();
        TVatRegisterPrint run(company, w.Choice());
        VatRegisterPages built;
        bool any = false;
        if (!BuildVatRegister(run, VatRegisterOutput{}, &built, &any) || !any) return false;
        *pages = std::move(built.store);
        return true;
      });
}

void BM_JournalMonthToPdf(benchmark::State& state) {
  PrintMonth<TWinSTPGIO>(
      state, TWinSTPGIO::kProcedure, [](TWinSTPGIO& w, const QString& file) { return w.RunPrint(true, file); },
      [](TWinSTPGIO& w, TPageStore* pages) {
        w.OKPROVV->SetValue(0);
        w.ApplyChoice();
        CompanyContext company = CurrentCompanyContext();
        TJournalPrint run(company, w.Choice());
        JournalPages built;
        bool any = false;
        if (!run.OpenJournalRows(&any) || !any || !BuildJournal(run, JournalOutput{}, &built, &any) || !any)
          return false;
        *pages = std::move(built.store);
        return true;
      });
}

}  // namespace

// Leaves out what the offscreen platform says of every window it shows.
QtMessageHandler standardMessages = nullptr;
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  if (standardMessages) standardMessages(type, context, text);
  else std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

int main(int argc, char** argv) {
  crv::UseHeapPolicy();  // as the program does
  standardMessages = qInstallMessageHandler(QuietPlatform);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  Office office;
  TheOffice = &office;
  if (!office.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(office.error));
    return 1;
  }
  // CRV_BENCH_OPENINGS: how many times each window opens (15: most windows
  // open in 5-30 ms, and on a shared machine the fastest of fewer openings
  // still varies by more than the 1.2 the large company is allowed).
  const int openings = qEnvironmentVariableIntValue("CRV_BENCH_OPENINGS") > 0
                           ? qEnvironmentVariableIntValue("CRV_BENCH_OPENINGS")
                           : 15;
  std::vector<int> windows;
  for (const ProcedureDispatch& d : DispatchTable())
    if (d.kind == DispatchKind::Window && office.form->ProcedureAvailable(d.number)) windows.push_back(d.number);
  // A month prints in 10-30 ms: 20 prints, as three left the ratio to the
  // load of a shared machine.
  benchmark::RegisterBenchmark("PrintToPdf/VAT purchase register, March/demo", BM_VatRegisterMonthToPdf)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  benchmark::RegisterBenchmark("PrintToPdf/general journal, March/demo", BM_JournalMonthToPdf)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  // Each window on the demo, then its growth: the large company's openings
  // paired with the demo's, taken at the same point of the process's life,
  // whatever the openings before them left behind.
  for (int n : windows)
    for (const bool large : {false, true}) {
      const QString caption =
          ProcedureTable::Description(n).isEmpty() ? ProcedureTable::CodeName(n) : ProcedureTable::Description(n);
      const QString name = QStringLiteral("Open/%1 %2/%3")
                               .arg(n)
                               .arg(caption)
                               .arg(large ? QStringLiteral("large") : QStringLiteral("demo"));
      if (large)
        benchmark::RegisterBenchmark(name.toStdString().c_str(), BM_Growth, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(std::max(1, openings / kBlock));
      else
        benchmark::RegisterBenchmark(name.toStdString().c_str(), BM_Open, n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(openings);
    }
  // The dialogs: the menus' consultations and modal procedures (not the
  // model designers, which ask for a model file before anything), then the
  // side dialogs of every document window.
  for (const MainMenuLine& line : MainMenuTable()) {
    if (!line.consultation || !ConsultationOf(QLatin1String(line.consultation))) continue;
    const QString code = QLatin1String(line.consultation);
    const QString caption = QString::fromUtf8(line.caption).mid(4).trimmed();
    benchmark::RegisterBenchmark(QStringLiteral("Consult/%1 %2/demo").arg(code, caption).toStdString().c_str(),
                                 BM_Consultation, code)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(openings);
  }
  // The account inquiries again on the account the operator chose last.
  const struct {
    const char* code;
    const char* table;
    const char* prefix;
  } onAccount[] = {{"MASTRINI", "MOVCON", ""},       {"ESTRATTICONTO", "NEWSCAD", "C-"},
                   {"PARTCLI", "NEWSCAD", "C-"},    {"SCADCLI", "NEWSCAD", "C-"},
                   {"PARTFOR", "NEWSCAD", "F-"},    {"PAGAMENTI", "NEWSCAD", "F-"}};
  for (const auto& a : onAccount) {
    if (!ConsultationOf(QLatin1String(a.code))) continue;
    benchmark::RegisterBenchmark(QStringLiteral("Consult/%1 on its busiest account/demo").arg(QLatin1String(a.code))
                                     .toStdString()
                                     .c_str(),
                                 BM_ConsultationOnAccount, QString::fromLatin1(a.code), QString::fromLatin1(a.table),
                                 QString::fromLatin1(a.prefix))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(openings);
  }
  for (const ProcedureDispatch& d : DispatchTable()) {
    if (d.kind != DispatchKind::Dialog || d.number == 354 || d.number == 404 ||
        !office.form->ProcedureAvailable(d.number))
      continue;
    const QString caption = ProcedureTable::Description(d.number).isEmpty() ? ProcedureTable::CodeName(d.number)
                                                                             : ProcedureTable::Description(d.number);
    benchmark::RegisterBenchmark(QStringLiteral("Dialog/%1 %2/demo").arg(d.number).arg(caption).toStdString().c_str(),
                                 BM_DialogProcedure, d.number)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(openings);
  }
  for (int n : windows) {
    office.CloseWindows();
    office.form->RunProcedure(n);
    WaitIdle();
    TSideDialogHost* sides = SideDialogsOf(office.form->CurrentWindow());
    for (int i = 0; sides && i < kSideDialogSlotCount; ++i) {
      const auto slot = SideDialogSlot(i);
      if (!sides->Get(slot)) continue;
      const QString name = QStringLiteral("Side/%1 %2/demo").arg(n).arg(QLatin1String(SlotName(slot)));
      benchmark::RegisterBenchmark(name.toStdString().c_str(), BM_SideDialog, n, slot)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(openings);
    }
  }
  office.CloseWindows();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheOffice = nullptr;
  return 0;
}
