// The values a received table may hold, judged value by value as SQLite
// itself reads them: a date is one that date() or datetime() gives back
// unchanged, a whole number one that CAST keeps, a length the characters
// length() counts, a text whole up to its end (no NUL hiding the rest). Each
// value alone in a received table must be refused exactly when SQLite's own
// reading says it breaks its column's rule.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "exchange/engine/transfer_table_check.h"

namespace crv {
namespace {

class TransferTableCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(company_.Open(dir_.filePath("company.sqlite"), true));
    ASSERT_TRUE(received_.Open(dir_.filePath("received.sqlite"), true));
    const QString table =
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, D DATETEXT, N INTEGER, R DOUBLE, S VARCHAR(5) COLLATE NOCASE)";
    ASSERT_TRUE(company_.Execute(table));
    ASSERT_TRUE(received_.Execute(table));
  }
  // The refusal of a table holding value (an SQL literal) in column alone.
  QString CheckOne(const QString& column, const QString& value) {
    EXPECT_TRUE(received_.Execute("DELETE FROM T"));
    EXPECT_TRUE(received_.Execute("INSERT INTO T (ID, " + column + ") VALUES (7, " + value + ")"));
    return CheckTableAgainstCompany(company_, received_, "T", false, true);
  }
  // SQLite's own verdict on the value now in column, by condition.
  bool SqliteSaysBroken(const QString& condition) {
    return received_.SelectValue("SELECT count(*) FROM T WHERE " + condition).toInt() > 0;
  }

  QTemporaryDir dir_;
  TMAdoConnection company_, received_;
};

TEST_F(TransferTableCheck, EachValueIsRefusedExactlyWhenSqliteReadsItAsBreakingItsColumn) {
  const QString date =
      "(D IS NOT NULL AND D <> '' AND NOT (typeof(D) = 'text' AND ((length(D) = 10 AND date(D, '+0 days') IS D) OR "
      "(length(D) = 19 AND datetime(D, '+0 days') IS D))))";
  const QString whole =
      "(N IS NOT NULL AND N IS NOT '' AND NOT (typeof(N) = 'integer' OR (typeof(N) = 'real' AND N = CAST(N AS "
      "INTEGER))))";
  const QString number = "(R IS NOT NULL AND R IS NOT '' AND (typeof(R) NOT IN ('integer', 'real') OR NOT (abs(R) < "
                         "1e12)))";
  // A text with a NUL is broken whatever its length: the rest is hidden.
  const QString text =
      "(typeof(S) = 'blob' OR (S IS NOT NULL AND length(S) > 5) OR (typeof(S) = 'text' AND instr(CAST(S AS BLOB), "
      "x'00') > 0))";
  const struct Case {
    const char* column;
    QString condition;
    QStringList values;
  } cases[] = {
      {"D", date,
       {"NULL", "''", "'2011-01-31'", "'2011-02-28'", "'2011-02-29'", "'2012-02-29'", "'2000-02-29'", "'1900-02-29'",
        "'2011-02-30'", "'2011-04-31'", "'2011-13-01'", "'2011-00-10'", "'2011-01-00'", "'2011-1-01x'", "'20110101  '",
        "'0000-01-01'", "'9999-12-31'", "'2011-01-01 00:00:00'", "'2011-01-01 23:59:59'", "'2011-01-01 24:00:00'",
        "'2011-01-01 12:60:00'", "'2011-01-01 12:00:60'", "'2011-01-01T12:00:00'", "'2011-01-01 12:00'",
        "' 2011-01-01'", "'2011/01/01'", "'２011-01-01'", "20110101", "2455563.5", "X'323031312D30312D3031'"}},
      {"N", whole,
       {"NULL", "''", "' '", "'12'", "12", "-3", "1.0", "1.5", "-0.0", "1e18", "9.3e18", "-9.223372036854775808e18",
        "9.223372036854775807e18", "1e300", "X''", "X'00'"}},
      {"R", number,
       {"NULL", "''", "'1'", "0", "1.25", "999999999999", "1000000000000", "-1000000000000", "-999999999999.99", "1e300",
        "-9223372036854775807", "X'01'"}},
      {"S", text,
       {"NULL", "''", "'abcde'", "'abcdef'", "'àèìòù'", "'àèìòùx'", "12345", "123456", "1.5", "X'41'",
        "'ab' || char(0) || 'cdefgh'", "'abc' || char(0)"}},
  };
  for (const Case& c : cases)
    for (const QString& value : c.values) {
      const QString refusal = CheckOne(c.column, value);
      EXPECT_EQ(!refusal.isEmpty(), SqliteSaysBroken(c.condition))
          << c.column << " = " << value.toStdString() << ": " << refusal.toStdString();
      if (!refusal.isEmpty())
        EXPECT_TRUE(refusal.startsWith(QString("tabella T, colonna %1, riga ID=7: ").arg(c.column)))
            << refusal.toStdString();
    }
}

