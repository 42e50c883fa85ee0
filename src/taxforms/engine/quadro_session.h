#pragma once
#include <QString>

#include <memory>

#include "common/run_progress.h"

namespace crv {

class TPCodeRun;

// Instructions one run may execute, nested runs included; a program that
// has not ended by then is stopped as looping. Tests and pcode_run lower it
// for their session.
inline constexpr long long kPCodeInstructionBudget = 10'000'000;

// What the operator is told when a declaration that may not be changed is
// opened for input or saved.
inline const QString kReadOnlyDeclaration = QStringLiteral("Modifiche alla dichiarazione disattivate");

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
  // loaded, no record written or deleted (a save is refused and says so),
  // no question on leaving. Set by the viewer, and by the programs'
  // "READONLY.ENABLE" until their quadro closes.
  bool readOnly = false;
  // The print settings the programs read (system values 43 and 44): output
  // 0 "ANTEPRIMA", 1 "AGHI", 2 "LASER", 3 "PDF"; mode 0 "PROVA",
  // 1 "DEFINITIVA", 2 "RISTAMPA".
  int printOutput = 0;
  int printMode = 0;
  // The instruction budget of a run and what the run under way (with the
  // runs it started: EvExec, other quadri) has spent of it.
  long long instructionBudget = kPCodeInstructionBudget;
  int runDepth = 0;
  long long executed = 0;
  // The progress the programs' opcodes and the links' runs report; the host
  // window shows it.
  RunProgress progress;
  // The government links; without them their opcodes do nothing.
  std::shared_ptr<QuadroLinks> links;
};

}  // namespace crv
