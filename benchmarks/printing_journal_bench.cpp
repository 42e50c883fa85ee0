// A year of journal entries printed as the trial general journal to PDF
// through the journal run (selection, entry lines, page frame, PDF), against
// drawing the same page texts at the same places and fonts straight with
// QPdfWriter and QPainter (captured once from the journal's pages). The
// journal must keep at least 0.8 of the raw pages per second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <random>
#include <sqlite3.h>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/page_painter.h"
#include "printed_books.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "platform/heap_policy.h"

namespace {

using namespace crv;
using bench::RawToPdf;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 50000;
constexpr int kAccounts = 400;

// 50,000 entries of three lines (150,000 MOVCON rows) over the year, written raw.
struct Books : bench::BookCompany {
  bool ok = false;

  Books() {
    if (!Open()) return;
    sqlite3* h = db.Handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    QStringList keys;
    for (int a = 0; a < kAccounts; ++a) {
      const QString key = QString("%1-%2-%3").arg(10 + a / 100, 2, 10, QChar('0')).arg(1 + a / 10 % 10, 2, 10, QChar('0'))
                              .arg(1 + a % 10, 2, 10, QChar('0'));
      keys << key;
      db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')",
                 {key, "CONTO DI PROVA " + key});
    }
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKBOLL, OKPROVV, OKIVA) VALUES (?, ?, ?, 0, 0, 0)",
                       -1, &head, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, OKPROVV) "
                       "VALUES (?, ?, ?, ?, ?, ?, '', '', 0)",
                       -1, &line, nullptr);
    std::mt19937 random(20110615);
    const QDate start(2011, 1, 1);
    for (int e = 1; e <= kEntries; ++e) {
      const QByteArray date = start.addDays(e * 365 / (kEntries + 1)).toString("yyyy-MM-dd").toUtf8();
      const QByteArray description =
          e % 7 == 0 ? QByteArray("PAGAMENTO FATTURA NUMERO ") + QByteArray::number(e) +
                           " CON BONIFICO BANCARIO E COMMISSIONI DI INCASSO A CARICO"
                     : QByteArray("REGISTRAZIONE NUMERO ") + QByteArray::number(e);
      sqlite3_bind_int64(head, 1, e);
      sqlite3_bind_text(head, 2, date.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(head, 3, description.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_step(head);
      sqlite3_reset(head);
      const double a = (1 + random() % 100000) / 100.0, b = (1 + random() % 100000) / 100.0;
      const double amounts[3][2] = {{a, 0}, {b, 0}, {0, a + b}};
      for (int r = 0; r < 3; ++r) {
        const QByteArray key = keys[int(random() % keys.size())].toUtf8();
        sqlite3_bind_int64(line, 1, e);
        sqlite3_bind_int(line, 2, r + 1);
        sqlite3_bind_text(line, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 4, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(line, 5, amounts[r][0]);
        sqlite3_bind_double(line, 6, amounts[r][1]);
        sqlite3_step(line);
        sqlite3_reset(line);
      }
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    ok = sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

Books& Year() {
  static Books books;
  return books;
}

JournalChoice TrialOfTheYear() {
  JournalChoice c;
  c.kind = 1;
  c.ANNO = "2011";
  c.DAT1 = QDate(2011, 1, 1);
  c.DAT2 = QDate(2011, 12, 31);
  c.company.name = "DITTA DI PROVA SRL";
  c.company.vatNumber = "01234567890";
  return c;
}

void BM_JournalToPdf(benchmark::State& state) {
  Books& b = Year();
  if (!b.ok) return state.SkipWithError("company not created");
  QTemporaryDir dir;
  TJournalPrint capture(*b.company, TrialOfTheYear());
  JournalPages captured;
  bool any = false;
  if (!BuildJournal(capture, JournalOutput{}, &captured, &any) || !any) return state.SkipWithError("journal not built");
  double engineSeconds = 0, rawSeconds = 0;
  int enginePages = 0, rawPages = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int pages = 0;
    if (!PrintJournalPdf(*b.company, nullptr, TrialOfTheYear(), dir.filePath("journal.pdf"), &pages))
      return state.SkipWithError("journal not printed");
    const auto t1 = Clock::now();
    rawPages += RawToPdf(captured.store, dir.filePath("raw.pdf"));
    const auto t2 = Clock::now();
    enginePages += pages;
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += engine;
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(engine);
  }
  const double engineRate = enginePages / engineSeconds, rawRate = rawPages / rawSeconds;
  state.counters["pages"] = double(enginePages) / double(state.iterations());
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.8, "engine / raw pages per s"));
}
BENCHMARK(BM_JournalToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  crv::UseHeapPolicy();  // as the program does
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
