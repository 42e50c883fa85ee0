#include <gtest/gtest.h>

#include "common/currency.h"
#include "common/text_routines.h"
#include "taxforms/engine/pcode_obj.h"
#include "support/mutations.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/support/program_quadro.h"

namespace crv {
namespace {

using Interpreter = test::ProgramQuadro;

// Programs and the fields they leave ("A=20", "T=A1,5"); texts are compared
// as texts, the rest as numbers.
TEST_F(Interpreter, ProgramsComputeTheirFields) {
  const struct {
    const char* program;
    std::vector<std::pair<const char*, const char*>> fields;
  } cases[] = {
      {"CALC A, N(2 + 3 * 4)", {{"A", "20"}}},
      {"CALC A, 9 / CALC A, N(2 * 3 = 6) / CALC B, N(2 + 3 = 5)", {{"A", "0"}, {"B", "-1"}}},  // × stays in force
      {"CALC B, 9 / CALC A, N(1 = 2 OR 0) / CALC B, N(5 > 3 AND 2 > 4)", {{"A", "-1"}, {"B", "0"}}},
      {"CALC A, 9 / CALC B, 9 / CALC A, N(\"1.234,5\") / CALC T, T(\"A\" & 1.5) / CALC B, T(\"B\" > \"a\")",
       {{"A", "0"}, {"T", "A1,5"}, {"B", "0"}}},
      {"CALC B, 9 / CALC A, N(0 cmp22) / CALC B, N(-1 cmp22)", {{"A", "-1"}, {"B", "0"}}},
      {"CALC B, 9 / CALC B, N(5 cmp22)", {{"B", "0"}}},  // any other left side: false
      {"FOR I, 2.5, 3 / CALC S, N(S + I) / NEXT", {{"S", "5.5"}, {"I", "3"}}},
      {"CALC B, 9 / FOR I, 1, 0.6 / CALC B, 1 / NEXT", {{"B", "9"}}},
      {"IF 0 / IFSETVAR \"X\" / ENDIF / CALC A, 1 / ENDIF / CALC B, 1", {{"A", "0"}, {"B", "1"}}},
      {"IF 1 / CALC A, 1 / ELSE / CALC A, 2 / ENDIF / IF 0 / CALC B, 1 / ELSE / CALC B, 2 / ENDIF",
       {{"A", "1"}, {"B", "2"}}},
      {"GOSUB L / CALC A, 1 / ENDPROGRAM / L: CALC B, 2 / RETURN", {{"A", "1"}, {"B", "2"}}},
      {"GOSUB M / CALC A, 1", {{"A", "1"}}},  // M has no handler: no jump, no push
      {"CALC A, N(10 / 3) / CALC B, N(2 / 0) / CALC S, N(\"1.5\") / CALC T, T(\"A\" op1 7)",
       {{"A", "3.3333"}, {"B", "0"}, {"S", "1.5"}, {"T", "A7"}}},
      {"CALC A, N(5 > 3 AND 7)", {{"A", "-1"}}},  // the lone operand's comparison code is 0: true
      {"FOR I, 1, 3 / CALC S, N(S + I) / CALC B, N(B + 1) / NEXT", {{"S", "6"}, {"B", "3"}}},
      {"FOR I, 3, 1, -1 / CALC S, N(S * 10 + I) / NEXT", {{"S", "321"}}},
      {"FOR I, 2, 2, 0 / CALC B, N(B + 1) / NEXT", {{"B", "1"}}},
      {"FOR I, 1, 2.6 / CALC B, N(B + 1) / NEXT", {{"B", "3"}}},
      {"DO 1 / CALC B, N(B + 1) / LOOP", {{"B", "2"}}},  // at most twice
      {"DO 0 / CALC B, 1 / LOOP / CALC A, 1", {{"B", "0"}, {"A", "1"}}},
      {"FOR I, 1, 5 / IF N(I = 3) / EXITFOR / ENDIF / CALC B, I / NEXT / CALC A, 1", {{"B", "2"}, {"A", "1"}}},
      {"CALC A, 1 / GOTO L / CALC A, 2 / L: CALC B, 1", {{"A", "1"}, {"B", "1"}}},
      {"NEXT / CALC A, 1", {{"A", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    test::ProgramQuadro::Load(QString::fromUtf8(c.program));
    const Outcome run = Run();
    EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
    for (const auto& [name, expected] : c.fields) {
      if (QLatin1String(name) == QLatin1String("T"))
        EXPECT_EQ(Text(name), QString::fromUtf8(expected)) << name;
      else
        EXPECT_DOUBLE_EQ(Num(name), QString::fromUtf8(expected).toDouble()) << name;
    }
    quadro_.CloseQuadro();
  }
}

TEST_F(Interpreter, ATopLevelReturnEndsTheRunAndSaysWhetherItCancelled) {
  bool cancelled = false;
  ASSERT_TRUE(LoadAndRun("RETURN 0 / CALC A, 1", &cancelled).Ok());
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Num("A"), 0);
  quadro_.CloseQuadro();
  ASSERT_TRUE(LoadAndRun("RETURN 1 / CALC A, 1", &cancelled).Ok());
  EXPECT_FALSE(cancelled);
  quadro_.CloseQuadro();
  ASSERT_TRUE(LoadAndRun("GOSUB L / ENDPROGRAM / L: RETURN", &cancelled).Ok());
  EXPECT_FALSE(cancelled);
}

TEST_F(Interpreter, EventsOffQueueNothingAndAReturnTurnsThemOn) {
  Load("EVDISABLE / CALC A, N(A + 5) / RETURN / A: CALC B, 1 / RETURN");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("A"), 5);
  EXPECT_TRUE(quadro_.Machine().eventQueue.isEmpty());
  EXPECT_TRUE(quadro_.Machine().eventsEnabled);
  // With events on, the same write queues A's change and the dispatch runs it.
  ASSERT_FALSE(quadro_.RunEvent(kFirst + 2));  // from the CALC
  EXPECT_EQ(Num("B"), 1);
}

TEST_F(Interpreter, ARelativeOperandNamesTheFieldAfterTheEventField) {
  Load("CALC A, 3 / ENDPROGRAM / A: CALC +1, N(A * 2) / RETURN");
  ASSERT_FALSE(quadro_.RunEvent(kFirst));
  EXPECT_EQ(Num("AN"), 6);
}

TEST_F(Interpreter, NextWithoutForIsShownAndTheRunGoesOn) {
  ASSERT_TRUE(LoadAndRun("NEXT / CALC A, 1").Ok());
  EXPECT_EQ(host_.errors, QStringList{QStringLiteral("next without for ..")});
  EXPECT_EQ(Num("A"), 1);
}

// Routines that leave their For, Do and Gosub levels by Return, ExitFor,
// Goto or their own end, run 100 times over in one quadro: each round of
// routines adds the same to S. A level left open by one run would refuse a
// later For, send a later Loop or Return into another routine, or stop the
// quadro computing.
TEST_F(Interpreter, LevelsEndWithTheRoutineThatOpenedThem) {
  const struct {
    const char* program;
    const char* routines;  // the fields whose change routines run in turn each round
    double perRound;
  } cases[] = {
      {"ENDPROGRAM / A: FOR I, 1, 3 / CALC S, N(S + 1) / RETURN / NEXT", "A", 1},
      {"ENDPROGRAM / A: GOSUB L / CALC S, N(S + 1) / RETURN / L: FOR I, 1, 3 / CALC S, N(S + 1) / RETURN / NEXT", "A",
       2},
      {"ENDPROGRAM / A: FOR W, 1, 2 / FOR I, 1, 3 / EXITFOR / NEXT / CALC S, N(S + 1) / RETURN / NEXT", "A", 1},
      {"ENDPROGRAM / A: FOR W, 1, 2 / GOSUB L / NEXT / RETURN / "
       "L: FOR I, 1, 3 / IF N(I = 2) / EXITFOR / ENDIF / CALC S, N(S + 1) / NEXT / RETURN",
       "A", 2},
      // A subroutine ended by EndProgram: the next routine's Return is its own.
      {"ENDPROGRAM / A: GOSUB L / CALC S, 999 / RETURN / L: CALC S, N(S + 1) / ENDPROGRAM / "
       "X: CALC S, N(S + 10) / RETURN / CALC S, 999",
       "A X", 11},
      // A Do left by Return: the next routine's Loop has no Do to go back to.
      {"ENDPROGRAM / A: DO 1 / CALC S, N(S + 1) / RETURN / LOOP / X: CALC S, N(S + 10) / LOOP / RETURN", "A X", 11},
      // A subroutine's own Do, inside its caller's: the caller's comes back.
      {"ENDPROGRAM / A: DO 1 / GOSUB L / CALC S, N(S + 1) / LOOP / RETURN / L: DO 1 / CALC S, N(S + 10) / RETURN / "
       "LOOP",
       "A", 22},
      // A For met again through a Goto restarts its loop: seven entries, one level.
      {"ENDPROGRAM / A: CALC B, 0 / M: FOR I, 1, 3 / CALC B, N(B + 1) / IF N(B < 7) / GOTO M / ENDIF / NEXT / "
       "CALC S, N(S + B) / RETURN",
       "A", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Load(QString::fromUtf8(c.program));
    const QStringList routines = QString::fromLatin1(c.routines).split(' ');
    for (int round = 1; round <= 100; ++round) {
      for (const QString& field : routines)
        ASSERT_FALSE(quadro_.RunEvent(quadro_.FieldRecord(quadro_.FindField(field)).ChangePc()))
            << "round " << round << ": " << host_.errors.join(", ").toStdString();
      ASSERT_EQ(Num("S"), c.perRound * round) << "round " << round;
    }
    EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join(", ").toStdString();
    quadro_.CloseQuadro();
  }
}

TEST_F(Interpreter, AnEndlessLoopEndsOnTheBudget) {
  quadro_.Session().limits.seconds = 0.05;
  const Outcome run = LoadAndRun("FOR I, 1, 3, 0 / NEXT");
  ASSERT_FALSE(run.Ok());
  EXPECT_EQ(run.kind(), FailureKind::Stopped);
  EXPECT_TRUE(run.Message().startsWith("Programma del quadro QP interrotto alla posizione "));
  EXPECT_TRUE(run.Message().endsWith(": troppe istruzioni eseguite"));
}

// A Gosub with the stack full drops its push, says so once and jumps all
// the same: 1030 nested calls come back through the 1024 returns kept, and
// the run ends where the first call returns. A program calling itself
// without end goes on until its bound stops it, and writes nothing.
TEST_F(Interpreter, AGosubPastTheStackDropsThePushAndGoesOn) {
  Load("GOSUB L / CALC B, 1 / ENDPROGRAM / L: CALC A, N(A + 1) / IF N(A < 1030) / GOSUB L / ENDIF / RETURN");
  EXPECT_FALSE(quadro_.RunEvent(kFirst));
  EXPECT_EQ(host_.errors, QStringList{QStringLiteral("Stack overflow ...")});
  EXPECT_EQ(Num("A"), 1030);
  EXPECT_EQ(Num("B"), 1);

  host_.errors.clear();
  quadro_.CloseQuadro();
  Load("CALC S, 7 / EXECCMD \"SAVEQUADRO\" / L: GOSUB L");
  const QByteArray before = test::FileBytes(Dati() + "/QP.DAT");
  quadro_.Session().limits.seconds = 0.05;
  EXPECT_TRUE(quadro_.RunEvent(kFirst));  // stopped
  ASSERT_EQ(host_.errors.size(), 2) << host_.errors.join('|').toStdString();
  EXPECT_EQ(host_.errors.first(), QStringLiteral("Stack overflow ..."));
  EXPECT_TRUE(host_.errors.last().endsWith(": troppe istruzioni eseguite")) << host_.errors.last().toStdString();
  EXPECT_EQ(test::FileBytes(Dati() + "/QP.DAT"), before);
}

TEST_F(Interpreter, ABadProgramIsRefusedWhereItFails) {
  const struct {
    const char* program;
    int at;  // the failing instruction's offset from the first one
    const char* reason;
  } cases[] = {
      {"CALC A, 1 / #200", 16, "codice operativo 200 sconosciuto"},
      {"CALC A, 1 / CALC RAW(01ff), 1", 16, "istruzione oltre la fine del programma"},
      {"CALC A, 1 / CALC A, RAW(0a0505)", 16, "istruzione oltre la fine del programma"},
      {"CALC A, N(RAW(06ff) 1)", 0, "espressione oltre la sua area"},
      {"FOR 1, 1, 2 / NEXT", 0, "la variabile del For non è un campo"},
      {"EXITFOR", 0, "ExitFor senza un ciclo For"},
      {"FOR I,1,1 / FOR I,1,1 / FOR I,1,1 / FOR I,1,1 / FOR I,1,1 / FOR I,1,1", 5 * 19,
       "più di 5 cicli For annidati"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const Outcome run = LoadAndRun(QString::fromUtf8(c.program));
    ASSERT_FALSE(run.Ok());
    EXPECT_EQ(run.Message(), QStringLiteral("Programma del quadro QP non valido alla posizione ") +
                                 QString::number(kFirst + c.at) + ": " + QString::fromUtf8(c.reason));
    quadro_.CloseQuadro();
  }
  EXPECT_FALSE(LoadAndRun("CALC A, 1 / #200").Ok());
  EXPECT_EQ(Num("A"), 1);  // what ran before stays
}

TEST_F(Interpreter, AJumpIntoTheBannerIsRefused) {
  QuadroSource source = test::ParsedSource(test::ProgramQuadroText());
  ASSERT_TRUE(test::AssembleInto(source, "GOTO L").Ok());
  source.fields[8].SetChangePc(20);  // L's handler inside the banner
  ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  Open("QP");
  EXPECT_EQ(Run().Message(),
            "Programma del quadro QP non valido alla posizione 34: salto alla posizione 20 dentro l'intestazione");
}

TEST_F(Interpreter, AFullQueueShowsItsOverflowOnceAndDispatchesNothing) {
  Load("FOR I, 1, 2049 / EVCHANGE A / NEXT / ENDPROGRAM / A: CALC B, N(B + 1) / RETURN");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(quadro_.Machine().eventQueue.size(), TPCodeMachine::kEventQueueSize);
  EXPECT_EQ(host_.errors, QStringList{QStringLiteral("Code event overflow ...")});
  EXPECT_FALSE(quadro_.DispatchFieldEvents());
  EXPECT_EQ(Num("B"), 0);
}

TEST_F(Interpreter, EvExecDispatchesNowAndPutsBackTheRunningEvent) {
  Load("EVCHANGE B / EVEXEC / CALC A, N(A + 1) / ENDPROGRAM / B: CALC S, 7 / RETURN");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("S"), 7);
  EXPECT_EQ(Num("A"), 1);
  EXPECT_EQ(quadro_.Machine().evExecDepth, 0);
}

TEST_F(Interpreter, ObjectPropertiesGoThroughTheHostObject) {
  TPCodeObj host;
  QStringList asked;
  host.onGetValNum = [&](TPCodeQuadro&, const QString& object, const QString& property, Currency& value, bool&) {
    asked << object + '.' + property;
    value = Currency::FromDouble(12.5);
  };
  host.onSetValStr = [&](TPCodeQuadro&, const QString& object, const QString& property, QString& value, bool& error) {
    asked << object + '.' + property + '=' + value;
    error = false;
  };
  Load("CALC A, OBJN(\"ditta->aliquota\") / CALC OBJ(\"ditta->nome\"), \"ROSSI\" / CALC B, SYS(4,0)");
  quadro_.SetPCodeObj(&host);
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("A"), 12.5);
  EXPECT_EQ(Num("B"), -1);  // the result flag after a write the host took
  EXPECT_EQ(asked, (QStringList{"DITTA.ALIQUOTA", "DITTA.NOME=ROSSI"}));
  quadro_.SetPCodeObj(nullptr);
}

TEST_F(Interpreter, EveryOpcodeHasADispatchEntry) {
  for (int op = 0; op < kTypePcodeCount; ++op)
    EXPECT_NE(PCodeEntryOf(op), PCodeEntry::Missing) << TypePcodeName(op).toStdString();
  EXPECT_EQ(PCodeHandlerOf(kTypePcodeCount), nullptr);
}

// Damaged copies of programs end in a refusal naming a position or in a
// normal end: never a crash, a hang or a read outside the program.
TEST_F(Interpreter, DamagedProgramsEndCleanly) {
  quadro_.Session().limits.seconds = 0.02;
  Load("CALC A, N(2 + 3 * 4) / FOR I, 1, 3 / CALC S, N(S + I) / NEXT / IF N(A > 3) / CALC T, T(\"A\" & 1.5) / "
       "ELSE / GOSUB L / ENDIF / DO 1 / CALC B, N(B + 1) / LOOP / ENDPROGRAM / L: CALC B, 2 / RETURN");
  const QString prg = Bin() + "/QP.PRG";
  const QByteArray intact = test::FileBytes(prg);
  test::Mutator mutator(4711);
  for (int i = 0; i < 300; ++i) {
    QByteArray damaged = mutator.Next(intact);
    damaged.replace(0, kProgramBannerLength, QByteArray(kProgramBanner));  // past the banner check
    if (damaged.size() < kProgramBannerLength) continue;
    quadro_.CloseQuadro();
    test::PutFileBytes(prg, damaged);
    Open("QP");
    const Outcome run = Run();
    if (!run.Ok())
      EXPECT_TRUE(run.Message().startsWith("Programma del quadro QP ") || run.Message() == "Stack overflow ..." ||
                  run.Message().endsWith("non è una data valida"))
          << run.Message().toStdString();
  }
}

}  // namespace
}  // namespace crv
