// Form programs run on the GUI thread at every field change: the
// interpreter's cost over the engine's own field and fixed-point routines
// must stay small. Each benchmark times the interpreted program against the
// same work as direct calls, on a euro quadro without a screen, events off.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>

#include "bench_goal.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_files_io.h"
#include "taxforms/engine/quadro_source.h"
#include "taxforms/support/pcode_assembler.h"

namespace {

using namespace crv;

QString BenchQuadroText() {
  QString text = QStringLiteral(
      "[QUADRO]\nname=QB\ntitle=BENCH\nfolder=DATI\ndocumentation=QB\nrecord_size=300\n"
      "record_mode=1\naddressing=1\nempty_length=300\n\n[SCREEN]\n1|~ BENCH ~|\n\n[FIELDS]\n"
      "1 A type=# col=1 row=2 width=12 dec=2 pos=1 store=1\n"
      "2 B type=# col=1 row=2 width=12 dec=2 pos=9 store=1\n"
      "3 S type=# col=1 row=2 width=12 dec=2 pos=17 store=1\n"
      "4 I type=# col=1 row=2 width=12 dec=0 pos=25 store=1\n"
      "5 T type=A col=1 row=2 width=20 pos=33 len=20 store=1\n"
      "6 L type=A col=1 row=2 width=1 pos=53 len=1 store=1\n");
  for (int f = 1; f <= 20; ++f)
    text += QStringLiteral("%1 F%2 type=# col=1 row=3 width=12 dec=2 pos=%3 store=1\n").arg(6 + f).arg(f).arg(54 + (f - 1) * 8);
  return text;
}

// A quadro of year 2011 (euro) in a temporary program folder, its program
// assembled from lines.
class BenchQuadro {
 public:
  explicit BenchQuadro(const QString& program) : quadro_(Environment(), false) {
    quadro_.SetAnnoFisc(QStringLiteral("2011"));
    quadro_.SetModName(QStringLiteral("F24"));
    quadro_.SetCompanyCode(QStringLiteral("0001"));
    QuadroSource source;
    ok_ = ParseQuadroSource(BenchQuadroText(), &source).Ok() && test::AssembleInto(source, program).Ok() &&
          WriteQuadroFiles(source, quadro_.BinFolder(), quadro_.DatiFolder()).Ok();
    quadro_.SetCurrentQuadro(QStringLiteral("QB"));
    ok_ = ok_ && quadro_.OpenModelFiles(0).Ok() && quadro_.HasCode();
  }
  bool Ok() const { return ok_; }
  TPCodeQuadro& Quadro() { return quadro_; }
  bool Run() {
    int position = kProgramBannerLength + 1;
    bool cancel = false;
    return quadro_.Execute(position, cancel).Ok();
  }

 private:
  TaxFormEnvironment Environment() {
    TaxFormEnvironment env;
    env.dataRoot = dir_.path();
    env.programFolder = dir_.path() + QStringLiteral("/programma");
    env.temporaryFolder = dir_.path();
    return env;
  }
  QTemporaryDir dir_;
  TPCodeQuadro quadro_;
  bool ok_ = false;
};

// The engine's own routines, as a form program would call them.
double FixedSum(double a, double b) {
  return RoundAmount(4, double(std::nearbyint(a * 10000.0) + std::nearbyint(b * 10000.0)) / 10000.0);
}

void BM_ForLoopSum(benchmark::State& state) {
  constexpr int kTurns = 1000000;
  BenchQuadro interpreted(QStringLiteral("EVDISABLE / FOR I, 1, 1000000 / CALC S, N(S + I) / NEXT"));
  BenchQuadro direct(QStringLiteral("ENDPROGRAM"));
  if (!interpreted.Ok() || !direct.Ok()) {
    state.SkipWithError("the bench quadro does not open");
    return;
  }
  TPCodeQuadro& q = direct.Quadro();
  q.Machine().eventsEnabled = false;
  const QByteArray s = q.FieldAddress(3).Encode(), i = q.FieldAddress(4).Encode();
  double interpretedSeconds = 0, directSeconds = 0;
  crv::bench::TimeBothSides(
      state, [&] { return interpreted.Run(); },
      [&] {
        for (int n = 1; n <= kTurns; ++n) {
          q.PutFieldText(i, QString(), n);
          q.PutFieldText(s, QString(), FixedSum(q.GetFieldNumber(3), q.GetFieldNumber(4)));
        }
        return true;
      },
      &interpretedSeconds, &directSeconds);
  // Each turn runs CALC and NEXT: two instructions.
  const double perSecond = 2.0 * kTurns * double(state.iterations()) / interpretedSeconds;
  state.counters["instructions_per_s"] = perSecond;
  crv::bench::ReportRatio(state, interpretedSeconds, directSeconds, directSeconds / interpretedSeconds,
                          crv::bench::AtLeast(0.25, "direct s / interpreted s"));
}
BENCHMARK(BM_ForLoopSum)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_MixedRoutine(benchmark::State& state) {
  constexpr int kRuns = 100000;
  BenchQuadro interpreted(QStringLiteral(
      "EVDISABLE / IF N(A >= 0) / CALC T, T(\"A\" & B) / ELSE / CALC T, \"Z\" / ENDIF / GOSUB L / "
      "BLOCKSOMMA S, F1, F20 / CALCGIORNI B, \"01012010\", \"31012010\" / RETURN / L: CALC A, N(A + 1) / RETURN"));
  BenchQuadro direct(QStringLiteral("ENDPROGRAM"));
  if (!interpreted.Ok() || !direct.Ok()) {
    state.SkipWithError("the bench quadro does not open");
    return;
  }
  for (BenchQuadro* b : {&interpreted, &direct})
    for (int f = 7; f <= 26; ++f) b->Quadro().SetFieldNumber(f, f * 1.25);
  TPCodeQuadro& q = direct.Quadro();
  q.Machine().eventsEnabled = false;
  const QByteArray a = q.FieldAddress(1).Encode(), b = q.FieldAddress(2).Encode(), s = q.FieldAddress(3).Encode(),
                   t = q.FieldAddress(5).Encode();
  double interpretedSeconds = 0, directSeconds = 0;
  crv::bench::TimeBothSides(
      state,
      [&] {
        for (int n = 0; n < kRuns; ++n)
          if (!interpreted.Run()) return false;
        return true;
      },
      [&] {
        for (int n = 0; n < kRuns; ++n) {
          if (q.GetFieldNumber(1) >= 0) q.PutFieldText(t, QStringLiteral("A") + QString::number(q.GetFieldNumber(2)), 0);
          else q.PutFieldText(t, QStringLiteral("Z"), 0);
          q.PutFieldText(a, QString(), FixedSum(q.GetFieldNumber(1), 1));
          double sum = 0;
          for (int f = 7; f <= 26; ++f) sum = FixedSum(sum, q.GetFieldNumber(f));
          q.PutFieldText(s, QString(), sum);
          const qint64 days = DateFromDDMMYYYY(QStringLiteral("01012010")).daysTo(DateFromDDMMYYYY(QStringLiteral("31012010"))) + 1;
          q.PutFieldText(b, QString(), double(days));
        }
        return true;
      },
      &interpretedSeconds, &directSeconds);
  crv::bench::ReportRatio(state, interpretedSeconds, directSeconds, directSeconds / interpretedSeconds,
                          crv::bench::AtLeast(0.25, "direct s / interpreted s"));
}
BENCHMARK(BM_MixedRoutine)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
