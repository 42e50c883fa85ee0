// A print model of as many fields as a model file may hold (the bound its
// reading checks), against one of a tenth as many laid out alike: what the
// designer does as it opens a model (reading, the check of every field's
// widest value and of where its text prints, the instalments it holds) and
// what a document printer does with it (reading, the fields' boxes and
// rooms, the page report placing every text). The work per field must
// stay the same, so that a model of many fields costs no more than its
// fields: the ratio of the seconds per field of the large model to those
// of the small one is at most 1.5.
//
// And a damaged model: the shipped invoice whose file goes on with one of
// its data fields written again and again to the most records a model file
// may hold (an instalment's amount, the total in words, a province), as a
// copy that broke off mid-write leaves it. Read, checked and laid out by
// the designer and a printer alike, it costs per record what the same
// model with a tenth as many copies does: at most 1.5 times.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>

#include "bench_goal.h"
#include "invoicing/engine/field_room.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_design.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/engine/model_store.h"
#include "installer/sample_models.h"
#include "invoicing/engine/model_content.h"
#include "painting_bench_main.h"
#include "printing/engine/band_report.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

const int kLarge = kModelRecords.high;
const int kSmall = kLarge / 10;

// A page whose header takes 280 mm: every field prints on it once.
ModelPageRecord TallHeaderPage() {
  ModelPageRecord page = A4Page();
  page.TESTATA = 280;
  page.CORPO = 1;
  page.RIGHIDOC = 1;
  return page;
}

// Fields on a grid of cells of 20 x 18 design pixels, row by row from the
// top left: fixed texts and two-character codes in turn. A small model is
// the top of a large one, so that each field has the same neighbours in
// both.
TModelContent GridModel(int fields) {
  TModelContent model;
  model.page = TallHeaderPage();
  const int columns = 794 / 20 - 1;
  for (int k = 0; k < fields; ++k) {
    ModelFieldRecord r;
    TModelSession::ResetModelRecord(r);
    r.RecFlag = QStringLiteral("*");
    r.Left = 4 + (k % columns) * 20;
    r.Top = 4 + (k / columns) * 18;
    r.Width = 16;
    r.Height = 14;
    r.Righe = 1;
    r.FontTipo = QStringLiteral("Arial");
    r.FontDim = 6;
    r.Trasparent = true;
    r.Sez = QStringLiteral("T");
    if (k % 2 == 0) {
      r.TipoRec = QStringLiteral("C");
      r.Contenuto = QString::number(k % 97);
    } else {
      r.TipoRec = QStringLiteral("L");
      r.Tabella = QStringLiteral("T2");
      r.NomeCampo = QStringLiteral("UM");
      r.Lunghezza = 2;
    }
    model.fields << r;
  }
  return model;
}

// The designer opening the model: false when it does not read.
bool Design(const QString& path, TModelDesign* design) {
  QStringList missing;
  if (!design->Load(path, QFileInfo(path).path(), &missing)) return false;
  benchmark::DoNotOptimize(design->PrintProblem());
  benchmark::DoNotOptimize(design->PartLimits({27, kVatRates}));
  benchmark::DoNotOptimize(design->PartGaps());
  return true;
}

// A printer laying the model out and placing each text on its page.
bool Print(const QString& path) {
  TModelSession session;
  int count = 0;
  if (!session.ReadModelField(path, 0, &count) || !CheckRecordCount(path, count)) return false;
  QList<ModelFieldRecord> records;
  for (int n = 1; n <= count; ++n) {
    if (!session.ReadModelField(path, n)) return false;
    if (!StoredFieldProblem(session.CurrentModelField).isEmpty()) return false;
    records << session.CurrentModelField;
  }
  const ModelPageRecord page = TallHeaderPage();
  const TModelPrintPage printed = LaserPrintPage(page);
  if (!ModelFieldErrors(records, printed).isEmpty()) return false;
  QList<ModelFieldRecord> laidOut;
  if (!LayOutDocumentParts(records, printed, path, {1, 0}, &laidOut)) return false;
  const QList<TFieldPlace> places = LaserFieldPlaces(laidOut, page, printed.laser);
  TBandReport report;
  report.header.height = printed.laser.header;
  report.detail.height = printed.laser.detail;
  for (int i = 0; i < laidOut.size(); ++i) {
    TReportCell cell;
    cell.kind = TCellKind::Computed;
    cell.name = laidOut[i].Campo;
    cell.rect = places[i].box;
    cell.room = places[i].room;
    cell.whole = places[i].whole;
    cell.font = LaserFieldFont(laidOut[i], printed.laser);
    const QString text = laidOut[i].TipoRec == QLatin1String("C") ? laidOut[i].Contenuto : QStringLiteral("PZ");
    cell.compute = [text] { return text; };
    report.header.Add(cell);
  }
  bool done = false;
  TPullSource once([&done](QVariantMap&) { return !std::exchange(done, true); }, [&done] { done = false; });
  TPageStore pages;
  return report.Run(once, pages) && report.Overflows().empty();
}

