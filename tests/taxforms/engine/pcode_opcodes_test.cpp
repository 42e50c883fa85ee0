/*
 * Runs short programs through the p-code interpreter and checks what its instructions leave in the
 * fields, show on the host or ask of the caller. A test loads a program into the fixture's quadro,
 * runs it, then reads fields by name with Num or Text, so most expectations rest on field state
 * built up by several instructions. A test that loads more than one program closes the quadro in
 * between. Two tests work without a program: one calls the address splitting functions directly,
 * the other loads an empty program with extra day fields and calls FillWorkCalendar.
 */
#include <gtest/gtest.h>

#include "common/clock.h"
#include "taxforms/engine/address_split.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/support/program_quadro.h"

namespace crv {
namespace {

using Opcodes = test::ProgramQuadro;

TEST_F(Opcodes, FieldsDatesAndCodes) {
  // Some results show the counting rule. CALCGIORNI counts both end days, so 1 to 31 January gives
  // 31, while ANNOCOMM takes 30-day months and leaves one end out: 15 March to 20 May is 2 * 30 +
  // 5 = 65. AUTOINC adds the last operand less the middle one, 10 + 5 - 2 = 13, and AUTODEC does
  // the reverse. TRUNC of 0.29 guards against binary fractions: as a double, 0.29 * 100 falls just
  // below 29 and a plain cut would give 0.28.
  const struct {
    const char* program;
    const char* field;
    const char* expected;
  } cases[] = {
      // Replace with the trunc switch: a "#" field of 0 decimals takes thousandths.
      {"TRUNCENABLE / CALC W, 1500000", "W", "1500"},
      {"TRUNCENABLE / CALC A, 1500000", "A", "1500000"},
      {"TRUNC A, 12.349, 2", "A", "12.34"},
      {"TRUNC A, -12.349, 2", "A", "-12.34"},
      {"TRUNC A, 12.35, -1", "A", "12.3"},
      {"TRUNC A, 12.36, -1", "A", "12.4"},
      {"TRUNC A, 0.29, 2", "A", "0.29"},
      {"TRUNC A, 12345", "A", "12"},
      {"SETEUROCOLOR / ARR A, 2.345, 2", "A", "2.35"},
      {"ARREURO A, 2.345, 2", "A", "2.35"},
      {"MIN A, 5, 3, 7", "A", "3"},
      {"MAX A, 5, 9, 7", "A", "9"},
      {"AUTOREP A, 0, 0, 4, 5", "A", "4"},
      {"CALC A, 10 / AUTOINC A, 2, 5", "A", "13"},
      {"CALC A, 10 / AUTODEC A, 2, 5", "A", "7"},
      {"SGREP A, B, -4 / CALC S, N(A * 10 + B)", "S", "4"},
      {"CALC A, 1 / CALC AN, 2 / CALC B, 3 / BLOCKSOMMA S, A, B", "S", "6"},
      {"BLOCKISEMPTY S, A, B", "S", "-1"},
      {"CALCGIORNI A, \"01012010\", \"31012010\"", "A", "31"},
      {"CALCGIORNI A, \"15032010\", \"20052010\", \"ANNOCOMM\"", "A", "65"},
      {"CALCGIORNI A, \"15112009\", \"20022010\", \"ANNOCOMM\"", "A", "95"},
      {"CALCGIORNI A, \"31012010\", \"01012010\"", "A", "0"},
      {"CALCGIORNILAV A, \"04012010\", \"10012010\"", "A", "5"},
      {"CALCGIORNILAV A, \"04012010\", \"10012010\", 1", "A", "6"},
      {"CALCCODE T, \"MARCO\", 0", "T", "MRC"},
      {"CALCCODE T, \"GIANCARLO\", 1", "T", "GCR"},
      {"CALCCODE T, \"GIANNI\", 1", "T", "GNN"},  // three consonants: the rule would leave two
      {"CALCCODE T, \"EVA\", 0", "T", "VEA"},
      {"CALCCODE T, \"LI\", 0", "T", "LI"},      // no padding
      {"LEFT T, \"ABCDEF\", 2", "T", "AB"},
      {"RIGHT T, \"ABCDEF\", 2", "T", "EF"},
      {"MID T, \"ABCDEF\", 2, 3", "T", "BCD"},
      {"MID T, \"ABCDEF\", 3", "T", "CDEF"},
      {"CALC T, \"X\" / MID T, \"AB\", 5", "T", ""},
      {"SET2UFF \"12345670961\", T", "T", "X"},
      {"SET2UFF \"12345670011\", T", "T", ""},
      {"IDXCALC 3, 8", "B", "8"},
      {"IDXGET A, S", "A", "4"},
      {"CALCRIGA A, 2, 7, 8", "B", "7"},  // row 2 of two-field rows starts at field 3
      {"CALC S, 12 / GETCOL A, S, 1", "A", "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Load(QString::fromUtf8(c.program));
    const Outcome run = Run();
    // EXPECT rather than ASSERT, so a failing case still reaches CloseQuadro and the later cases
    // run.
    EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
    if (QLatin1String(c.field) == QLatin1String("T"))
      EXPECT_EQ(Text(c.field), QString::fromUtf8(c.expected));
    else
      EXPECT_DOUBLE_EQ(Num(c.field), QString::fromUtf8(c.expected).toDouble());
    quadro_.CloseQuadro();
  }
}

TEST_F(Opcodes, AWrongDateEndsTheRunAsAConversionError) {
  // 31 February stops the run at the second instruction: A keeps the 1 already written and the
  // last CALC is not reached.
  const Outcome run = LoadAndRun("CALC A, 1 / CALCGIORNI B, \"31022010\", \"01032010\" / CALC A, 2");
  EXPECT_EQ(run.Message(), QString::fromUtf8("'31022010' non è una data valida"));
  EXPECT_EQ(Num("A"), 1);
  // Run only returns the failure, while RunEvent also shows it on the host, hence one message
  // after two failing runs.
  EXPECT_TRUE(quadro_.RunEvent(kFirst));  // a refusal, shown once
  EXPECT_EQ(host_.errors.size(), 1);
}

TEST_F(Opcodes, BirthDataOfATaxCodePivotOnTodaysYear) {
  // The expected centuries hold only in this span of years: 05 must already have come in this
  // century and 85 must still lie ahead, which puts it in the 1900s.
  ASSERT_GE(Today().year(), 2005);
  ASSERT_LT(Today().year(), 2085);
  // A woman born on 5 January (day 45, month A) of a year ending in 05,
  // then a man of a year ending in 85.
  Load("AUTODATA \"RSSMRA05A45H501Y\", T, X, D / AUTODATA \"RSSMRA85A05H501M\", D, T, X / "
       "AUTODATA \"RSSMRA85A05H501A\", D, T, X");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Text("T"), "X");         // the man's op 3, written over the woman's date
  EXPECT_EQ(Text("D"), "05011985");  // 85 is of the last century
  EXPECT_EQ(Text("X"), "");          // not a woman; a wrong check letter assigns nothing
  quadro_.CloseQuadro();
  // Run alone, because the man's code above writes over all three fields. The operands after the
  // code take the birth date, the man's mark and the woman's mark; the woman's day 45 is 5 plus
  // 40.
  Load("AUTODATA \"RSSMRA05A45H501Y\", T, X, D");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Text("T"), "05012005");  // not 1905
  EXPECT_EQ(Text("X"), "");
  EXPECT_EQ(Text("D"), "X");
}

TEST_F(Opcodes, ChoicesAndMessagesReachTheHost) {
  // One choice for two lists: SELECTBOX takes index 1, which SYS(16,0) reports counting from one
  // as 2, and SELECTMENU finds none left, reported as 0.
  host_.choices = {1};
  host_.answers = {true};
  Load("SELECTBOX \"Titolo\", \"UNO\", \"DUE,TRE\" / CALC A, SYS(16,0) / CONFMESS \"Procedo?\" / "
       "CALC B, SYS(4,0) / SELECTMENU \"X\" / CALC S, SYS(16,0) / ERROR \"Errore\" / ENTER");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("A"), 2);
  EXPECT_EQ(host_.lastListTitle, "Selezionare l'opzione");  // the menu's title, shown last
  EXPECT_EQ(Num("B"), -1);
  EXPECT_EQ(Num("S"), 0);  // cancelled
  EXPECT_EQ(host_.questions, QStringList{"Procedo?"});
  // ENTER's prompt arrives through the same list as ERROR's text, in program order.
  EXPECT_EQ(host_.errors, (QStringList{"Errore", "Premere Invio per proseguire..."}));
}

