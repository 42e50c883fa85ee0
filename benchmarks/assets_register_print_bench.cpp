// The fixed-asset book of 3,000 assets with 10 rows each (about 40,000
// lines) printed to PDF through the page frame, against drawing the same
// page texts at the same places and fonts straight with QPdfWriter and
// QPainter (captured once from the book's pages). The book must keep at
// least 0.8 of the raw pages per second, as every official book.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <sqlite3.h>

#include "assets/engine/asset_register_print.h"
#include "bench_goal.h"
#include "painting_bench_main.h"
#include "printed_books.h"

namespace {

using namespace crv;
using bench::RawToPdf;

// Fills one company with assets and their yearly rows, then times a full PDF print of the book
// against a bare redraw of its pages. The company is a static built on first use.
// BuildAssetRegister lays the book out once before the timed loop, because the raw side needs
// finished pages to draw. TimeBothSides then alternates two lambdas that add up pages, and the
// rates are those totals over each side's seconds.
constexpr int kAssets = 3000;
constexpr int kRowsPerAsset = 10;

// The cards and their rows over ten years, written raw.
struct Assets : bench::BookCompany {
  // Stays false when the company can't be opened or the COMMIT fails; the benchmark checks it
  // before touching the company.
  bool ok = false;

  Assets() {
    if (!Open()) return;
    sqlite3* h = db.Handle();
    // One transaction holds all 33,001 inserts; without it each would commit by itself and the
    // fill would be far slower.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00001', 'FORNITORE DI PROVA SPA', "
               "5, '')");
    sqlite3_stmt* card = nullptr;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO CESPITINEW (COD, DES, DATACQ, NRPROT, CODFOR, TOTACQ, RIPTOTINC, RIPQUOTEAMM, "
                       "RIPQUOTENOAMM, TOTVEN, ESCREG, RESIDUO) VALUES (?, ?, ?, ?, '00001', ?, 0, 0, 0, 0, 0, ?)",
                       -1, &card, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, DES, PERC, INC, AMM, NOAMM, OKSTP) "
                       "VALUES (?, ?, ?, '1', 'AMM.TO ORDINARIO', 10, 0, ?, ?, 0)",
                       -1, &row, nullptr);
    for (int a = 1; a <= kAssets; ++a) {
      // Padding to four digits makes text order equal number order: 1 gives "0001", 3000 gives
      // "3000".
      const QByteArray code = QString("%1").arg(a, 4, 10, QChar('0')).toUtf8();
      const QByteArray des = QByteArray("BENE STRUMENTALE NUMERO ") + QByteArray::number(a);
      // Days stop at 28 so that the date exists in every month: asset 3000 gets month 1 and day 5.
      const QByteArray bought = QDate(2002, 1 + a % 12, 1 + a % 28).toString("yyyy-MM-dd").toUtf8();
      const double cost = 1000 + a;
      sqlite3_bind_text(card, 1, code.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(card, 2, des.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(card, 3, bought.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(card, 4, a);
      sqlite3_bind_double(card, 5, cost);
      // What the ten rows leave over: each takes 0.08 + 0.01 of the cost, so 0.9 in all. Asset 1
      // costs 1001, its rows take 900.90 and 100.10 remains.
      sqlite3_bind_double(card, 6, cost / 10);
      sqlite3_step(card);
      sqlite3_reset(card);
      for (int r = 0; r < kRowsPerAsset; ++r) {
        // Years run from 2002 to 2011, so the last row falls in the year that Year2011 prints.
        const QByteArray year = QByteArray::number(2002 + r);
        sqlite3_bind_text(row, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 2, year.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(row, 3, 0);
        sqlite3_bind_double(row, 4, cost * 0.08);
        sqlite3_bind_double(row, 5, cost * 0.01);
        sqlite3_step(row);
        sqlite3_reset(row);
      }
    }
    sqlite3_finalize(card);
    sqlite3_finalize(row);
    ok = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

Assets& Book() {
  static Assets assets;
  return assets;
}

AssetRegisterChoice Year2011() {
  AssetRegisterChoice c;
  c.ANNO = "2011";
  c.TIPOSTP = 0;
  c.company.name = "DITTA DI PROVA SRL";
  c.company.vatNumber = "01234567890";
  return c;
}

void BM_AssetRegisterToPdf(benchmark::State& state) {
  Assets& b = Book();
  if (!b.ok) return state.SkipWithError("company not created");
  QTemporaryDir dir;
  // Same company and same choice as the timed print, so the raw side redraws the pages of the very
  // book it is compared with.
  TAssetRegisterPrint capture(*b.company, Year2011());
  AssetRegisterPages captured;
  bool any = false;
  if (!BuildAssetRegister(capture, AssetRegisterOutput{}, &captured, &any) || !any)
    return state.SkipWithError("book not built");
  double bookSeconds = 0, rawSeconds = 0;
  int bookPages = 0, rawPages = 0;
  // The sides take turns at going first: neither always finds the other's
  // pages and caches warm.
  const auto book = [&] {
    int pages = 0;
    if (!PrintAssetRegisterPdf(*b.company, Year2011(), dir.filePath("book.pdf"), &pages)) return false;
    bookPages += pages;
    return true;
  };
  const auto raw = [&] {
    rawPages += RawToPdf(captured.store, dir.filePath("raw.pdf"));
    return true;
  };
  // On failure TimeBothSides has already marked the state as skipped, so a plain return is enough.
  if (!bench::TimeBothSides(state, book, raw, &bookSeconds, &rawSeconds)) return;
  int lines = 0;
  for (const TRegisterPage& page : captured.pages) lines += int(page.lines.size());
  // Both totals span all iterations. For equal page counts, a ratio of 0.8 means the book took
  // 1.25 times the raw side's time.
  const double bookRate = bookPages / bookSeconds, rawRate = rawPages / rawSeconds;
  // Pages pile up over the iterations and are divided back to one book; lines come from the single
  // capture and need no division.
  state.counters["pages"] = double(bookPages) / double(state.iterations());
  state.counters["lines"] = lines;
  bench::ReportRatio(state, bookRate, rawRate, bookRate / rawRate, bench::AtLeast(0.8, "book / raw pages per s"));
}
// Two iterations let each side go first once.
BENCHMARK(BM_AssetRegisterToPdf)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunPaintingBenchmarks(argc, argv); }
