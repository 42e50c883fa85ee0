/*
 * Checks the commands through which a p-code program reaches beyond its own fields: blocks sent to
 * the host, the progress window, the host's object, the words of EXECCMD, the read-only switch,
 * the index list and the global values. The fixture stands in for the host: it records what
 * arrives in commands_, objectCalls_ and recording_, and replies from answers_. A test loads a
 * program, runs it and compares these records with the fields and files left behind. The last test
 * needs no quadro and goes through the opcode table.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

using HostCommands = test::ReachQuadri;

// A block is the command's number, a colon and the operands joined by "|": PRINTDOCADD "A", 7
// becomes 142:A|7. The colon stays when there are no operands, as in 134:. The word EXTERNAL is
// sent in capitals even when the program writes it small.
TEST_F(HostCommands, EachBlockLayoutAndWhatComesBack) {
  // Built with the engine's own number formatting, so that the expected blocks do not fix how a
  // decimal is written.
  const QString half = GeneralNumberText(2.5);
  const struct {
    const char* program;
    QString sent;
    const char* field;
    const char* expected;
  } cases[] = {
      {"PRINTINIT \"MOD\", 2.5", "127:MOD|" + half, "", ""},
      {"PRINTINIT \"MOD\"", "127:MOD", "", ""},
      {"PRINTMODINIT \"MOD\", 3, 4", "129:MOD", "", ""},  // a number only with exactly two
      {"PRINTMODWRITE \"RIGA\", 3", "130:RIGA|3", "", ""},
      {"GENTELINIT \"F\", 1", "133:F|1", "", ""},
      {"GENTELWRITE \"R\"", "135:R", "", ""},
      {"PRINTCLOSE \"A\", 2.5, \"B\"", "128:A|" + half + "|B", "", ""},
      {"PRINTMODINCLUDE \"A\"", "131:A", "", ""},
      {"PRINTMODCLOSE \"A\", \"B\"", "132:A|B", "", ""},
      {"GENTELCLOSE", "134:", "", ""},
      {"GENTELINCLUDE \"X\"", "136:X", "", ""},
      {"PRINTDOCCLOSE \"D\"", "143:D", "", ""},
      {"PRINTDOCINIT \"A\", \"B\", 3", "141:A|B|3", "", ""},
      {"PRINTDOCADD \"A\", 7", "142:A|7", "", ""},
      {"CALC N, 5 / DITTETOT N", "122:", "N", "12"},
      {"SCANDITTETOT N", "125:", "N", "12"},
      {"DITTEGET 4, T", "123:4", "T", "ROSSI"},
      {"SCANDITTEGET 2.5, T", "126:" + half, "T", "ROSSI"},
      {"CHANGEDITTA \"external\", \"0002\"", "124:EXTERNAL|0002", "", ""},
      {"CHANGERECORD \"EXTERNAL\", 7", "137:EXTERNAL|7", "", ""},
      {"EXECCMD \"IMPSTUDIO\", \"A\"", "193:IMPSTUDIO|A", "", ""},
      {"EXECCMD \"GENSOCI\"", "194:GENSOCI", "", ""},
      {"EXECCMD \"GENCDC\", 1", "195:GENCDC|1", "", ""},
  };
  // The answer under 0 fills N in the two commands that ask for a total, and the one under 1 fills
  // T in the two that ask for a name; the keys agree with the receiving operand's place, counted
  // from 0.
  answers_ = {{0, "12"}, {1, "ROSSI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // Cleared before the load, so the comparison below also fails if loading sends a command of
    // its own.
    commands_.clear();
    LoadMain(QString::fromLatin1(c.program));
    ASSERT_TRUE(Run().Ok());
    EXPECT_EQ(commands_, QStringList{c.sent});
    // Cases with an empty field name expect nothing back, and only the block they sent is checked.
    if (QLatin1String(c.field) == QLatin1String("N")) {
      EXPECT_EQ(Num("N"), QString(c.expected).toDouble());
    } else if (QLatin1String(c.field) == QLatin1String("T")) {
      EXPECT_EQ(Text("T"), QLatin1String(c.expected));
    }
    quadro_.CloseQuadro();
  }
}

// Without a listener a command that wants an answer leaves its field as it was, 5 and "A" here,
// and the run still ends Ok. CHANGEDITTA with EXTERNAL leaves the change to the host, so the
// company stays 0001.
TEST_F(HostCommands, NothingHappensWithoutAHostThatListens) {
  quadro_.onExternalCommand = nullptr;
  LoadMain("CALC N, 5 / DITTETOT N / CALC T, \"A\" / SCANDITTEGET 1, T / CHANGEDITTA \"EXTERNAL\", \"0002\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 5);
  EXPECT_EQ(Text("T"), "A");
  EXPECT_EQ(conf_.CodDitta(), "0001");
}

TEST_F(HostCommands, ChangesOfCompanyAndRecordWithoutTheHost) {
  // Without the word EXTERNAL the engine changes the company itself. Both the configuration and
  // the open quadro must follow, or paths and data would belong to different companies.
  LoadMain("CHANGEDITTA \"0002\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(conf_.CodDitta(), "0002");
  EXPECT_EQ(quadro_.CompanyCode(), "0002");
  EXPECT_TRUE(commands_.isEmpty());
}

TEST_F(HostCommands, TheProgressWindowFollowsTheProgram) {
  // PROGRESSINC without a count advances by 1, and the 4.6 of the inner window is rounded to 5. An
  // opening without operands has an empty title and a total of 0, which is why "apre  0" contains
  // two blanks.
  LoadMain("PROGRESSOPEN \"Calcolo\", 10 / PROGRESSINC \"riga\" / PROGRESSINC \"riga\", 3 / "
           "SUBPROGRESSOPEN \"sotto\", 4.6 / SUBPROGRESSINC / SUBPROGRESSCLOSE / PROGRESSOPEN / PROGRESSCLOSE");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(recording_.calls, (QStringList{"apre Calcolo 10", "passo riga 1", "passo riga 3", "sotto sotto 5",
                                           "passo sotto", "chiude", "apre  0", "chiude"}));
}

// The operator stops a program on its progress window (Esc): the run ends
// at the step, of the kind Stopped, and what it wrote before is not kept;
// the window, whose closing the program will not reach, closes.
TEST_F(HostCommands, AProgramStoppedOnItsProgressWindowWritesNothing) {
  const QByteArray before = test::FileBytes(Dati() + "/QB.DAT");
  LoadMain("CALC SB, 9 / TABLEPUT \"QB\", 1 / PROGRESSOPEN \"Calcolo\", 10 / PROGRESSINC \"riga\" / CALC R, 1");
  // The hook says stop at the first question, so the run ends at PROGRESSINC and CALC R, 1 is not
  // reached. TABLEPUT comes earlier in the program, which makes the unchanged file a proof that a
  // completed write is withdrawn too.
  quadro_.Session().progress.stop = [] { return true; };
  const Outcome run = Run();
  EXPECT_EQ(run.kind(), FailureKind::Stopped);
  EXPECT_EQ(run.Message(), "Programma del quadro QM interrotto: " + kRunStopped);
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(test::FileBytes(Dati() + "/QB.DAT"), before);
  EXPECT_EQ(recording_.calls, (QStringList{"apre Calcolo 10", "passo riga 1", "chiude"}));
}

TEST_F(HostCommands, ObjectCommandsGoToTheHostObject) {
  LoadMain("OBJCMD \"ditta.Salva\", \"X\", 2 / CALC N, SYS(4,0) / OBJCMD \"stampa\" / CALC R, SYS(4,0)");
  ASSERT_TRUE(Run().Ok());
  // The name is put in capitals and split at the dot, so "stampa" arrives with an empty second
  // part. Operands follow the colon, separated by character 255.
  EXPECT_EQ(objectCalls_, (QStringList{QString("DITTA.SALVA:X") + QChar(255) + "2", "STAMPA.:"}));
  EXPECT_EQ(Num("N"), -1);
  // The same loaded program runs again with a failing object: SYS(4,0) turns from -1 to 0, so a
  // program can tell whether its call succeeded.
  objectFails_ = true;
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 0);
  // With no object set the commands are passed over: the run is still Ok, no call is recorded and
  // SYS(4,0) reads 0.
  quadro_.SetPCodeObj(nullptr);
  objectCalls_.clear();
  ASSERT_TRUE(Run().Ok());
  EXPECT_TRUE(objectCalls_.isEmpty());
  EXPECT_EQ(Num("R"), 0);
}

using CommandWords = test::ReachQuadri;

// BLOCK.COPY writes the fields from AB to A1 starting at TOTA, so the 2 of A1 lands in A2. CALCETA
// takes the birth date from the tax code: 85T10 is 10 December 1985, which makes 26 on 11 December
// 2011, one day after the birthday. In CALC.CODLINE the value 2010 enters the line as 10. GENPRES
// fills only days within its dates, so a period that ends on the 3rd leaves day 04 at 0. An
// unknown word such as PIPPO changes nothing.
TEST_F(CommandWords, EachWordOfExecCmd) {
  const struct {
    const char* program;
    const char* field;
    const char* expected;
  } cases[] = {
      {"EXECCMD \"GETIND\", \"VIA ROMA, 12\", T, NOME, U", "T", "VIA"},
      {"EXECCMD \"GETIND\", \"VIA ROMA, 12\", T, NOME, U", "NOME", "ROMA"},
      {"EXECCMD \"GETIND\", \"VIA ROMA, 12\", T, NOME, U", "U", "12"},
      {"EVDISABLE / CALC AB, 1 / CALC A1, 2 / EXECCMD \"BLOCK.COPY\", \"TOTA\", \"AB\", \"A1\"", "A2", "2"},
      {"CALC AB, 1 / EXECCMD \"BLOCK.COPY\", \"TOTA\", \"AB\", \"A1\"", "TOTA", "1"},  // attribute 1
      {"CALC T, \"X\" / EXECCMD \"OKEURO.2001\", T", "T", ""},
      {"EXECCMD \"CALCETA\", \"RSSMRA85T10A562S\", \"11122011\", N", "N", "26"},
      {"EXECCMD \"CALC.CODLINE\", T, \"1234\", \"12345678\", \"11\", \"01\", \"1\", 1234.56", "T",
       "12345678111011258"},
      {"EXECCMD \"CALC.CODLINE\", T, \"9876\", \"87654321\", \"2010\", \"22\"", "T", "87654321101226931"},
      // Weekday hours 8, Saturday hours 4: Tuesday 4 January 2011 works 8,
      // or nothing when it is the special date; Saturday 1 January works 4.
      {"EXECCMD \"GENPRES\", \"01\", \"01012011\", \"31012011\", 8, 4, \"X\", \"\"", "P.LAV.01", "4"},
      {"EXECCMD \"GENPRES\", \"01\", \"01012011\", \"31012011\", 8, 4, \"X\", \"\"", "P.LAV.04", "8"},
      {"EXECCMD \"GENPRES\", \"01\", \"01012011\", \"31012011\", 8, 4, \"X\", \"04012011\"", "P.COD.04",
       "SP"},
      {"EXECCMD \"GENPRES\", \"01\", \"01012011\", \"03012011\", 8, 4, \"X\", \"\"", "P.LAV.04", "0"},
      {"CALC T, \"A\" / EXECCMD \"PIPPO\", T", "T", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    LoadMain(QString::fromLatin1(c.program));
    ASSERT_TRUE(Run().Ok());
    const int field = quadro_.FindField(c.field);
    const FieldValue v = quadro_.GetFieldValue(field);
    // Numbers are turned into text so that one expected column serves both kinds of field.
    EXPECT_EQ(v.numeric() ? GeneralNumberText(v.number) : v.text, QString::fromLatin1(c.expected));
    quadro_.CloseQuadro();
  }
  // Checked before the faulty BLOCK.COPY below, so that its message is the only one in the list
  // afterwards.
  EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('\n').toStdString();
  LoadMain("EXECCMD \"BLOCK.COPY\", \"TOTA\", \"AB\", \"NONE\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(recording_.errors, QStringList{"COPY.BLOCK parametri non validi"});
}

TEST_F(CommandWords, InputNotesAndTheRecordWithoutRoutines) {
  const QString notes = Dati() + "/QM" + quadro_.DataFileExt(14);
  test::PutFileBytes(notes, "note");
  // SAVEQUADRO writes the record in the middle of the program, so N must be set before it for the
  // 5 to reach the file.
  LoadMain("EXECCMD \"INPUT.DISABLE\" / CALC N, 5 / EXECCMD \"DELNOT\" / EXECCMD \"SAVEQUADRO\" / @OK: CALC R, 1");
  ASSERT_TRUE(Run().Ok());
  // The disabled input outlasts the run that asked for it; the second program shows that
  // INPUT.ENABLE takes it back.
  EXPECT_TRUE(quadro_.Machine().inputDisabled);
  EXPECT_FALSE(QFile::exists(notes));
  auto table = TableOf("QM");
  ASSERT_TRUE(table->ReadRecord(1));
  EXPECT_EQ(table->GetNum("N"), 5);
  EXPECT_EQ(table->GetNum("R"), 0);  // the OK routine did not run
  quadro_.CloseQuadro();
  LoadMain("EXECCMD \"INPUT.DISABLE\" / EXECCMD \"INPUT.ENABLE\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_FALSE(quadro_.Machine().inputDisabled);
}

// The read-only switch a program turns on goes back when its quadro
// closes, so that later quadri load their programs and write; a program
// never lifts the host's (the viewer's) switch.
TEST_F(CommandWords, ReadOnlyDoesNotOutliveTheQuadroThatSetIt) {
  const struct {
    bool byHost;
    const char* program;
    bool during;
    bool after;
  } cases[] = {
      {false, "EXECCMD \"READONLY.ENABLE\"", true, false},
      {false, "EXECCMD \"READONLY.ENABLE\" / EXECCMD \"READONLY.DISABLE\"", false, false},
      {false, "EXECCMD \"READONLY.DISABLE\"", false, false},
      {true, "EXECCMD \"READONLY.ENABLE\"", true, true},
      {true, "EXECCMD \"READONLY.ENABLE\" / EXECCMD \"READONLY.DISABLE\"", true, true},
      {true, "EXECCMD \"READONLY.DISABLE\"", true, true},
  };
  ReadOnlyHolds& readOnly = quadro_.Session().readOnly;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // The host's switch is off while the program is loaded and takes the case's value only before
    // the run, because a read-only session would get in the way of preparing the quadro.
    readOnly.SetByHost(false);
    LoadMain(QString::fromLatin1(c.program));
    readOnly.SetByHost(c.byHost);
    ASSERT_TRUE(Run().Ok());
    EXPECT_EQ(readOnly.On(), c.during);
    quadro_.CloseQuadro();
    // After the close the state equals byHost in every row: what the program switched is gone and
    // what the host switched remains.
    EXPECT_EQ(readOnly.On(), c.after);
  }
}

// A LOAD routine that turns the read-only switch on runs at the opening and
// again at a new record: the close still gives back what the quadro found,
// so the next quadro saves. While the switch is on a save says it is
// refused and writes nothing.
TEST_F(CommandWords, ReadOnlyEnabledTwiceStillEndsWithItsQuadro) {
  const ReadOnlyHolds& readOnly = quadro_.Session().readOnly;
  LoadMain("ENDPROGRAM / @LOAD: EXECCMD \"READONLY.ENABLE\" / RETURN");
  ASSERT_TRUE(readOnly.On());  // the opening ran LOAD
  // Starts LOAD a second time by hand, as a new record would. If the second switching-on took the
  // read-only state it found as the one to give back, the close would leave the session locked.
  ASSERT_FALSE(quadro_.RunEvent(quadro_.Header().LoadPc()));
  const QByteArray before = test::FileBytes(Dati() + "/QM.DAT");
  // A changed value gives the refused save something to write, so the unchanged file means more
  // than that there was nothing to do.
  quadro_.SetNumByName("N", 5);
  EXPECT_FALSE(quadro_.SaveCurrentRecord(false));
  EXPECT_EQ(recording_.errors, QStringList{"Modifiche alla dichiarazione disattivate"});
  EXPECT_EQ(test::FileBytes(Dati() + "/QM.DAT"), before);
  quadro_.CloseQuadro();
  EXPECT_FALSE(readOnly.On());

  Open("QB");
  quadro_.SetNumByName("IMPORTO", 42.5);
  ASSERT_TRUE(quadro_.SaveCurrentRecord(false));
  // Still the single message of the refused save: this one went through without adding another.
  EXPECT_EQ(recording_.errors.size(), 1);
  auto table = TableOf("QB");
  ASSERT_TRUE(table->ReadRecord(1));
  EXPECT_EQ(table->GetNum("IMPORTO"), 42.5);
}

using ProgramLists = test::ReachQuadri;

// The sort ignores case: A, b, C gives 1, 2, 3.5, while an order by character code would put C
// before b and leave 3.5 in R. Positions start at 1, and 0 or one past the end reads 0. INDEXCLEAR
// empties a list that still takes new entries; after INDEXCLOSE the entry just inserted is gone
// and INDEXGET gives 0.
TEST_F(ProgramLists, TheIndexListByKey) {
  LoadMain("INDEXINSERT \"b\", 2 / INDEXINSERT \"A\", 1 / INDEXINSERT \"C\", 3.5 / INDEXSORT / INDEXGET N, 1 / "
           "INDEXGET R, 2 / INDEXCOUNT S / INDEXGET AB, 0 / INDEXGET A1, 4 / INDEXGET A2, 3 / INDEXCLEAR / "
           "INDEXCOUNT TOTA / INDEXINSERT \"Z\", 9 / INDEXCLOSE / INDEXGET B1, 1");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 1);
  EXPECT_EQ(Num("R"), 2);
  EXPECT_EQ(Num("S"), 3);
  EXPECT_EQ(Num("AB"), 0);
  EXPECT_EQ(Num("A1"), 0);
  EXPECT_EQ(Num("A2"), 3.5);
  EXPECT_EQ(Num("TOTA"), 0);
  EXPECT_EQ(Num("B1"), 0);
  quadro_.CloseQuadro();
  // The list belongs to the open quadro and goes with it, even if the program has not closed it.
  EXPECT_EQ(quadro_.IndexList(), nullptr);
  // The preview's hidden opening keeps none.
  quadro_.SetCurrentQuadro("QM");
  quadro_.OpenHidden(0);
  EXPECT_TRUE(quadro_.IsOpen());
  EXPECT_EQ(quadro_.IndexList(), nullptr);
  quadro_.CloseHidden();
}

TEST_F(ProgramLists, GlobalValuesAreSharedWithTheProgram) {
  // Set from outside the program to show that both sides use the same values. IFSETVAR takes "N"
  // as false, so the ELSE branch runs, while the "x" of PROVA counts as true. A SETVAR with an
  // empty name stores nothing, and "abc" under CHAIN.TOTREC leaves 0 in the numeric field AB.
  SetGlobalValue("SCELTA", "N");
  LoadMain("SETVAR \"PROVA\", \"x\" / READVAR T, \"PROVA\" / IFSETVAR \"PROVA\" / CALC N, 1 / ENDIF / "
           "IFSETVAR \"SCELTA\" / CALC R, 1 / ELSE / CALC S, 1 / ENDIF / SETVAR \"\", \"Y\" / "
           "SETVAR \"CHAIN.TOTREC\", \"abc\" / READVAR AB, \"CHAIN.TOTREC\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Text("T"), "x");
  EXPECT_EQ(GetGlobalValue("PROVA"), "x");
  EXPECT_EQ(Num("N"), 1);
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(Num("S"), 1);
  EXPECT_EQ(Num("AB"), 0);
  EXPECT_EQ(GetGlobalValue(""), "");
}

TEST(Dispatch, EveryOpcodeButTheLinksHasItsHandler) {
  // These opcodes are exempt from the check below. A new opcode makes the test fail until its
  // entry is Built or it is added here.
  const QList<int> links = {PCodeCalcGerico, PCodeCalcParametri, PCodePrintSettori, PCodeGericoAsInit,
                            PCodeGericoAsInclude, PCodeGericoAsClose, PCodeImportTel};
  for (int op = 0; op < kTypePcodeCount; ++op) {
    if (!links.contains(op)) EXPECT_EQ(PCodeEntryOf(op), PCodeEntry::Built) << TypePcodeName(op).toStdString();
  }
}

}  // namespace
}  // namespace crv
