/*
 * Runs short p-code programs against a test quadro and checks what they leave in fields, messages
 * and data files. One group covers the exports: EXPREP and its relatives queue entries in the
 * machine, and a save carries them into the target quadri. Another covers the TABLE commands on a
 * linked table, and the last covers balances looked up in a text file whose separator depends on
 * the model year. The usual path is LoadMain with the program text, then Run, then the checks; the
 * loops over several programs close the quadro before the next one is loaded.
 */
#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

#include "common/model_year.h"
#include "support/mutations.h"
#include "taxforms/engine/reclass_balances.h"
#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

using Exports = test::ReachQuadri;

// The loop fills the list with 500 entries and its last turn is refused; the EXPREP after the loop
// is refused too, hence two messages. A full list does not fail the run, so Ok() alone does not
// show that an export was lost.
TEST_F(Exports, TheFiveHundredAndFirstIsRefusedAndNotStored) {
  LoadMain("FOR N, 1, 501 / EXPREP \"QB\", " + SecondField(2) + ", N / NEXT / EXPREP \"QB\"");
  ASSERT_TRUE(Run().Ok());
  const QList<TExportEntry>& exports = quadro_.Machine().exports;
  ASSERT_EQ(exports.size(), 500);
  EXPECT_EQ(exports.last().number, 500);
  EXPECT_EQ(exports.last().text, "500");
  EXPECT_EQ(recording_.errors, (QStringList{"Code export overflow ...", "Code export overflow ..."}));
}

TEST_F(Exports, AnEntryKeepsTheTargetsReferenceOrHasNoField) {
  LoadMain("EXPREPIDX \"QB\", " + SecondField(7) + ", \"12,5\" / EXPREP \"QC\", 3");
  ASSERT_TRUE(Run().Ok());
  const QList<TExportEntry>& exports = quadro_.Machine().exports;
  ASSERT_EQ(exports.size(), 2);
  // The expected reference comes from parsing the target's own source. Field numbers start at 1
  // and the list at 0, so field 7 is fields.at(6). Its encoding takes the first 11 bytes of the
  // operand, which is kOperandSize long in both entries. The number 3 given to QC where a field
  // belongs is not taken as a value: the operand is all zeros and the text empty.
  const QuadroSource second = test::ParsedSource(test::SecondQuadroText());
  EXPECT_EQ(exports[0].fieldOperand.left(11), TFieldAddress::Of(7, second.fields.at(6)).Encode());
  EXPECT_EQ(exports[0].fieldOperand.size(), TPCodeMachine::kOperandSize);
  EXPECT_EQ(exports[0].number, 12.5);
  EXPECT_EQ(exports[1].fieldOperand, QByteArray(TPCodeMachine::kOperandSize, '\0'));
  EXPECT_EQ(exports[1].text, "");
  EXPECT_EQ(recording_.errors, QStringList{"function ExpRepIdx obsolete"});
}