TEST_F(Opcodes, AHiddenRunSendsItsMessagesToTheLabel) {
  QuadroLabel label;
  quadro_.SetLabelMessage(&label);
  Load("MESSAGE \"Calcolo\" / ERROR \"Non mostrato\" / SELECTBOX \"T\", \"A\" / CALC A, SYS(16,0)");
  quadro_.SetHiddenRun(true);
  ASSERT_TRUE(Run().Ok());
  quadro_.SetHiddenRun(false);
  EXPECT_EQ(label.Text(), "Calcolo");
  EXPECT_TRUE(label.Visible());
  EXPECT_TRUE(host_.errors.isEmpty());
  EXPECT_TRUE(host_.lastListTitle.isEmpty());
  // The label is a local of this test and the quadro belongs to the fixture, which outlives it, so
  // the pointer is taken back before the body ends.
  quadro_.SetLabelMessage(nullptr);
}

TEST_F(Opcodes, BlockScanFindsAddsAndClearsRows) {
  // Rows of two fields from A: (A, AN), (B, S), (I, T) with the key first.
  Load("BLOCKSCAN \"ADD\", A, 3, 2, 7, 10 / BLOCKSCAN \"ADD\", A, 3, 2, 8, 20 / "
       "BLOCKSCAN \"INC\", A, 3, 2, 7, 5 / BLOCKSCAN \"DEL\", A, 3, 2, 8 / CALC W, SYS(4,0)");
  // The two ADDs fill rows (7, 10) and (8, 20), INC brings the first to 10 + 5 = 15, and DEL
  // zeroes both key and value of the second. W then holds the result flag left by the last scan.
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("A"), 7);
  EXPECT_EQ(Num("AN"), 15);
  EXPECT_EQ(Num("B"), 0);  // row of key 8 deleted
  EXPECT_EQ(Num("S"), 0);
  EXPECT_EQ(Num("W"), -1);
}

