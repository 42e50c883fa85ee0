/*
 * Checks the flag rows of FLAGVALUE, keyed by year and name, which hold a number, a text, the
 * operator and the time of the last write. The functions under test take no database: they work on
 * the company database of the data module the fixture builds, and on the global operator code.
 * GetFlagValue answers the number and leaves the row's text and date in LastFlagText and
 * LastFlagDate. Writes can stand alone or join a transaction the caller has begun.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "books/flag_values.h"
#include "data/schema/base_schemas.h"
#include "support/schema_tables.h"

using namespace crv;

namespace {

Currency Units(qint64 n) { return Currency::FromUnits(n); }

// The flag rows of a company: a data module whose company database holds
// FLAGVALUE (and whose global database holds USER, as the program's).
class FlagRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // OperatorCode is a global that outlives the test, so TearDown puts it back; the writes store
    // it in CODOP.
    savedOperator_ = OperatorCode;
    OperatorCode = "ABC";
    ASSERT_TRUE(data_.DBDitta.Open(dir_.filePath("KV-0001.MDB"), true));
    // The widths matter below: a name of 31 and a text of 61 characters are one past FLAGNAME and
    // VALSTR.
    ASSERT_TRUE(test::CreateTableFromFieldList(
        data_.DBDitta, {"FLAGVALUE",
                        "ANNO,A,4;FLAGNAME,A,30;TIPO,A,1;VALNUM,#;VALDATA,D;VALSTR,A,60;DATULTAGG,D;CODOP,A,3",
                        "ANNO,FLAGNAME",
                        {}}));
    ASSERT_TRUE(data_.DBGlobal.Open(dir_.filePath("QV-GlobalCorvela.MDB"), true));
    ASSERT_TRUE(test::CreateSchemaTables(data_.DBGlobal, GlobalBaseSchema(), {"USER"}));
  }
  void TearDown() override { OperatorCode = savedOperator_; }

  // Answers an empty list when the row does not exist, which StepDown uses to tell that nothing
  // was created.
  QVariantList Row(const QString& year, const QString& name) {
    QList<QVariantList> rows;
    data_.DBDitta.Select("SELECT TIPO, VALNUM, VALSTR, CODOP, DATULTAGG FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?",
                         {year, name}, &rows);
    return rows.value(0);
  }

  QTemporaryDir dir_;
  TDataControl data_;
  QString savedOperator_;
};

TEST_F(FlagRowsTest, ValueRowWrittenAndReadBack) {
  // Fixes the time of the write, so that DATULTAGG can be compared to the second when it is read
  // back.
  ScopedClock clock(QDateTime(QDate(2011, 3, 15), QTime(10, 30, 5)));
  // The raw count is in ten-thousandths: 123456 is stored as 12.3456.
  ASSERT_TRUE(SetFlagValue("2011", "LAST.IDDOC.IVA.ABC", "nota", Currency::FromRaw(123456)));
  const QVariantList row = Row("2011", "LAST.IDDOC.IVA.ABC");
  EXPECT_EQ(row[0].toString(), "#");
  EXPECT_DOUBLE_EQ(row[1].toDouble(), 12.3456);
  EXPECT_EQ(row[2].toString(), "nota");
  EXPECT_EQ(row[3].toString(), "ABC");

  LastFlagText = "stale";
  EXPECT_EQ(GetFlagValue("2011", "LAST.IDDOC.IVA.ABC", Units(9)), Currency::FromRaw(123456));
  EXPECT_EQ(LastFlagText, "nota");
  EXPECT_EQ(LastFlagDate, QDateTime(QDate(2011, 3, 15), QTime(10, 30, 5)));
  // A missing row answers the default and clears the read-back values.
  EXPECT_EQ(GetFlagValue("2012", "LAST.IDDOC.IVA.ABC", Units(9)), Units(9));
  EXPECT_EQ(LastFlagText, "");
  EXPECT_FALSE(LastFlagDate.isValid());
}

TEST_F(FlagRowsTest, EmptyKeyOrTooLongValueWritesNothing) {
  EXPECT_FALSE(SetFlagValue("", "OKSIM_AMM", "", Units(1)));
  EXPECT_FALSE(SetFlagString("2011", "", "x"));
  EXPECT_FALSE(SetFlagString("2011", QString(31, 'N'), "x"));
  EXPECT_FALSE(SetFlagString("2011", "OKSIM_AMM", QString(61, 'x')));
  EXPECT_EQ(data_.DBDitta.SelectValue("SELECT COUNT(*) FROM FLAGVALUE").toInt(), 0);
  EXPECT_EQ(data_.DBDitta.NestingDepth(), 0);
}

TEST_F(FlagRowsTest, StringOnValueRowKeepsKindAndValue) {
  ASSERT_TRUE(SetFlagValue("2011", "OKSIM_AMM", "a", Units(7)));
  // A text written over a number row replaces VALSTR alone: TIPO stays # and the 7 stays.
  ASSERT_TRUE(SetFlagString("2011", "OKSIM_AMM", "b"));
  QVariantList row = Row("2011", "OKSIM_AMM");
  EXPECT_EQ(row[0].toString(), "#");
  EXPECT_EQ(row[1].toInt(), 7);
  EXPECT_EQ(row[2].toString(), "b");
  EXPECT_EQ(GetFlagString("2011", "OKSIM_AMM", "def"), "b");
  EXPECT_EQ(GetFlagString("2011", "NONE", "def"), "def");

  // With no row before it, a text makes one of kind A whose number is null.
  ASSERT_TRUE(SetFlagString("2011", "TESTO", "c"));
  row = Row("2011", "TESTO");
  EXPECT_EQ(row[0].toString(), "A");
  EXPECT_TRUE(row[1].isNull());
}

TEST_F(FlagRowsTest, Booleans) {
  EXPECT_TRUE(GetFlagBool("2011", "OKSTAMPA", true));
  EXPECT_FALSE(GetFlagBool("2011", "OKSTAMPA", false));
  ASSERT_TRUE(SetFlagBool("2011", "OKSTAMPA", "", true));
  // True is stored as -1, and a stored 1 reads as false below even though the default given is
  // true.
  EXPECT_EQ(Row("2011", "OKSTAMPA")[1].toInt(), -1);
  EXPECT_TRUE(GetFlagBool("2011", "OKSTAMPA", false));
  ASSERT_TRUE(SetFlagValue("2011", "OKSTAMPA", "", Units(1)));
  EXPECT_FALSE(GetFlagBool("2011", "OKSTAMPA", true));
}

// The value goes down towards the one given, by at most 1 a call, and is not raised: 6 with 2
// gives 5, 6 with 5.5 gives 5.5, 6 with 7 stays 6. A missing row counts as 0, so -3 gives -1.
TEST_F(FlagRowsTest, StepDown) {
  struct Case {
    bool stored;
    Currency before, value, after;
  } cases[] = {
      {true, Units(6), Units(2), Units(5)},
      {true, Units(6), Currency::FromDouble(5.5), Currency::FromDouble(5.5)},
      {true, Units(6), Units(7), Units(6)},
      {true, Units(6), Units(6), Units(6)},
      {false, Units(0), Units(-3), Units(-1)},
  };
  for (const Case& c : cases) {
    data_.DBDitta.Execute("DELETE FROM FLAGVALUE");
    if (c.stored) {
      ASSERT_TRUE(SetFlagValue("2011", "LIQIVA", "", c.before));
    }
    ASSERT_TRUE(StepDownFlagValue("2011", "LIQIVA", "", c.value));
    // The default of 99 matches no case, so a row that was not written would show.
    EXPECT_EQ(GetFlagValue("2011", "LIQIVA", Units(99)), c.after)
        << c.before.ToDouble() << " stepped by " << c.value.ToDouble();
  }
  // Nothing lower: no row is created.
  data_.DBDitta.Execute("DELETE FROM FLAGVALUE");
  ASSERT_TRUE(StepDownFlagValue("2011", "LIQIVA", "", Units(4)));
  EXPECT_TRUE(Row("2011", "LIQIVA").isEmpty());
}

TEST_F(FlagRowsTest, WritesJoinTheCallersTransaction) {
  ASSERT_TRUE(data_.DBDitta.BeginNested());
  ASSERT_TRUE(SetFlagValue("2011", "LAST.IDDOC.IVA.ABC", "", Units(42)));
  // Depth 1 is the caller's own level: the write has left nothing open on top of it.
  EXPECT_EQ(data_.DBDitta.NestingDepth(), 1);
  ASSERT_TRUE(data_.DBDitta.RollbackNested());
  EXPECT_EQ(GetFlagValue("2011", "LAST.IDDOC.IVA.ABC", Units(0)), Units(0));

  // A failing write rolls back only its own level and answers false.
  data_.DBDitta.Execute("DROP TABLE FLAGVALUE");
  ASSERT_TRUE(data_.DBDitta.BeginNested());
  EXPECT_FALSE(SetFlagValue("2011", "X", "", Units(1)));
  EXPECT_EQ(data_.DBDitta.NestingDepth(), 1);
  // Reading without the table answers the default, as for a missing row.
  EXPECT_EQ(GetFlagValue("2011", "X", Units(3)), Units(3));
  data_.DBDitta.RollbackNested();
}

}  // namespace