// The seconds a record of the large model took against those of the small
// one: at most 1.5.
void ReportPerRecord(benchmark::State& state, double smallSeconds, double largeSeconds, const char* meaning) {
  const double perSmall = smallSeconds / kSmall, perLarge = largeSeconds / kLarge;
  state.counters["small_ms"] = 1000 * smallSeconds / double(state.iterations());
  state.counters["large_ms"] = 1000 * largeSeconds / double(state.iterations());
  bench::ReportRatio(state, perLarge * 1e6, perSmall * 1e6, perLarge / perSmall, bench::AtMost(1.5, meaning));
}

double SecondsOf(const QString& path) {
  const auto start = Clock::now();
  TModelDesign design;
  if (!Design(path, &design) || !Print(path)) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ModelOfManyFields(benchmark::State& state) {
  QTemporaryDir dir;
  const QString small = dir.filePath(QStringLiteral("PICCOLO.SDF")), large = dir.filePath(QStringLiteral("GRANDE.SDF"));
  if (!SaveModel(small, GridModel(kSmall)) || !SaveModel(large, GridModel(kLarge))) {
    state.SkipWithError("models not written");
    return;
  }
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    const double s = SecondsOf(small), l = SecondsOf(large);
    if (s < 0 || l < 0) {
      state.SkipWithError("a model was refused");
      return;
    }
    smallSeconds += s;
    largeSeconds += l;
  }
  ReportPerRecord(state, smallSeconds, largeSeconds, "microseconds a field: large model / small model");
}
BENCHMARK(BM_ModelOfManyFields)->Unit(benchmark::kMillisecond)->Iterations(3);

// The shipped invoice, its fields then copies of the field of `table` and
// `column` up to `records`.
TModelContent RepeatedTail(const QString& table, const QString& column, int records) {
  TModelContent model = SampleInvoiceModel();
  ModelFieldRecord copied;
  for (const ModelFieldRecord& f : model.fields)
    if (f.Tabella.trimmed() == table && f.NomeCampo.trimmed() == column) copied = f;
  while (model.fields.size() < records) model.fields << copied;
  return model;
}

// What the designer and a printer do with a model as they meet it, damaged
// or not; false when it is not read at all.
bool ReadAndLayOut(const QString& path) {
  TModelDesign design;
  if (!Design(path, &design)) return false;
  const QList<ModelFieldRecord> records = design.Records();
  const TModelPrintPage printed = LaserPrintPage(design.Page);
  benchmark::DoNotOptimize(ModelFieldErrors(records, printed));
  QList<ModelFieldRecord> laidOut;
  benchmark::DoNotOptimize(LayOutDocumentParts(records, printed, path, {27, 6}, &laidOut).Ok());
  benchmark::DoNotOptimize(LaserFieldPlaces(laidOut.isEmpty() ? records : laidOut, design.Page, printed.laser));
  return true;
}

void BM_DamagedModelOfARepeatedField(benchmark::State& state) {
  QTemporaryDir dir;
  const struct {
    const char* table;
    const char* column;
  } repeated[] = {{"SCA3", "TOTSC"}, {"T1", "TOTFATT"}, {"Clienti", "PR"}, {"TMag1", "TOTIVA6"}};
  QStringList small, large;
  for (const auto& r : repeated) {
    small << dir.filePath(QStringLiteral("%1-%2-P.SDF").arg(r.table, r.column));
    large << dir.filePath(QStringLiteral("%1-%2-G.SDF").arg(r.table, r.column));
    if (!SaveModel(small.last(), RepeatedTail(r.table, r.column, kSmall)) ||
        !SaveModel(large.last(), RepeatedTail(r.table, r.column, kLarge))) {
      state.SkipWithError("models not written");
      return;
    }
  }
  double smallSeconds = 0, largeSeconds = 0;
  auto timed = [](const QStringList& paths, double* seconds) {
    for (const QString& path : paths) {
      const auto start = Clock::now();
      if (!ReadAndLayOut(path)) return false;
      *seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return true;
  };
  for (auto _ : state) {
    if (!timed(small, &smallSeconds) || !timed(large, &largeSeconds)) {
      state.SkipWithError("a model was not read");
      return;
    }
  }
  ReportPerRecord(state, smallSeconds, largeSeconds,
                  "microseconds a record: damaged model of the most records / of a tenth");
}
BENCHMARK(BM_DamagedModelOfARepeatedField)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunPaintingBenchmarks(argc, argv); }
