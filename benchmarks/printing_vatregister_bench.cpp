// A year of VAT purchase documents printed as the trial purchase register
// to PDF through the register run (selection, document lines, totals,
// summaries, page frame, PDF), against drawing the same page texts at the
// same places and fonts straight with QPdfWriter and QPainter (captured
// once from the register's pages). The register must keep at least 0.8 of
// the raw pages per second.
#include <benchmark/benchmark.h>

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
#include "printing/engine/page_painter.h"
#include "printing/engine/vat_register_print.h"
#include "printed_books.h"
#include "support/installation_fixture.h"
#include "bench_goal.h"
#include "painting_bench_main.h"

namespace {

using namespace crv;
using bench::RawToPdf;
using Clock = std::chrono::steady_clock;

// The count also numbers the documents: IDDOC, NRPROT and NRDOC all run from 1 to 50000, about 137
// documents for each day of the year.
constexpr int kDocuments = 50000;
constexpr int kSuppliers = 500;

// The company of the benchmark: 500 suppliers and a year of purchases of
// one to three VAT rows, one in eight a credit note, written raw.
struct Books : bench::BookCompany {
  // Stays false when the company does not open or the final COMMIT fails; the benchmark stops on
  // it before printing.
  bool ok = false;

  Books() {
    if (!Open()) return;
    sqlite3* h = db.Handle();
    // One transaction holds the inserts made through db and those made through its raw handle,
    // since both use the same connection. Without it each statement would be a commit of its own.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'A20', 'IVA 20%', 1, 20), "
               "('10', 'A10', 'IVA 10%', 1, 10), ('04', 'A04', 'IVA 4%', 1, 4)");
    db.Execute("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, IVASOSP) VALUES "
               "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 1), "
               "('NA', 'NOTA CREDITO ACQ.', 'Nota cr. acq.', '1', 1, 1, 1)");
    // Codes run from 00001 to 00500. The documents name a supplier as "F-" and the same five
    // digits, so the two formats must change together.
    for (int s = 1; s <= kSuppliers; ++s)
      db.Execute("INSERT INTO FORNITO (COD, DES, STATO) VALUES (?, ?, 'IT')",
                 {QString("%1").arg(s, 5, 10, QChar('0')), QString("FORNITORE NUMERO %1 SRL").arg(s)});
    // Both statements are bound by position, eleven values for a document and five for a row: a
    // new "?" in the middle shifts the numbers of the binds below.
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, "
                       "SEGNOOPE, DATDOC, NRDOC, CODANA, TOTFATT, OKBOLL, NRPAGUNI) VALUES (?, '1', '00001', 'A', "
                       "'2011', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
                       -1, &head, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, CODIVA, IMP, IVA, DET) VALUES (?, ?, "
                       "'00001', '1', ?, ?, ?, 100)",
                       -1, &row, nullptr);
    // The fixed seed gives the same books on every run. The draws are taken in sequence, so adding
    // or moving one changes all the documents after it.
    std::mt19937 random(20110101);
    const QDate start(2011, 1, 1);
    static const char* codes[] = {"20", "10", "04"};
    static const int rates[] = {20, 10, 4};
    for (int d = 1; d <= kDocuments; ++d) {
      // Integer division spreads the documents evenly and keeps the dates rising with the number:
      // document 1 falls on day 0, 1 January, and document 50000 on 18250000 / 50001 = 364, 31
      // December.
      const QDate date = start.addDays(d * 365 / (kDocuments + 1));
      const QByteArray day = date.toString("yyyy-MM-dd").toUtf8(), month = date.toString("MM").toUtf8();
      const bool credit = random() % 8 == 0;
      const int rows = 1 + int(random() % 3);
      double total = 0;
      for (int r = 1; r <= rows; ++r) {
        const int c = int(random() % 3);
        // Amounts go from 0.01 to 5000.00. The rate is a whole percentage, so imp * rate is
        // already in cents and is rounded there: 12.34 at 20 gives 246.8, then 247, stored as
        // 2.47.
        const double imp = (1 + random() % 500000) / 100.0, iva = std::round(imp * rates[c]) / 100.0;
        total += imp + iva;
        sqlite3_bind_int64(row, 1, d);
        sqlite3_bind_int(row, 2, r);
        sqlite3_bind_text(row, 3, codes[c], -1, SQLITE_STATIC);
        sqlite3_bind_double(row, 4, imp);
        sqlite3_bind_double(row, 5, iva);
        sqlite3_step(row);
        sqlite3_reset(row);
      }
      // Drawn after the rows, and the document is inserted after them too, because TOTFATT is the
      // sum its rows have built up.
      const QByteArray supplier = QString("F-%1").arg(1 + random() % kSuppliers, 5, 10, QChar('0')).toUtf8();
      const QByteArray number = QByteArray::number(d);
      sqlite3_bind_int64(head, 1, d);
      // SQLITE_TRANSIENT makes sqlite copy the bytes, as these arrays belong to this pass of the
      // loop; the literals bound as SQLITE_STATIC outlive the statement.
      sqlite3_bind_text(head, 2, month.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(head, 3, day.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(head, 4, d);
      sqlite3_bind_text(head, 5, credit ? "NA" : "FA", -1, SQLITE_STATIC);
      sqlite3_bind_text(head, 6, credit ? "Nota cr. acq." : "Fatt. acquisto", -1, SQLITE_STATIC);
      // A credit note keeps positive amounts in its rows and its total; the -1 here and the cause
      // NA tell it apart.
      sqlite3_bind_double(head, 7, credit ? -1 : 1);
      sqlite3_bind_text(head, 8, day.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(head, 9, number.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(head, 10, supplier.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(head, 11, total);
      sqlite3_step(head);
      sqlite3_reset(head);
    }
    sqlite3_finalize(head);
    sqlite3_finalize(row);
    ok = sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

// Built on the first call, which the benchmark makes before its timed loop, and then kept until
// the program ends.
Books& Year() {
  static Books books;
  return books;
}

// CODATT, NRSEZ and ANNO repeat the constants written into MOVIVA above, and the two dates span
// every DATREG; change them on both sides together.
VatRegisterChoice TrialOfTheYear() {
  VatRegisterChoice c;
  c.kind = 1;
  c.CODATT = "00001";
  c.NRSEZ = "A";
  c.ANNO = "2011";
  c.DAT1 = QDate(2011, 1, 1);
  c.DAT2 = QDate(2011, 12, 31);
  c.company.name = "DITTA DI PROVA SRL";
  c.company.vatNumber = "01234567890";
  return c;
}

void BM_PurchaseRegisterToPdf(benchmark::State& state) {
  Books& b = Year();
  if (!b.ok) return state.SkipWithError("company not created");
  QTemporaryDir dir;
  // The page texts, captured once.
  TVatRegisterPrint capture(*b.company, TrialOfTheYear());
  // Filled before the timing starts, so the raw side is charged for drawing alone and not for
  // reading the books.
  VatRegisterPages captured;
  bool any = false;
  if (!BuildVatRegister(capture, VatRegisterOutput{}, &captured, &any) || !any)
    return state.SkipWithError("register not built");
  double engineSeconds = 0, rawSeconds = 0;
  int enginePages = 0, rawPages = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int pages = 0;
    if (!PrintVatRegisterPdf(*b.company, nullptr, TrialOfTheYear(), dir.filePath("register.pdf"), &pages))
      return state.SkipWithError("register not printed");
    const auto t1 = Clock::now();
    // The raw drawing follows the register in the same pass, so both sides are timed under much
    // the same load on the machine.
    rawPages += RawToPdf(captured.store, dir.filePath("raw.pdf"));
    const auto t2 = Clock::now();
    enginePages += pages;
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += engine;
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Only the register's time is reported as the iteration's; the raw time enters through the
    // ratio alone.
    state.SetIterationTime(engine);
  }
  // Rates are taken over the sums of all passes: 1000 pages in 10 s against 1000 in 8.5 s are 100
  // and 117.6 pages per second, a ratio of 0.85 that meets the goal.
  const double engineRate = enginePages / engineSeconds, rawRate = rawPages / rawSeconds;
  state.counters["pages"] = double(enginePages) / double(state.iterations());
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.8, "engine / raw pages per s"));
}
// UseManualTime is what makes the benchmark take the time given to SetIterationTime.
BENCHMARK(BM_PurchaseRegisterToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunPaintingBenchmarks(argc, argv); }