// A text stored as bytes that are no UTF-8 would be read back with its
// characters replaced: refused, where SQLite itself cannot tell.
TEST_F(TransferTableCheck, ATextThatIsNotWholeUtf8IsRefused) {
  const struct {
    const char* bytes;  // hex of the stored text
    bool broken;
  } cases[] = {
      {"616263", false},    // abc
      {"c3a0c3a8", false},  // àè
      {"f09f9880", false},  // a character beyond the first plane
      {"61ff", true},       // a byte no UTF-8 starts with
      {"61c3", true},       // a sequence cut short
      {"c0af", true},       // "/" written long
      {"eda080", true},     // half of a surrogate pair
      {"f4908080", true},   // beyond U+10FFFF
      {"4142434445464748494a4b4c4d4e4f50ff", true},  // past the first sixteen plain bytes
  };
  for (const auto& c : cases) {
    const QString refusal = CheckOne("S", QStringLiteral("CAST(x'%1' AS TEXT)").arg(QLatin1String(c.bytes)));
    EXPECT_EQ(!refusal.isEmpty(), c.broken) << c.bytes << ": " << refusal.toStdString();
    if (c.broken)
      EXPECT_TRUE(refusal.startsWith("tabella T, colonna S, riga ID=7: testo non in UTF-8 valido"))
          << refusal.toStdString();
  }
}

TEST_F(TransferTableCheck, ARowWithoutItsKeyComesBeforeAnyValueAndTheFirstBrokenRowIsNamed) {
  ASSERT_TRUE(received_.Execute("CREATE TABLE K (A TEXT, B INTEGER, D DATETEXT, PRIMARY KEY (A, B))"));
  ASSERT_TRUE(company_.Execute("CREATE TABLE K (A TEXT, B INTEGER, D DATETEXT, PRIMARY KEY (A, B))"));
  ASSERT_TRUE(received_.Execute("INSERT INTO K VALUES ('x', 1, '2011-02-30'), ('y', 2, 'no'), ('z', NULL, NULL)"));
  EXPECT_EQ(CheckTableAgainstCompany(company_, received_, "K", false, true),
            "tabella K, colonna A+B, riga A=z B=: chiave mancante");
  ASSERT_TRUE(received_.Execute("DELETE FROM K WHERE A = 'z'"));
  EXPECT_EQ(CheckTableAgainstCompany(company_, received_, "K", false, true),
            "tabella K, colonna D, riga A=x B=1: data non valida \"2011-02-30\"");
  // A text key twice as the importers compare codes.
  ASSERT_TRUE(received_.Execute("UPDATE K SET D = NULL"));
  ASSERT_TRUE(received_.Execute("INSERT INTO K VALUES ('X ', 1, NULL)"));
  EXPECT_EQ(CheckTableAgainstCompany(company_, received_, "K", false, true).section(": ", 1),
            "chiave ripetuta in 2 righe");
}

// A company another workstation holds past the busy timeout has not lost
// its columns: the table is not measured against nothing (which let any
// value through), the read's failure is the fault.
TEST_F(TransferTableCheck, ACompanyThatCannotBeReadIsAFaultNotATableWithoutColumns) {
  ASSERT_TRUE(received_.Execute("INSERT INTO T (ID, D) VALUES (7, 'no date')"));
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(dir_.filePath("company.sqlite")));
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  company_.SetBusyTimeout(50);
  const FailureText fault = CheckTableAgainstCompany(company_, received_, "T", false, true);
  EXPECT_EQ(fault.kind(), FailureKind::Busy) << fault.toStdString();
  ASSERT_TRUE(other.Execute("ROLLBACK"));
  EXPECT_EQ(CheckTableAgainstCompany(company_, received_, "T", false, true),
            "tabella T, colonna D, riga ID=7: data non valida \"no date\"");
}

}  // namespace
}  // namespace crv