TEST_F(Opcodes, SectionStatusesWithoutAMenuAnswerThree) {
  Load("IFSELECT \"QX\" / CALC A, 1 / ENDIF / CALC B, 1 / TESTPRINT T, \"QX\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("A"), 0);
  EXPECT_EQ(Num("B"), 1);
  // Status 3 counts as not selected, which is why IFSELECT above skipped to its ENDIF and left A
  // at 0.
  EXPECT_EQ(quadro_.GetSectionStatus("QX", 0), 3);
  EXPECT_FALSE(quadro_.IsSelected("QX"));
}

TEST_F(Opcodes, RunAsksTheEditingLoopForAnotherQuadro) {
  Load("RUN \"QZ\", 3");
  ASSERT_TRUE(Run().Ok());
  // RUN opens nothing itself: the run ends normally and leaves a request with the target quadro
  // and record for the caller to act on.
  EXPECT_TRUE(quadro_.ExitRequest().requested);
  EXPECT_EQ(quadro_.ExitRequest().action, 5);
  EXPECT_EQ(quadro_.ExitRequest().targetQuadro, "QZ");
  EXPECT_EQ(quadro_.ExitRequest().targetRecord, 3);
}

// Each function gets the whole address, so the parts can overlap: "VIA N. SAURO 5" yields "N.
// SAURO 5" as street and " SAURO 5" as number. Spaces next to a separator are kept.
TEST(AddressSplit, ToponymStreetAndNumber) {
  const struct {
    const char* address;
    const char* toponym;
    const char* street;
    const char* number;
  } cases[] = {
      {"VIA ROMA, 12", "VIA", "ROMA", " 12"},
      {"VIA N. SAURO 5", "VIA", "N. SAURO 5", " SAURO 5"},
      {"VIA ROMA", "VIA", "ROMA", ""},
      {"ROMA,3", "", "ROMA", "3"},
      {"VIA SAN MARCO 3", "VIA", "SAN MARCO 3", ""},  // "N " inside SAN is no marker
      {"PIAZZA DANTE NUMERO 4", "PIAZZA", "DANTE ", " 4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddressToponym(c.address), QString::fromUtf8(c.toponym)) << c.address;
    EXPECT_EQ(AddressStreet(c.address), QString::fromUtf8(c.street)) << c.address;
    EXPECT_EQ(AddressNumber(c.address), QString::fromUtf8(c.number)) << c.address;
  }
}

// A calendar quadro with the day fields of a week.
TEST_F(Opcodes, AWorkWeekGetsHoursAndDayCodes) {
  QString text = test::ProgramQuadroText();
  for (int d = 4; d <= 10; ++d) {
    // Each day takes two consecutive field numbers and 12 positions, the code starting 8 after the
    // hours: day 4 has fields 12 and 13 at 100 and 108, day 10 has 24 and 25 at 172 and 180.
    text += QStringLiteral("%1 P.LAV.%2 type=# col=1 row=12 width=5 dec=0 pos=%3 store=1\n")
                .arg(12 + (d - 4) * 2).arg(d, 2, 10, QLatin1Char('0')).arg(100 + (d - 4) * 12);
    text += QStringLiteral("%1 P.COD.%2 type=A col=1 row=12 width=2 pos=%3 len=2 store=1\n")
                .arg(13 + (d - 4) * 2).arg(d, 2, 10, QLatin1Char('0')).arg(108 + (d - 4) * 12);
  }
  // The day fields reach past position 100, so both record lengths have to grow with them.
  text.replace("record_size=100", "record_size=200").replace("empty_length=100", "empty_length=200");
  conf_.SetAnnoFisc("2010");
  ASSERT_TRUE(conf_.EnsureFolders());
  // 4-10 January 2010, Monday to Sunday; the 6th is a holiday and the special date.
  test::PutFileBytes(Bin() + "/FESTE.10", "06012010\r\n");
  Load("", text);
  quadro_.FillWorkCalendar("01", "04012010", "X", 4, 8, "06012010", "10012010");
  // Indexed by day less 4. Ordinary weekdays get the 8 passed in, Saturday the 4, Sunday and the
  // holiday nothing.
  const double hours[] = {8, 8, 0, 8, 8, 4, 0};
  const char* codes[] = {"", "", "FN", "", "", "SA", "DO"};
  for (int d = 4; d <= 10; ++d) {
    const QString suffix = QStringLiteral(".%1").arg(d, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(quadro_.GetNumByName("P.LAV" + suffix), hours[d - 4]) << d;
    EXPECT_EQ(quadro_.GetTextBySpec("P.COD" + suffix), QString::fromUtf8(codes[d - 4])) << d;
  }
  // The first fill already left 8 here, so without this 1 a second fill that wrote nothing would
  // pass.
  quadro_.SetNumByName("P.LAV.04", 1);
  quadro_.FillWorkCalendar("1", "04012010", "X", 4, 8, "", "10012010");  // "1" < "12": a month
  EXPECT_EQ(quadro_.GetNumByName("P.LAV.04"), 8);
  quadro_.SetNumByName("P.LAV.04", 1);
  // The month is compared as text, character by character, so "2" sorts after "12" and the 1 must
  // survive.
  quadro_.FillWorkCalendar("2", "04012010", "X", 4, 8, "", "10012010");  // "2" > "12": nothing
  EXPECT_EQ(quadro_.GetNumByName("P.LAV.04"), 1);
}

}  // namespace
}  // namespace crv
