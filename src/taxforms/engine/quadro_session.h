#pragma once
#include <QSet>
#include <QString>

#include <memory>

#include "common/run_progress.h"

namespace crv {

class TPCodeRun;

// Instructions one run may execute, nested runs and the field events it
// set off included; a program that has not ended by then is stopped as
// looping. Tests and pcode_run lower it for their session.
inline constexpr long long kPCodeInstructionBudget = 10'000'000;

// What the steps of a run that take far longer than an instruction weigh
// against the budget: about their time in instructions of the interpreter
// (some 0.6 microseconds each), so that the default budget stops a run
// within a few seconds whatever it repeats: openings, saves, record scans.
struct RunCost {
  // The model files read and the program loaded (some 3 ms).
  static constexpr long long kOpenQuadro = 5'000;
  // One record of a data file read, or the section-status file read.
  static constexpr long long kFileRead = 40;
  // One record written or deleted, a status written, a file erased: a
  // write under the file's lock.
  static constexpr long long kFileWrite = 200;
  // A command handed to the host window (a print line, a company read).
  static constexpr long long kHostCommand = 100;
  // A government link's opcode: a program outside the engine runs.
  static constexpr long long kOutsideWork = 2'000;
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
  // The instruction budget of a run and what the run under way (with the
  // runs it started: EvExec, other quadri, the field events it queued) has
  // spent of it: its instructions and the weight of its costly steps.
  long long instructionBudget = kPCodeInstructionBudget;
  int runDepth = 0;
  long long spent = 0;
  // A costly step of the run under way (outside a run it counts for nothing).
  void Charge(long long cost) {
    if (runDepth > 0) spent += cost;
  }
  bool OverBudget() const { return spent > instructionBudget; }
  // A spent budget or a refused nesting stops every run under way: the
  // first run to stop tells the operator, the ones waiting on it say
  // nothing more.
  bool stopTold = false;
  // Why a quadro was not opened inside another (it would have opened
  // without end, TPCodeQuadro::MayOpenInside): every run under way stops
  // with it, the first to stop telling the operator; the next run clears it.
  QString nestingRefused;
  // The progress the programs' opcodes and the links' runs report; the host
  // window shows it.
  RunProgress progress;
  // The government links; without them their opcodes do nothing.
  std::shared_ptr<QuadroLinks> links;
};

// A run's hold on the session's budget: the outermost hold starts a fresh
// budget (and forgets a nesting refusal of the run before); the holds
// inside it spend the same one.
class RunBudgetScope {
 public:
  explicit RunBudgetScope(QuadroSession& session) : session_(session) {
    if (session_.runDepth++ == 0) {
      session_.spent = 0;
      session_.stopTold = false;
      session_.nestingRefused.clear();
    }
  }
  ~RunBudgetScope() { --session_.runDepth; }
  RunBudgetScope(const RunBudgetScope&) = delete;
  RunBudgetScope& operator=(const RunBudgetScope&) = delete;

 private:
  QuadroSession& session_;
};

}  // namespace crv
