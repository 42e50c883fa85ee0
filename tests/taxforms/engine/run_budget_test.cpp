#include <gtest/gtest.h>

#include "taxforms/engine/quadro_session.h"
#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

// The budget of runs whose steps cost far more than an instruction: each
// opening of a quadro, each record read or written weighs on it.
class RunBudget : public test::ReachQuadri {
 protected:
  // Runs the CHANGE routine of the field: it refuses, the operator told
  // once that the program was stopped on its budget.
  void ExpectStoppedOnTheBudget(const QString& field) {
    recording_.errors.clear();
    EXPECT_TRUE(quadro_.RunEvent(ChangeRoutine(field)));
    ASSERT_EQ(recording_.errors.size(), 1) << recording_.errors.join('|').toStdString();
    const QString& told = recording_.errors.first();
    EXPECT_TRUE(told.startsWith("Programma del quadro QM interrotto alla posizione ") &&
                told.endsWith(": troppe istruzioni eseguite"))
        << told.toStdString();
  }
  int ChangeRoutine(const QString& field) { return quadro_.FieldRecord(quadro_.FindField(field)).ChangePc(); }
};

// A routine that opens and closes a quadro without end stops on the
// default budget with the budget's message, as a loop of calculations does,
// after as many openings as the budget pays for; the next run is a normal
// one.
TEST_F(RunBudget, ALoopOfOpeningsStopsOnTheDefaultBudget) {
  ASSERT_EQ(quadro_.Session().instructionBudget, kPCodeInstructionBudget);
  WriteSecondWithLoad("QB", {});
  LoadMain("ENDPROGRAM / A2: CALC N, N(N + 1) / CHAINOPEN \"QB\" / CHAINCLOSE / GOTO A2 / "
           "NOME: CALC R, 7 / RETURN");
  ExpectStoppedOnTheBudget("A2");
  EXPECT_GT(Num("N"), 100);
  EXPECT_LE(Num("N"), kPCodeInstructionBudget / RunCost::kOpenQuadro + 1);

  recording_.errors.clear();
  EXPECT_FALSE(quadro_.RunEvent(ChangeRoutine("NOME")));
  EXPECT_EQ(Num("R"), 7);
  EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
}

// A routine that queues its own field's CHANGE again, each time opening and
// saving another quadro, spends one budget with the events it set off: it
// stops with the message instead of running as many times as the queue
// holds events.
TEST_F(RunBudget, ARoutineQueuingItselfSpendsOneBudget) {
  WriteSecondWithLoad("QB", {});
  LoadMain("ENDPROGRAM / TOTA: CALC S, N(S + 1) / CHAINOPEN \"QB\" / CHAINGET 1 / "
           "CHAINPUTFIELD \"IMPORTO\", S / CHAINSAVE / CHAINCLOSE / EVCHANGE TOTA / RETURN");
  constexpr long long kBudget = 100'000;
  quadro_.Session().instructionBudget = kBudget;
  ExpectStoppedOnTheBudget("TOTA");
  EXPECT_GE(Num("S"), 2);
  EXPECT_LE(Num("S"), kBudget / RunCost::kOpenQuadro + 1);
  // What was saved before the stop is there.
  auto saved = TableOf("QB");
  ASSERT_TRUE(saved->ReadRecord(1));
  EXPECT_GE(saved->GetNum("IMPORTO"), Num("S") - 1);
}

// Each costly step of a loop weighs on the budget by its cost: the loop
// stops, with the message, after no more rounds than the budget pays for
// at that weight (counted as single instructions it would run thousands).
TEST_F(RunBudget, EveryCostlyStepWeighsItsCost) {
  const struct {
    const char* what;
    const char* step;
    long long weight;
  } cases[] = {
      {"an opening", "CHAINCLOSE / CHAINOPEN \"QB\"", RunCost::kOpenQuadro},
      {"a record read", "CHAINGET 2", RunCost::kFileRead},
      {"a record saved", "CHAINSAVE", RunCost::kFileWrite},
  };
  constexpr long long kBudget = 200'000;
  WriteSecondWithLoad("QB", {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadMain(QStringLiteral("ENDPROGRAM / TOTA: CALC N, 0 / CHAINOPEN \"QB\" / A2: CALC N, N(N + 1) / ") + c.step +
             " / GOTO A2");
    quadro_.Session().instructionBudget = kBudget;
    ExpectStoppedOnTheBudget("TOTA");
    EXPECT_GE(Num("N"), 2);
    EXPECT_LE(Num("N"), kBudget / c.weight + 1);
    quadro_.CloseQuadro();
  }
}

}  // namespace
}  // namespace crv
