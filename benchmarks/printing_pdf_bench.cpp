// A long grid report to PDF through the engine (layout into the page store,
// then replay into the PDF writer) against drawing the same strings at the
// same places straight with QPdfWriter and QPainter. The engine must keep
// at least half the pages per second of the raw drawing. The text engine's
// lines per second to a file are reported too.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>

#include "printing/engine/band_report.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/printer_ports.h"
#include "printing/engine/text_report.h"
#include "bench_goal.h"
#include "painting_bench_main.h"

namespace {

using namespace crv;

constexpr int kRows = 20000;
constexpr int kColumns = 8;
// Eight columns of 88 make 704 units, within the roughly 794 an A4 page is wide at 96 units per
// inch.
constexpr double kColumnWidth = 88;
constexpr double kRowHeight = 14;
const TReportFont kFont = TReportFont::Named(QStringLiteral("Courier New"), 8);

// Both sides get their strings from here, so they draw the same text: row 150, column 0 gives
// "R150C0 50", since 1050 % 1000 is 50.
QString Cell(int row, int column) { return QStringLiteral("R%1C%2 %3").arg(row).arg(column).arg(row * 7 % 1000); }

TBandReport GridReport() {
  TBandReport r;
  // The page number's cell is only 14 high; the raw drawing moves down by the same 30 after its
  // heading.
  r.header.height = 30;
  TReportCell page;  // its text is given where the report stays
  page.kind = TCellKind::Computed;
  page.rect = QRectF(0, 0, 300, 14);
  page.font = kFont;
  r.header.Add(page);
  r.detail.height = kRowHeight;
  for (int c = 0; c < kColumns; ++c) {
    TReportCell cell;
    cell.kind = TCellKind::Data;
    cell.field = QStringLiteral("C%1").arg(c);
    // The 2 units taken off leave a gap between neighbours: column 1 runs from 88 to 174.
    cell.rect = QRectF(c * kColumnWidth, 0, kColumnWidth - 2, kRowHeight);
    cell.font = kFont;
    r.detail.Add(cell);
  }
  return r;
}

// Lays the rows out into a page store, then writes the store as PDF. Returns the number of pages,
// or 0 when either step fails.
int EngineToPdf(const QString& path) {
  TBandReport r = GridReport();
  // The function holds a reference to this very report, so it is set here and not in GridReport,
  // whose local object may be gone after the return. Cell 0 is the header's only cell.
  r.header.cells[0].compute = [&r] { return QStringLiteral("Pagina: ") + r.PrintedPageNumber(); };
  int at = 0;
  // Called for one row at a time; returning false ends the data after kRows rows.
  TPullSource source([&](QVariantMap& row) {
    if (at >= kRows) return false;
    for (int c = 0; c < kColumns; ++c) row[QStringLiteral("C%1").arg(c)] = Cell(at, c);
    ++at;
    return true;
  });
  TPageStore store;
  if (!r.Run(source, store) || !WritePdf(store, path)) return 0;
  return store.Count();
}

// The same strings at the same places, fonts and page breaks.
int RawToPdf(const QString& path) {
  // Margins come from the paper description, while the writer's own are set to zero, so positions
  // count from the edge of the sheet and the margins are added by hand.
  const TPaper paper = PaperOfType(0);
  QPdfWriter pdf(path);
  pdf.setResolution(96);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF());
  QPainter p(&pdf);
  QFont font = ToQFont(kFont);
  // Scales the point size by 96 over the device's resolution; where the device reports 96 the size
  // stays 8.
  font.setPointSizeF(kFont.pointSize * 96.0 / pdf.logicalDpiY());
  p.setFont(font);
  const double bottom = paper.size.height() - paper.bottom;
  // The writer opens with a first page, so the count starts at 1 and newPage is called only for
  // the later ones.
  int pages = 1;
  double y = paper.top;
  // Prints the current value of pages at y and moves y below the heading. On a page break both
  // must therefore be updated before it is called.
  auto head = [&] {
    p.drawText(QRectF(paper.left, y, 300, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pagina: %1").arg(pages));
    y += 30;
  };
  head();
  for (int row = 0; row < kRows; ++row) {
    // The test comes before the row is drawn; a row ending exactly at the bottom margin still
    // fits.
    if (y + kRowHeight > bottom) {
      pdf.newPage();
      ++pages;
      y = paper.top;
      head();
    }
    for (int c = 0; c < kColumns; ++c)
      p.drawText(QRectF(paper.left + c * kColumnWidth, y, kColumnWidth - 2, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 Cell(row, c));
    y += kRowHeight;
  }
  // Ends the drawing and completes the PDF, so that this work falls within the measured time.
  p.end();
  return pages;
}

void BM_GridReportToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  double engineSeconds = 0, rawSeconds = 0;
  int enginePages = 0, rawPages = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    enginePages += EngineToPdf(dir.filePath(QStringLiteral("engine.pdf")));
    const auto t1 = std::chrono::steady_clock::now();
    rawPages += RawToPdf(dir.filePath(QStringLiteral("raw.pdf")));
    const auto t2 = std::chrono::steady_clock::now();
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += engine;
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Only the engine's seconds become the benchmark's time; the raw drawing shows up in the ratio
    // alone.
    state.SetIterationTime(engine);
  }
  // Pages per second over all iterations. A failed engine run adds time but 0 pages, which pulls
  // its rate down.
  const double engineRate = enginePages / engineSeconds, rawRate = rawPages / rawSeconds;
  state.counters["pages"] = double(enginePages) / double(state.iterations());
  // Higher is better here: 300 pages per second against 500 raw gives 0.6, above the bound of 0.5.
  bench::ReportRatio(state, engineRate, rawRate, engineRate / rawRate,
                     bench::AtLeast(0.5, "engine / raw pages per s"));
}
BENCHMARK(BM_GridReportToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextReportToFile(benchmark::State& state) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("config"));
  QFile ini(dir.filePath(QStringLiteral("config/stampanti.ini")));
  ini.open(QIODevice::WriteOnly);
  // Points the port LPT1 at a file in the temporary directory, so the run needs no printer.
  ini.write("[PORTE]\nLPT1=file:" + dir.filePath(QStringLiteral("lpt1.prn")).toUtf8() + "\n");
  ini.close();
  qint64 lines = 0;
  for (auto _ : state) {
    // Each iteration starts without the output of the one before.
    QFile::remove(dir.filePath(QStringLiteral("lpt1.prn")));
    TTextReport r;
    r.pageLength = 71;
    r.header.lines = 2;
    r.detail.lines = 1;
    for (int c = 0; c < kColumns; ++c) {
      TTextCell cell;
      cell.kind = TCellKind::Data;
      cell.field = QStringLiteral("C%1").arg(c);
      // Fields of 15 characters every 16 leave one blank between them; the last ends at 7 * 16 +
      // 15 = 127.
      cell.column = c * 16;
      cell.width = 15;
      r.detail.Add(cell);
    }
    int at = 0;
    TPullSource source([&](QVariantMap& row) {
      if (at >= kRows) return false;
      for (int c = 0; c < kColumns; ++c) row[QStringLiteral("C%1").arg(c)] = Cell(at, c);
      ++at;
      return true;
    });
    if (!r.Run(source) || !SendToPort(dir.path(), QStringLiteral("LPT1"), r.PortBytes(0, 0, 1))) {
      state.SkipWithError("text report not written");
      // Leaves before the lines are added, so a failed iteration does not count towards the rate.
      break;
    }
    lines += kRows;
  }
  // The library divides the total by the measured time, so the figure does not depend on how many
  // iterations it chose to run.
  state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextReportToFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunPaintingBenchmarks(argc, argv); }