// Operand 3 is the new value and operand 4 the field that holds the last one. With N at 5, a new 5
// exports nothing, while a new 6 exports one entry and leaves 6 in N. An AUTOSELECT run beforehand
// forces the export even when both are 5.
TEST_F(Exports, AutoExpRepExportsOnlyAChangedValueUnlessForced) {
  const struct {
    const char* program;
    int exported;
    const char* field;  // op 4
    const char* last;   // op 4 afterwards
  } cases[] = {
      {"CALC N, 5 / AUTOEXPREP \"QB\", %1, 5, N", 0, "N", "5"},
      {"CALC N, 5 / AUTOEXPREP \"QB\", %1, 6, N", 1, "N", "6"},
      {"CALC T, \"A\" / AUTOEXPREP \"QB\", %1, \"A\", T", 0, "T", "A"},
      {"CALC T, \"A\" / AUTOEXPREP \"QB\", %1, \"B\", T", 1, "T", "B"},
      {"CALC N, 5 / AUTOSELECT \"QX\", 1 / AUTOEXPREP \"QB\", %1, 5, N", 1, "N", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    LoadMain(QString::fromLatin1(c.program).arg(SecondField(2)));
    ASSERT_TRUE(Run().Ok());
    EXPECT_EQ(quadro_.Machine().exports.size(), c.exported);
    if (QLatin1String(c.field) == QLatin1String("T")) EXPECT_EQ(Text("T"), QLatin1String(c.last));
    else EXPECT_EQ(Num("N"), QString::fromLatin1(c.last).toDouble());
    quadro_.CloseQuadro();
    // Without this the size checked in the next case could include entries queued by this one.
    quadro_.Machine().exports.clear();
  }
}

// Saving carries the exports in their order: QB is opened, filled,
// completed and closed, then QC, then QB again.
TEST_F(Exports, SavingCarriesEveryTargetInTurn) {
  LoadMain("EXPREP \"QB\", " + SecondField(1) + ", \"PRIMO\" / EXPREP \"QB\", " + SecondField(2) + ", 11 / " +
           "EXPREP \"QC\", " + SecondField(2) + ", 22 / EXPREP \"QB\", " + SecondField(1) + ", \"ULTIMO\"");
  ASSERT_TRUE(Run().Ok());
  QStringList opened;
  // Hooked in after the program has run, so the list holds the openings made by the save. The
  // first two exports both go to QB and share one opening, which gives three openings for four
  // entries.
  quadro_.onOpenQuadro = [&](TPCodeQuadro& q) { opened << q.CurrentQuadro(); };
  ASSERT_TRUE(quadro_.SaveCurrentRecord(false));
  EXPECT_EQ(opened, (QStringList{"QB", "QC", "QB"}));
  // The last export to a field wins: ULTIMO replaces PRIMO, padded with blanks to ten characters.
  // The 11 written to the other field at the first opening of QB must survive the second one, as
  // the check on IMPORTO shows.
  EXPECT_EQ(RecordOf("QB", 1).mid(1, 10), QByteArray("ULTIMO    "));
  auto table = TableOf("QB");
  ASSERT_TRUE(table->ReadRecord(1));
  EXPECT_EQ(table->GetNum("IMPORTO"), 11);
  EXPECT_EQ(table->GetText("B1"), "77");  // NOME's change routine of QB ran on the carried name
  table->CloseTable();
  table = TableOf("QC");
  ASSERT_TRUE(table->ReadRecord(1));
  EXPECT_EQ(table->GetNum("IMPORTO"), 22);
}

// A reference compiled for another layout never writes past the target's
// record or outside its field table: that entry is skipped, the rest carry.
TEST_F(Exports, AReferenceThatDoesNotFitTheTargetIsSkipped) {
  const QuadroSource second = test::ParsedSource(test::SecondQuadroText());
  TFieldAddress pastRecord = TFieldAddress::Of(2, second.fields.at(1));
  pastRecord.position = 58;  // 8 bytes from 58 leave the 60-byte record
  TFieldAddress noField = TFieldAddress::Of(2, second.fields.at(1));
  noField.field = 40;
  TFieldAddress noSlot = TFieldAddress::Of(2, second.fields.at(1));
  noSlot.storage = 30;
  const QByteArray before = test::FileBytes(Dati() + "/QB.DAT");
  for (const TFieldAddress& bad : {pastRecord, noField, noSlot}) {
    SCOPED_TRACE(bad.position * 1000 + bad.field * 10 + bad.storage);
    quadro_.SetCurrentQuadro("QM");
    QByteArray operand = bad.Encode();
    operand.append(QByteArray(TPCodeMachine::kOperandSize - operand.size(), '\0'));
    QByteArray good = TFieldAddress::Of(7, second.fields.at(6)).Encode();
    good.append(QByteArray(TPCodeMachine::kOperandSize - good.size(), '\0'));
    // The bad entry stands before a good one for the same target, so a carry that gave up at the
    // first misfit would leave B1 without its 6.
    quadro_.Machine().exports = {{"QB", operand, "999", 999}, {"QB", good, "6", 6}};
    quadro_.CarryValues("QM");
    const QByteArray after = test::FileBytes(Dati() + "/QB.DAT");
    ASSERT_EQ(after.size(), before.size());
    // Bytes 51 to 58, the eight of B1 in record 1, are the only ones allowed to differ. A stray
    // write anywhere else in the file shows up in one of the two comparisons.
    EXPECT_EQ(after.left(51), before.left(51));  // up to B1 of record 1
    EXPECT_EQ(after.mid(59), before.mid(59));
    auto table = TableOf("QB");
    ASSERT_TRUE(table->ReadRecord(1));
    EXPECT_EQ(table->GetNum("B1"), 6);
    table->CloseTable();
    // The original bytes go back so that the next bad reference is tried on an unchanged file;
    // otherwise the 6 would already be in B1 and its check would prove nothing.
    test::PutFileBytes(Dati() + "/QB.DAT", before);
  }
}

using RecordTables = test::ReachQuadri;

// The three records of QB hold 10, 20 and 30 in SB, so the plain sum is 60, or 50 with the filter
// SB > 15. "/INC" adds to what the field held: 10 + 60 = 70. TABLETRUNC works on the total in
// thousands: 900 + 1800 + 2700 = 5400 gives 5, where truncating record by record would give 3.
// SYS(4,0) is -1 after a record was read and 0 after one that does not exist. An unknown table
// leaves the field as it was.
TEST_F(RecordTables, CommandsOnTheLinkedTable) {
  const struct {
    const char* program;
    const char* field;
    double expected;
  } cases[] = {
      {"TABLENREC N, \"QB\"", "N", 3},
      {"TABLELAST N, \"QB\"", "N", 3},
      {"CALC N, 7 / TABLENREC N, \"NONE\"", "N", 7},
      {"TABLEGET \"QB\", 2 / CALC N, SB / CALC R, SYS(4,0)", "N", 20},
      {"TABLEGET \"QB\", 2 / CALC N, SB / CALC R, SYS(4,0)", "R", -1},
      {"TABLEGET \"QB\", 9 / CALC R, SYS(4,0)", "R", 0},
      {"SETRECTABLE 3 / TABLEGET \"QB\", 1 / CALC N, SB", "N", 30},
      {"TABLEGET \"QB\", 2, 1, N", "N", 0},  // no code table of that name: lookup record 0
      {"TABLEGET \"QB\", 1 / TABLERESET \"QB\" / CALC N, SB", "N", 0},
      {"TABLECSUM N, \"QB\", SB", "N", 60},
      {"CALC N, 10 / TABLECSUM N, \"QB/INC\", SB", "N", 70},
      {"TABLECSUM N, \"QB\", SB, N(SB > 15)", "N", 50},
      {"TABLECSUM N, \"QB\", N(SB / 7), 1, 1", "N", 8.6},
      {"CALC N, 7 / TABLECSUM N, \"NONE\", SB", "N", 7},
      {"TABLETRUNC N, \"QB\", N(SB * 90)", "N", 5},
      {"CALC N, 1 / TABLETRUNC N, \"QB/INC\", N(SB * 100)", "N", 7},
      {"TABLECOPYREC AB, \"QB\", -2, 3, N(SB > 0), \"@REC\", SB", "AB", 2},
      {"TABLECOPYREC AB, \"QB\", -2, 3, N(SB > 0), \"@REC\", SB", "A2", 30},
  };
  const QByteArray intact = test::FileBytes(Dati() + "/QB.DAT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    LoadMain(QString::fromLatin1(c.program));
    ASSERT_TRUE(Run().Ok());
    EXPECT_DOUBLE_EQ(Num(c.field), c.expected);
    quadro_.CloseQuadro();
    // Compared after the close, so that a write made while closing would be caught as well.
    EXPECT_EQ(test::FileBytes(Dati() + "/QB.DAT"), intact);
  }
}

TEST_F(RecordTables, WritesDeletionsAndErasureReachTheFile) {
  LoadMain("TABLEGET \"QB\", 2 / CALC SB, 99 / TABLEPUT \"QB\", 2 / TABLEDEL \"QB\", 3");
  ASSERT_TRUE(Run().Ok());
  auto table = TableOf("QB");
  ASSERT_TRUE(table->ReadRecord(2));
  EXPECT_EQ(table->GetNum("IMPORTO"), 99);
  // TABLEGET loaded the whole record before SB was changed, so TABLEPUT writes the other fields
  // back with their old contents.
  EXPECT_EQ(table->GetText("NOME"), "DUE");
  EXPECT_FALSE(table->ReadRecord(3));
  table->CloseTable();
  quadro_.CloseQuadro();
  LoadMain("TABLEERASE \"QB\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_FALSE(QFile::exists(Dati() + "/QB.DAT"));
}

// The same search is made before and after EXTERNAL opens QB, which is what makes the difference
// between 0 and 2. QB has three records, so the insert answers 4.
TEST_F(RecordTables, LocateAndInsertWorkOnTheSlotsSecondaryQuadro) {
  LoadMain("TABLELOCATE N, \"QB\", \"NOME\", \"DUE\" / EXTERNAL \"QB\" / TABLELOCATE R, \"QB\", \"NOME\", \"DUE\" / "
           "TABLEINSERT S, \"QB\", \"NOME\", \"QUATTRO\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 0);  // a data file alone cannot be searched
  EXPECT_EQ(Num("R"), 2);
  EXPECT_EQ(Num("S"), 4);  // not found: the first free record
}

TEST_F(RecordTables, TheRecordListPicksNothingHere) {
  // N starts at 5 to show that a list closed without a choice writes 0 over it. The table name
  // reaches the list without its blanks, and 2.5 arrives as 2.
  LoadMain("CALC N, 5 / TABLESELECT N, \" QB \", 2.5, \"Scegli\", 7 / CALC R, SYS(4,0)");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(recording_.calls, QStringList{"lista QB 2 Scegli 7"});
  EXPECT_EQ(Num("N"), 0);
  EXPECT_EQ(Num("R"), 0);
}

// ---- The balances file of the reclassification

class Reclassification : public test::ReachQuadri {
 protected:
  QString File() { return conf_.GetAnaDittaPath() + "/RICLA.TXT"; }
  void Write(const QByteArray& text) {
    QDir().mkpath(conf_.GetAnaDittaPath());
    test::PutFileBytes(File(), text);
  }
};

// Where the comma separates fields, decimals take a point; where the semicolon does, they take a
// comma. The second column is the initial balance and the third the fiscal one. A third operand
// multiplies: 2.6 * 3 = 7.8, stored as 8. An account that is not in the file gives 0 without a
// message.
TEST_F(Reclassification, TheModelYearChoosesTheSeparator) {
  const struct {
    const char* year;
    const char* file;
  } cases[] = {
      {"", "01,0,0\r\n100,1.5,2.6\r\n"},
      {"2003", "100,1.5,2.6\r\n"},
      {"2004", "01;0;0\r\n100;1,5;2,6\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    UseModelYear(QString::fromLatin1(c.year));
    Write(c.file);
    LoadMain("RICAINIT \"RICLA\" / RICASALDOINI N, \"100\" / RICASALDOFISC R, \"100\" / "
             "RICASALDOFISC S, 100, 3 / RICASALDOINI AB, \"999\"");
    ASSERT_TRUE(Run().Ok());
    EXPECT_EQ(Num("N"), 1.5);
    EXPECT_EQ(Num("R"), 2.6);
    EXPECT_EQ(Num("S"), 8);  // 7.8 rounded to units
    EXPECT_EQ(Num("AB"), 0);
    EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('\n').toStdString();
    quadro_.CloseQuadro();
  }
}

TEST_F(Reclassification, WithoutTheFileOrAfterCloseTheBalanceIsZero) {
  UseModelYear("2004");
  Write("100;1;2\r\n");
  // The fields start at 5 so that a 0 can only come from the lookup: N before any RICAINIT, R
  // after one on a name without a file, S after RICACLOSE.
  LoadMain("CALC N, 5 / CALC R, 5 / CALC S, 5 / RICASALDOFISC N, \"100\" / RICAINIT \"ALTRO\" / "
           "RICASALDOFISC R, \"100\" / RICAINIT \"RICLA\" / RICACLOSE / RICASALDOFISC S, \"100\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 0);
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(Num("S"), 0);
}

TEST_F(Reclassification, ADamagedLineIsNamedAndNothingIsStored) {
  UseModelYear("2004");
  Write("100;1;2\r\n200;1\r\n300;x;4\r\n");
  LoadMain("CALC N, 5 / CALC R, 5 / RICAINIT \"RICLA\" / RICASALDOFISC N, \"300\" / RICASALDOFISC R, \"100\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 5);
  EXPECT_EQ(Num("R"), 2);  // found before the damage
  ASSERT_EQ(recording_.errors.size(), 1);
  EXPECT_EQ(recording_.errors[0], "File dei saldi di riclassificazione " + File() +
                                      ", riga 2: mancano i campi (separatore \";\")");
}

// Damaged copies of a balances file: each read ends in a balance or in a
// message that names the file and the line.
TEST_F(Reclassification, DamagedCopiesReadOrAreNamed) {
  const QByteArray intact = "10;1000,50;1200\r\n20;-30;-31,25\r\n30;0;0\r\n40;7;8\r\n";
  Write(intact);
  // The fixed seed gives the same 400 damaged copies at every run, so a failure can be repeated.
  test::Mutator mutator(1123u);
  int failures = 0;
  for (int round = 0; round < 400; ++round) {
    test::PutFileBytes(File(), mutator.Next(intact));
    // One key from the first line, one from the last and one that is absent, so that reads stop
    // early as well as pass through the whole file.
    for (const char* key : {"10", "40", "99"}) {
      double balance = -1;
      const Outcome read = ReadReclassBalance(File(), QLatin1Char(';'), key, ReclassColumn::Fiscal, &balance);
      if (read) {
        EXPECT_TRUE(std::isfinite(balance));
        EXPECT_LT(std::fabs(balance), 1e16);
      } else {
        ++failures;
        EXPECT_TRUE(read.Message().startsWith("File dei saldi di riclassificazione " + File() + ", riga "))
            << read.Message().toStdString();
      }
    }
  }
  // Makes sure that some copies were really refused; without a refusal the check on the message
  // would not have run at all.
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace crv
