#pragma once
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "taxforms/engine/run_clock.h"
#include "taxforms/engine/staged_files.h"

namespace crv {

class TPCodeQuadro;
class TPCodeRun;

// The machine's work one run may spend, nested runs and the field events
// it set off included, in processor seconds of its thread (RunClock): a
// program that has not ended by then is stopped as looping. As much as the
// old instruction count allowed a loop of calculations, so that no program
// that finished before stops now. Tests and pcode_run lower it for their
// session.
inline constexpr double kRunSeconds = 6.0;

// What a run may hold in memory, each told by name when passed: the names
// it added to the process-wide list of values (those earlier runs left
// there are not its own), the entries of the index list, the bytes of the
// records of the declaration's files the run has changed (and added past
// their end).
struct RunLimits {
  double seconds = kRunSeconds;
  qsizetype globalValues = 50'000;
  qsizetype indexEntries = 100'000;
  qint64 stagedBytes = 256ll << 20;
};

// The run under way of a session: its depth, its clock, why it stops and
// what it wrote. A quadro shown by a run (CHAINSHOW) puts it aside while
// the operator works there (SuspendedRuns).
struct RunUnderWay {
  int depth = 0;
  RunClock clock;
  // Instructions since the clock was last read.
  int sinceLook = 0;
  // Why every run under way stops (its bound, a limit, a refused nesting,
  // a file it cannot read), with its kind (Stopped for a bound or a limit):
  // the first run to stop tells the operator, the ones waiting on it say
  // nothing more; the next run clears it.
  Outcome stopped = Outcome::Success();
  bool stopTold = false;
  // The runs of a quadro a run shows, while it opens (its CREATE and LOAD)
  // and before the operator has it: their writes are the showing run's,
  // handed down to it (StagedFiles::HandDown) and kept only when it
  // completes.
  bool handDown = false;
  // The declaration's files as the run sees them: each read through one
  // open handle for the run, what it writes held until it completes.
  StagedFiles files;
  // Which run this is (QuadroSession::runsStarted when it started): a
  // record a slot read in it is the one its change is held to.
  quint64 serial = 0;
  // The names the run added to the process-wide list of values.
  qsizetype globalNamesAdded = 0;
};

// What the operator is told when a declaration that may not be changed is
// opened for input or saved.
inline const QString kReadOnlyDeclaration = QStringLiteral("Modifiche alla dichiarazione disattivate");

// Who keeps a showing's declaration from being changed: the host that shows
// it for viewing, and every quadro whose program asked for it
// ("READONLY.ENABLE") and has not given it back by disabling it or closing.
// It is on while any of them holds it, so the quadri may let go in any
// order: a quadro that asked is never written while it is open, and the
// rest of the showing saves again once the last of them let go.
class ReadOnlyHolds {
 public:
  bool On() const { return byHost_ || !quadri_.isEmpty(); }
  void SetByHost(bool on) { byHost_ = on; }
  // A quadro holds once, however often its routines ask.
  void Take(const void* quadro) { quadri_.insert(quadro); }
  void GiveBack(const void* quadro) { quadri_.remove(quadro); }

 private:
  bool byHost_ = false;
  QSet<const void*> quadri_;
};

// The government links as the interpreter reaches them: the links library
// runs their opcodes (sector studies, parameters, the study batch, the
// import from a telematic return) and keeps what lasts between them.
class QuadroLinks {
 public:
  virtual ~QuadroLinks() = default;
  // Runs the decoded instruction, whose opcode is one of the links'.
  virtual void RunOpcode(TPCodeRun& run) = 0;
};

// What the quadri of one showing share while it lasts: a quadro made alone
// has a session of its own, and the quadri it opens (secondary, chained,
// bound to its data sections) share it. Nothing of it is process-wide: two
// viewers, or a test after another, never see each other's switches.
struct QuadroSession {
  // The viewer shows a declaration of the tax-return package: viewer
  // colours, read-only editors (except the field "BLOCCA.EDIT").
  bool viewMode = false;
  // A declaration may not be changed: no opening for input, no program code
  // loaded, no record written or deleted (an explicit save is refused and
  // says so, a save before a move is skipped), no question on leaving.
  ReadOnlyHolds readOnly;
  // The print settings the programs read (system values 43 and 44): output
  // 0 "ANTEPRIMA", 1 "AGHI", 2 "LASER", 3 "PDF"; mode 0 "PROVA",
  // 1 "DEFINITIVA", 2 "RISTAMPA".
  int printOutput = 0;
  int printMode = 0;
  // The bound and the limits of a run, and the run under way.
  RunLimits limits;
  RunUnderWay run;
  // The outermost runs started so far.
  quint64 runsStarted = 0;
  // The clocks of the runs put aside while the quadri they showed are up
  // (SuspendedRuns), innermost last: the machine's work of a showing counts
  // for them, the operator's time in it does not.
  std::vector<RunClock*> waitingClocks;
  // Told where each commit of the declaration's files stands (the crash
  // tests stop a station there); nothing by default.
  CommitPoint commitPoint;
  // Stops every run under way with the reason (the first reason stays).
  // The progress window the programs opened goes with them: their closing
  // will not come.
  void StopRuns(const Outcome& reason) {
    if (run.depth == 0 || !run.stopped.Ok() || reason.Ok()) return;
    run.stopped = reason;
    if (progressShown) {
      progressShown = false;
      progress.Close();
    }
  }
  bool Stopped() const { return !run.stopped.Ok(); }
  // True when the run has spent its bound; looked at every few instructions.
  bool OverBound() {
    if (++run.sinceLook < 16) return false;
    run.sinceLook = 0;
    return run.clock.Seconds() > limits.seconds;
  }
  // The progress the programs' opcodes and the links' runs report; the host
  // window shows it. The programs may stop on it (Esc, in the windows).
  RunProgress progress;
  // A program opened the progress window and has not closed it.
  bool progressShown = false;
  // The government links; without them their opcodes do nothing.
  std::shared_ptr<QuadroLinks> links;
  // The quadri of the session (each registers itself while it belongs to
  // it): a record one of them writes is what the others' slots holding it
  // see, and what a run read is what they hold once it is kept.
  std::vector<TPCodeQuadro*> quadri;
};

// Holds the operator's time out of the run's clock while a box, a list or
// a shown quadro waits for him, and out of the clocks of the runs waiting
// on the quadri shown.
class OperatorTime {
 public:
  explicit OperatorTime(QuadroSession& session) : clocks_(session.waitingClocks) {
    clocks_.push_back(&session.run.clock);
    for (RunClock* clock : clocks_) clock->Pause();
  }
  ~OperatorTime() {
    for (RunClock* clock : clocks_) clock->Resume();
  }
  OperatorTime(const OperatorTime&) = delete;
  OperatorTime& operator=(const OperatorTime&) = delete;

 private:
  std::vector<RunClock*> clocks_;
};

}  // namespace crv
