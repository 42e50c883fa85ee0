// Form programs run on the GUI thread at every field change: the
// interpreter's cost over the engine's own field and fixed-point routines
// must stay small. Each benchmark times the interpreted program against the
// same work as direct calls, on a euro quadro without a screen, events off.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "bench_goal.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_files_io.h"
#include "taxforms/engine/quadro_source.h"
#include "taxforms/engine/run_clock.h"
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
// A form's folders, all in one temporary folder.
TaxFormEnvironment EnvironmentIn(const QTemporaryDir& dir) {
  TaxFormEnvironment env;
  env.dataRoot = dir.path();
  env.programFolder = dir.path() + QStringLiteral("/programma");
  env.temporaryFolder = dir.path();
  return env;
}

class BenchQuadro {
 public:
  explicit BenchQuadro(const QString& program) : quadro_(EnvironmentIn(dir_), false) {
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

// ---- Heavy work of an office's forms against the bound of a run

QString SecondText(const QString& name, const QString& extra = {}) {
  return QStringLiteral(
             "[QUADRO]\nname=%1\ntitle=SECONDO\nfolder=DATI\ndocumentation=%1\nrecord_size=60\nrecord_mode=1\n"
             "addressing=1\nempty_length=60\n%2\n[SCREEN]\n1|~ SECONDO ~|\n1| Nome|\n1| Importo|\n\n[FIELDS]\n"
             "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n"
             "2 IMPORTO type=# col=10 row=3 width=12 dec=2 pos=11 store=1\n"
             "\n[RECORD 1]\nNOME=UNO\nIMPORTO=10\n")
      .arg(name, extra);
}

// The main quadro QM (its data section QC) and the chained quadro QC, in a
// temporary program folder; the quadri Q1000.. for the openings.
class HeavyQuadri {
 public:
  HeavyQuadri() : quadro_(EnvironmentIn(dir_), false) {
    // The folders of year 2011, model F24, company 0001, where the chained
    // quadri are looked for.
    conf_.SetEnvironment(EnvironmentIn(dir_));
    conf_.SetAnnoFisc(QStringLiteral("2011"));
    conf_.SetModName(QStringLiteral("F24"));
    conf_.SetCodDitta(QStringLiteral("0001"));
    conf_.EnsureFolders();
    quadro_.SetConfPCode(&conf_);
    // The host keeps the lines a program prints.
    quadro_.onExternalCommand = [this](TPCodeQuadro&, TTypePcode, TExternalParam& block) { printed_ << block[0]; };
    ok_ = Write(SecondText(QStringLiteral("QC")), QStringLiteral("ENDPROGRAM"));
  }
  // The quadri K1 .. K<count> of the second layout, each of records
  // records holding IMPORTO 10.
  bool AddChain(int count, int records) {
    for (int q = 1; q <= count && ok_; ++q) {
      const QString name = QStringLiteral("K%1").arg(q);
      ok_ = Write(SecondText(name), QStringLiteral("ENDPROGRAM"));
      QFile data(quadro_.DatiFolder() + QLatin1Char('/') + name + QStringLiteral(".DAT"));
      ok_ = ok_ && data.open(QIODevice::ReadWrite);
      const QByteArray first = ok_ ? data.read(60) : QByteArray();
      ok_ = ok_ && first.size() == 60 && data.seek(0) && data.write(first.repeated(records)) == 60 * records;
    }
    return ok_;
  }
  bool AddOpenings(int count) {
    for (int q = 0; q < count && ok_; ++q)
      ok_ = Write(SecondText(QStringLiteral("Q%1").arg(1000 + q), QStringLiteral("table1=QC\n")),
                  QStringLiteral("ENDPROGRAM / @LOAD: EXTERNAL \"QC\" / CALC IMPORTO, 5 / RETURN"));
    return ok_;
  }
  // The processor seconds of the program's run; negative when it failed or
  // its tally R is not `tally`.
  double Run(const QString& program, int tally) {
    const QString main = QStringLiteral(
        "[QUADRO]\nname=QM\ntitle=PRINCIPALE\nfolder=DATI\ndocumentation=QM\nrecord_size=40\nrecord_mode=0\n"
        "addressing=1\nempty_length=40\ntable1=QC\n\n[SCREEN]\n1|~ PRINCIPALE ~|\n1| N|\n1| S|\n1| R|\n"
        "1| SN|\n1| SB|\n\n[FIELDS]\n"
        "1 N type=# col=1 row=2 width=12 dec=4 pos=1 store=1\n"
        "2 S type=# col=1 row=3 width=12 dec=4 pos=9 store=1\n"
        "3 R type=# col=1 row=4 width=12 dec=4 pos=17 store=1\n"
        "4 SN type=A col=1 row=5 width=10 pos=1 len=10 store=11\n"
        "5 SB type=# col=1 row=6 width=12 dec=2 pos=11 store=11\n");
    quadro_.CloseQuadro();
    if (!Write(main, program)) return -1;
    quadro_.SetCurrentQuadro(QStringLiteral("QM"));
    if (!quadro_.OpenModelFiles(0).Ok()) return -1;
    int position = kProgramBannerLength + 1;
    bool cancel = false;
    const double from = ThreadCpuSeconds();
    const bool ran = quadro_.Execute(position, cancel).Ok();
    const double seconds = ThreadCpuSeconds() - from;
    const bool counted = quadro_.GetNumByName(QStringLiteral("R")) == tally;
    quadro_.CloseQuadro();
    return ran && counted ? seconds : -1;
  }
  bool Ok() const { return ok_; }

 private:
  bool Write(const QString& text, const QString& program) {
    QuadroSource source;
    return ParseQuadroSource(text, &source).Ok() && test::AssembleInto(source, program).Ok() &&
           WriteQuadroFiles(source, quadro_.BinFolder(), quadro_.DatiFolder()).Ok();
  }
  QTemporaryDir dir_;
  TConfPCode conf_;
  TPCodeQuadro quadro_;
  QStringList printed_;
  bool ok_ = false;
};

// Each case must finish within a fifth of the bound that stops a looping
// program (processor seconds of the run), so that no form of an office
// comes near it: 0 appended records, 1 keyed rows, 2 print lines,
// 3 openings of distinct quadri.
void BM_HeavyWork(benchmark::State& state) {
  const struct {
    const char* program;
    int openings;
    int tally;  // R at the end: the steps that did their work
  } cases[] = {
      {"CHAINOPEN \"QC\" / FOR N, 1, 2000 / CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"R\" & N) / "
       "CHAINPUTFIELD \"IMPORTO\", N / CHAINSAVE / IF SYS(4,0) / CALC R, N(R + 1) / ENDIF / NEXT / CHAINCLOSE",
       0, 2000},
      {"EXTERNAL \"QC\" / FOR N, 1, 2000 / TABLEINSERT S, \"QC\", \"NOME\", T(\"K\" & N) / CALC SN, T(\"K\" & N) / "
       "CALC SB, N / SETRECTABLE S / TABLEPUT \"QC\" / IF N(S = N + 1) / CALC R, N(R + 1) / ENDIF / NEXT",
       0, 2000},
      {"FOR N, 1, 100000 / PRINTMODWRITE \"RIGA\", N / CALC R, N / NEXT", 0, 100000},
      {"FOR N, 1000, 1999 / CHAINOPEN T(\"Q\" & N) / IF SYS(4,0) / CALC R, N(R + 1) / ENDIF / CHAINCLOSE / NEXT",
       1000, 1000},
  };
  const auto& c = cases[state.range(0)];
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto quadri = std::make_unique<HeavyQuadri>();
    if (!quadri->Ok() || !quadri->AddOpenings(c.openings)) {
      state.SkipWithError("the bench quadri are not written");
      return;
    }
    state.ResumeTiming();
    const double run = quadri->Run(QString::fromLatin1(c.program), c.tally);
    state.PauseTiming();
    quadri.reset();
    state.ResumeTiming();
    if (run < 0) {
      state.SkipWithError("the program did not complete");
      return;
    }
    seconds += run;
  }
  seconds /= double(state.iterations());
  crv::bench::ReportRatio(state, seconds, kRunSeconds, seconds / kRunSeconds,
                          crv::bench::AtMost(0.2, "run's processor s / bound s"));
}
BENCHMARK(BM_HeavyWork)->DenseRange(0, 3)->ArgName("case")->Unit(benchmark::kMillisecond)->Iterations(2);

// A chain through twenty quadri of 15,000 records, each record read twice
// (600,000 reads) and summed, each quadro's total saved in its first
// record: the run's commit holds every record read to what it held. The
// run must stay well inside the bound that stops a looping program; and
// the commit's holding to the reads must cost little beside the reads
// themselves (the same run saving nothing, which has no commit).
constexpr int kChainQuadri = 20, kChainRecords = 15000;

QString ChainProgram(bool save) {
  return QStringLiteral("FOR SB, 1, %1 / CHAINOPEN T(\"K\" & SB) / CALC S, 0 / FOR N, 1, %2 / CHAINGET N / "
                        "CHAINGETFIELD R, \"IMPORTO\" / CALC S, N(S + R) / CHAINGET N / CHAINGETFIELD R, \"IMPORTO\" / "
                        "CALC S, N(S + R) / NEXT / %3CHAINCLOSE / NEXT / CALC R, N(S / 20)")
      .arg(kChainQuadri)
      .arg(kChainRecords)
      .arg(save ? QStringLiteral("CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", S / CHAINSAVE / ") : QString());
}

// The processor seconds of the chain's run, saving or not; negative when
// it failed.
double ChainSeconds(bool save) {
  auto quadri = std::make_unique<HeavyQuadri>();
  if (!quadri->Ok() || !quadri->AddChain(kChainQuadri, kChainRecords)) return -1;
  return quadri->Run(ChainProgram(save), kChainRecords);
}

void BM_ChainReadTwiceAgainstTheBound(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    const double run = ChainSeconds(true);
    if (run < 0) {
      state.SkipWithError("the chain did not complete");
      return;
    }
    seconds += run;
  }
  seconds /= double(state.iterations());
  crv::bench::ReportRatio(state, seconds, kRunSeconds, seconds / kRunSeconds,
                          crv::bench::AtMost(0.35, "run's processor s / bound s"));
}
BENCHMARK(BM_ChainReadTwiceAgainstTheBound)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ChainCommitAgainstItsReads(benchmark::State& state) {
  double saving = 0, reading = 0;
  for (auto _ : state) {
    const double withCommit = ChainSeconds(true), readsAlone = ChainSeconds(false);
    if (withCommit < 0 || readsAlone < 0) {
      state.SkipWithError("the chain did not complete");
      return;
    }
    saving += withCommit;
    reading += readsAlone;
  }
  crv::bench::ReportRatio(state, saving, reading, saving / reading,
                          crv::bench::AtMost(1.15, "run with its commit s / the same reads s"));
}
BENCHMARK(BM_ChainCommitAgainstItsReads)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
