// The journal writer: headers, lines, the balances that follow them and the
// marks a posting leaves.
#include <QDate>
#include <gtest/gtest.h>

#include "common/dates.h"
#include "data/mem_dataset.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/ledger_balances.h"
#include "posting_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

using JournalWriterTest = PostingTest;

// Posts entries into a test database and reads back the header, the lines and the balances they
// move. A document is written in two steps: WriteGiocon with an iddoc of 0 draws the id, then
// WriteMovconRows stores the lines under it and updates SALDI and SALDICENTRO. Many tests use Post
// for both steps, and lastOutcome_ then explains a failure. The expected marks and balance columns
// depend on the fiscal year being 2011. The last tests cover the entry line sets and lists that
// feed the writer.
TEST_F(JournalWriterTest, NewHeaderTakesItsDefaultsAndFiscalMark) {
  struct Case {
    QDate date;
    int okfisc;
  } cases[] = {{QDate(2011, 1, 1), -1},    // first day of the fiscal year
               {QDate(2011, 12, 31), -1},  // last day
               {QDate(2010, 12, 31), 0},   // the day before
               {QDate(2012, 1, 1), 0}};    // the day after
  for (const Case& c : cases) {
    qint64 iddoc = 0;
    ASSERT_TRUE(test::WithEdit(Company(), iddoc,
                               [&](DocumentEdit& edit) { return WriteGiocon(edit, "VENDITA", "C1", "U1", c.date); }));
    ASSERT_GT(iddoc, 0);
    QList<QVariantList> rows;
    ASSERT_TRUE(Db().Select("SELECT DATREG, ANNO, MESE, DESMOV, CODCENTRO, UNIPRO, OKFISC, OKIVA, OKBOLL, OKINI, "
                            "CODCAU, NEWOP, FLAGTRASF FROM GIOCON WHERE IDDOC = ?",
                            {iddoc}, &rows));
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& r = rows[0];
    EXPECT_EQ(r[0].toString(), c.date.toString("yyyy-MM-dd"));
    EXPECT_EQ(r[1].toString(), QString::number(c.date.year()));
    EXPECT_EQ(r[2].toString(), c.date.toString("MM"));
    EXPECT_EQ(r[3].toString(), "VENDITA");
    EXPECT_EQ(r[6].toInt(), c.okfisc) << c.date.toString().toStdString();
    EXPECT_EQ(r[7].toInt(), -1);
    EXPECT_EQ(r[8].toInt(), 0);
    EXPECT_EQ(r[9].toInt(), 0);
    EXPECT_EQ(r[10].toString(), "");
    EXPECT_EQ(r[11].toString(), "SYS");
    EXPECT_EQ(r[12].toInt(), 1);
  }
}

// The second write passes the id drawn by the first, so it updates that row instead of adding one.
// OKBOLL is changed by hand in between to show that a rewrite leaves it alone.
TEST_F(JournalWriterTest, RewriteKeepsTheRowAndItsInsertFlags) {
  qint64 iddoc = 0;
  ASSERT_TRUE(test::WithEdit(
      Company(), iddoc, [&](DocumentEdit& edit) { return WriteGiocon(edit, "PRIMA", "", "", QDate(2011, 3, 1)); }));
  Exec("UPDATE GIOCON SET OKBOLL = -1, FLAGTRASF = 3 WHERE IDDOC = ?", {iddoc});
  const qint64 kept = iddoc;
  ASSERT_TRUE(test::WithEdit(
      Company(), iddoc, [&](DocumentEdit& edit) { return WriteGiocon(edit, "SECONDA", "", "", QDate(2012, 2, 1)); }));
  EXPECT_EQ(iddoc, kept);
  EXPECT_EQ(Count("GIOCON"), 1);
  EXPECT_EQ(Value("SELECT DESMOV || ANNO || MESE FROM GIOCON").toString(), "SECONDA201202");
  // The fiscal mark is worked out again from the new date: March 2011 was inside the year,
  // February 2012 is not.
  EXPECT_EQ(Value("SELECT OKFISC FROM GIOCON").toInt(), 0);
  EXPECT_EQ(Value("SELECT OKBOLL FROM GIOCON").toInt(), -1);
  // The rewrite turns the 3 set by hand into 2, whereas a new header starts at 1.
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM GIOCON").toInt(), 2);
}

// A description of 76 characters makes the write fail as a whole: no shortened row is stored, and
// the caller's iddoc stays 0.
TEST_F(JournalWriterTest, TooLongTextIsRefusedNotCut) {
  qint64 iddoc = 0;
  EXPECT_FALSE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
    return WriteGiocon(edit, QString(76, 'X'), "", "", QDate(2011, 3, 1));
  }));
  EXPECT_EQ(iddoc, 0);
  EXPECT_EQ(Count("GIOCON"), 0);
}

TEST_F(JournalWriterTest, EmptyLinesKeepTheirNumbers) {
  // The second line has no account and the fourth no amount, so neither is stored. The others keep
  // their places in the list, giving IDRIG 1 and 3 rather than 1 and 2. The stored lines balance
  // at 100, since the 50 on the blank line does not count.
  TEntryLines lines = {Line("01-01-01", 100, 0), Line("", 50, 0), Line("05-01-01", 0, 100),
                       Line("05-01-01", 0, 0)};
  const qint64 iddoc = Post(QDate(2011, 4, 10), lines);
  ASSERT_GT(iddoc, 0) << lastOutcome_.toStdString();
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT IDRIG, KEYCONTO FROM MOVCON WHERE IDDOC = ? ORDER BY IDRIG", {iddoc}, &rows));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][0].toInt(), 1);
  EXPECT_EQ(rows[1][0].toInt(), 3);
}

TEST_F(JournalWriterTest, LineColumnsRoundedAndCopiedFromTheEntry) {
  // Half a cent rounds up, so 10.005 is stored as 10.01 and matches the credit line.
  TEntryLine debit = Line("01-01-01", 10.005, 0);
  debit.NOTE = "NOTA";
  debit.UNIPRO = "U1";
  // The centre C2 and the opening mark are given once for the entry and must reach the line, while
  // NOTE and UNIPRO belong to the line itself.
  const qint64 iddoc = Post(QDate(2011, 4, 10), {debit, Line("05-01-01", 0, 10.01)}, "C2", true);
  ASSERT_GT(iddoc, 0) << lastOutcome_.toStdString();
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT DARE, CODCENTRO, NOTE, UNIPRO, OKFISC, OKINI, ANNO, MESE, DATREG FROM MOVCON "
                          "WHERE IDDOC = ? AND IDRIG = 1",
                          {iddoc}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 10.01);
  EXPECT_EQ(rows[0][1].toString(), "C2");
  EXPECT_EQ(rows[0][2].toString(), "NOTA");
  EXPECT_EQ(rows[0][3].toString(), "U1");
  EXPECT_EQ(rows[0][4].toInt(), -1);
  EXPECT_EQ(rows[0][5].toInt(), -1);
  EXPECT_EQ(rows[0][6].toString(), "2011");
  EXPECT_EQ(rows[0][7].toString(), "04");
  EXPECT_EQ(rows[0][8].toString(), "2011-04-10");
}

// Which balance columns one line of 100 moves, by date and kind of entry.
TEST_F(JournalWriterTest, BalanceColumnsByDateAndEntryKind) {
  struct Case {
    const char* what;
    QDate date;
    bool okini;
    // DAREINI, DAREFISC, DAREPROG, D<mm>, DPROG<mm>; -999999: no row at all
    double ini, fisc, prog, month, progMonth;
  } cases[] = {
      {"before the fiscal year", QDate(2010, 12, 31), false, -999999, -999999, -999999, -999999, -999999},
      {"inside", QDate(2011, 5, 20), false, 0, 100, 100, 100, 100},
      {"opening entry", QDate(2011, 1, 1), true, 100, 100, 100, 100, 100},
      {"after the fiscal year", QDate(2012, 2, 3), false, 0, 0, 100, 0, 100},
  };
  // An entry before the fiscal year moves no balance. One inside it moves the fiscal total, the
  // running total and both month columns, and an opening entry moves DAREINI as well. One after
  // the year moves only DAREPROG and the DPROG column of its month, so 3 February 2012 adds 100 to
  // DPROG02 but nothing to D02 or DAREFISC.
  for (const Case& c : cases) {
    // Without this the amounts of one case would add up with those of the next, and the first case
    // could not show that no row is created.
    Exec("DELETE FROM SALDI");
    const qint64 iddoc = Post(c.date, {Line("01-01-01", 100, 0), Line("05-01-01", 0, 100)}, QString(), c.okini);
    ASSERT_GT(iddoc, 0) << c.what << ": " << lastOutcome_.toStdString();
    const QString mm = c.date.toString("MM");
    EXPECT_EQ(Balance("01-01-01", "DAREINI"), c.ini) << c.what;
    EXPECT_EQ(Balance("01-01-01", "DAREFISC"), c.fisc) << c.what;
    EXPECT_EQ(Balance("01-01-01", "DAREPROG"), c.prog) << c.what;
    EXPECT_EQ(Balance("01-01-01", "D" + mm), c.month) << c.what;
    EXPECT_EQ(Balance("01-01-01", "DPROG" + mm), c.progMonth) << c.what;
    // Skipped for the date before the fiscal year, where prog is -999999 and the contra account
    // has no row either.
    if (c.prog > 0) {
      EXPECT_EQ(Balance("05-01-01", "AVEREPROG"), 100) << c.what;
      EXPECT_EQ(Balance("05-01-01", "DAREPROG"), 0) << c.what;
    }
    // The header mark follows the same rule as DAREFISC: both -999999 and 0 lead to an expected
    // mark of 0.
    EXPECT_EQ(Value("SELECT OKFISC FROM GIOCON WHERE IDDOC = ?", {iddoc}).toInt(), c.fisc > 0 ? -1 : 0);
  }
}

TEST_F(JournalWriterTest, SummaryAccountsCentresAndAccountsWithoutDescription) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00055', 'VERDI', 4, '')");
  // The three debits, 120 + 30 + 5, balance the credit of 155. Each takes a different route: a
  // customer whose summary account has a description, a customer whose summary account has none,
  // and an account without a description of its own.
  ASSERT_GT(Post(QDate(2011, 6, 1), {Line("C-00012", 120, 0), Line("C-00099", 30, 0), Line("77-77-77", 5, 0),
                                      Line("05-01-01", 0, 155)},
                 ""),
            0)
      << lastOutcome_.toStdString();
  // The customer and its summary account, TIPOCONTO each from its own row.
  EXPECT_EQ(Balance("C-00012", "DAREFISC"), 120);
  EXPECT_EQ(Balance("20-01-01", "DAREFISC"), 120);
  EXPECT_EQ(Value("SELECT TIPOCONTO FROM SALDI WHERE KEYCONTO = 'C-00012'").toInt(), 4);
  EXPECT_EQ(Value("SELECT TIPOCONTO FROM SALDI WHERE KEYCONTO = '20-01-01'").toInt(), 1);
  // A summary account missing from DESCONTI keeps the customer's type.
  EXPECT_EQ(Balance("99-99-99", "DAREFISC"), 30);
  EXPECT_EQ(Value("SELECT TIPOCONTO FROM SALDI WHERE KEYCONTO = '99-99-99'").toInt(), 4);
  // No DESCONTI row: the line is posted, no balance moves.
  EXPECT_EQ(Count("MOVCON", "KEYCONTO = '77-77-77'"), 1);
  EXPECT_EQ(Count("SALDI", "KEYCONTO = '77-77-77'"), 0);
  EXPECT_EQ(Count("SALDICENTRO", "KEYCONTO = '77-77-77'"), 0);
  // A blank centre is kept under "*".
  EXPECT_EQ(Balance("C-00012", "DAREFISC", "*"), 120);
  EXPECT_EQ(Balance("20-01-01", "DAREFISC", "*"), 120);
  // The same customer under a second centre: SALDICENTRO keeps 120 under "*" and 10 under C3 as
  // separate rows, while SALDI holds the sum, 130.
  ASSERT_GT(Post(QDate(2011, 6, 2), {Line("C-00012", 10, 0), Line("05-01-01", 0, 10)}, "C3"), 0);
  EXPECT_EQ(Balance("C-00012", "DAREFISC", "C3"), 10);
  EXPECT_EQ(Balance("C-00012", "DAREFISC", "*"), 120);
  EXPECT_EQ(Balance("C-00012", "DAREFISC"), 130);
}

TEST_F(JournalWriterTest, PostThenDeleteLeavesEveryBalanceAsBefore) {
  // The amounts are chosen for their rounding: with plain doubles 0.1 + 0.2 - 0.2 gives
  // 0.10000000000000003, and the row would no longer match the dump taken here.
  ASSERT_GT(Post(QDate(2011, 2, 1), {Line("C-00012", 0.1, 0), Line("05-01-01", 0, 0.1)}), 0);
  const QStringList before = DumpTable(Db(), "SALDI") + DumpTable(Db(), "SALDICENTRO");
  const qint64 iddoc =
      Post(QDate(2011, 2, 7), {Line("C-00012", 0.2, 0), Line("01-01-01", 1234.56, 0), Line("05-01-01", 0, 1234.76)},
           "C1", true);
  ASSERT_GT(iddoc, 0);
  ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {iddoc}), 0);
  EXPECT_EQ(Count("MOVCON", "IDDOC = ?", {iddoc}), 0);
  QStringList after = DumpTable(Db(), "SALDI") + DumpTable(Db(), "SALDICENTRO");
  // The rows the second entry created stay, at zero.
  EXPECT_EQ(Count("SALDICENTRO", "CODCENTRO = 'C1' AND KEYCONTO = '01-01-01' AND DAREPROG = 0 AND DAREINI = 0"), 1);
  // Looks for each earlier row instead of comparing the lists, because the rows left at zero make
  // the second dump longer.
  for (const QString& row : before) EXPECT_TRUE(after.contains(row)) << row.toStdString();
  EXPECT_TRUE(CompareBalancesWithJournal(Db(), Company().YearStart()).isEmpty());
}

TEST_F(JournalWriterTest, DeleteSubtractsOnlyFromExistingRows) {
  const qint64 iddoc = Post(QDate(2011, 2, 1), {Line("01-01-01", 5, 0), Line("05-01-01", 0, 5)}, "C1");
  ASSERT_GT(iddoc, 0);
  // With the SALDI row gone, the delete has nothing to subtract from. It must not create a row
  // holding -5, while the SALDICENTRO row of the same account, still present, goes from 5 to 0.
  Exec("DELETE FROM SALDI WHERE KEYCONTO = '01-01-01'");
  ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteMovconRows(edit); }));
  EXPECT_EQ(Count("SALDI", "KEYCONTO = '01-01-01'"), 0);
  EXPECT_EQ(Balance("01-01-01", "DAREPROG", "C1"), 0);
  EXPECT_EQ(Balance("05-01-01", "AVEREPROG"), 0);
  EXPECT_TRUE(test::WithEdit(Company(), 987654,
                             [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));  // no header: nothing to do
}

TEST_F(JournalWriterTest, FailedBalanceStopsTheWriter) {
  // The entry below has a blank centre, but that is kept under "*", so SALDICENTRO is still
  // written and the trigger fires.
  Exec("CREATE TEMP TRIGGER refuse_saldi BEFORE INSERT ON main.SALDICENTRO "
       "WHEN NEW.KEYCONTO = '05-01-01' BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
  // This outer level keeps the writes made before the failure visible, so the test can count them
  // before the commit is refused.
  NestedTransaction tx(Db());
  qint64 iddoc = 0;
  ASSERT_TRUE(test::WithEdit(Company(), iddoc,
                             [&](DocumentEdit& edit) { return WriteGiocon(edit, "X", "", "", QDate(2011, 2, 1)); }));
  const Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
    // The first line goes through. The second is stored in MOVCON before its balance is refused,
    // and the third is not reached, hence the 2 rows counted below.
    return WriteMovconRows(edit, {Line("01-01-01", 5, 0), Line("05-01-01", 0, 5), Line("01-01-01", 1, 0)}, "", 0,
                           QDate(2011, 2, 1));
  });
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("rifiutato")) << r.Message().toStdString();
  EXPECT_EQ(Count("MOVCON", "IDDOC = ?", {iddoc}), 2);  // stopped at the failing line
  EXPECT_FALSE(tx.Commit());                           // and the document does not survive
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
}

TEST_F(JournalWriterTest, PostingMarksSavesAndLowersJournalPrints) {
  // November starts at 2 and the other months at 3, to show that a posting lowers a flag to 2 and
  // does not simply take one off.
  for (int m = 1; m <= 12; ++m)
    Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', ?, '#', ?)",
         {QString("STP.GIOCON.%1").arg(m, 2, 10, QChar('0')), m == 11 ? 2 : 3});
  // An entry of September lowers months 9 to 12 and leaves 1 to 8 at 3. The fallback of -9 in the
  // check would expose a missing flag.
  ASSERT_GT(Post(QDate(2011, 9, 30), {Line("01-01-01", 5, 0), Line("05-01-01", 0, 5)}), 0);
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(CompanyFlagValue(Company(), "2011", QString("STP.GIOCON.%1").arg(m, 2, 10, QChar('0')), -9),
              m < 9 ? 3 : 2)
        << m;
  // The fallback is 0, so -1 can only come from a mark that the posting stored.
  EXPECT_EQ(CompanyFlagValue(Company(), "2011", "RED.SAVEFISC", 0), -1);
  EXPECT_EQ(CompanyFlagValue(Company(), "2011", "BIL.SAVEFISC", 0), -1);
  // A delete lowers from the entry's month too.
  Exec("UPDATE FLAGVALUE SET VALNUM = 3 WHERE FLAGNAME LIKE 'STP.GIOCON.%'");
  const qint64 december = Post(QDate(2011, 12, 5), {Line("01-01-01", 5, 0), Line("05-01-01", 0, 5)});
  // The posting has itself lowered December, so the flags go back to 3; otherwise the 2 found at
  // the end could not be credited to the delete.
  Exec("UPDATE FLAGVALUE SET VALNUM = 3 WHERE FLAGNAME LIKE 'STP.GIOCON.%'");
  ASSERT_TRUE(test::WithEdit(Company(), december, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
  EXPECT_EQ(CompanyFlagValue(Company(), "2011", "STP.GIOCON.11", 0), 3);
  EXPECT_EQ(CompanyFlagValue(Company(), "2011", "STP.GIOCON.12", 0), 2);
}

TEST_F(JournalWriterTest, RaisedFlagsHoldEveryValueTheyWriteByteForByte) {
  // Rows there before, each off from what a raise writes in one way (the
  // columns compare without case; the stored bytes must still change).
  const QString stamp = SqlDateTime(Company().Now());
  // F.SAME already holds what a raise writes. Each other row differs in one column: the case of
  // the operator code, a text or NULL in VALSTR, an old date, or a value of 0 or NULL. An update
  // that skips rows judged equal without regard to case would miss F.OPCASE. The stamp is read
  // once beforehand, so the check relies on Company().Now() giving the same time during the raise.
  struct Case {
    const char* name;
    QVariant valnum, valstr, datultagg, codop;
  } cases[] = {
      {"F.SAME", -1, "", stamp, "SYS"},         {"F.OPCASE", -1, "", stamp, "sys"},
      {"F.TEXT", -1, "x", stamp, "SYS"},        {"F.NULLTEXT", -1, QVariant(), stamp, "SYS"},
      {"F.OLDSTAMP", -1, "", "2011-01-01", "SYS"}, {"F.VALUE", 0, "", stamp, "SYS"},
      {"F.NULLVALUE", QVariant(), "", stamp, "SYS"},
  };
  QStringList names;
  for (const Case& c : cases) {
    Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) VALUES ('2011', ?, 'A', ?, "
         "?, ?, ?)",
         {QString(c.name), c.valnum, c.valstr, c.datultagg, c.codop});
    names << c.name;
  }
  ASSERT_TRUE(SetCompanyFlagsBool(Company(), "2011", names, true));
  // This flag has no row yet, so the raise creates it with TIPO '#'; the rows inserted above keep
  // their 'A'.
  ASSERT_TRUE(SetCompanyFlagBool(Company(), "2011", "F.SINGLE", true));
  names << "F.SINGLE";
  // quote() writes NULL differently from an empty text and shows -1.0 as a real number. The
  // comparison is made on strings in C++, where 'sys' and 'SYS' differ, and not by the column's
  // own rule.
  for (const QString& name : names)
    EXPECT_EQ(Value("SELECT quote(VALNUM) || ' ' || quote(VALSTR) || ' ' || quote(DATULTAGG) || ' ' || quote(CODOP) "
                    "|| ' ' || TIPO FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = ?",
                    {name})
                  .toString()
                  .toStdString(),
              QString("-1.0 '' '%1' 'SYS' %2").arg(stamp, name == "F.SINGLE" ? "#" : "A").toStdString())
        << name.toStdString();
}

TEST_F(JournalWriterTest, HeaderDatasetGetsItsIdAndOpeningMark) {
  TMemDataSet header;
  header.FieldDefs().Add("IDDOC", ftInteger);
  header.FieldDefs().Add("OKINI", ftInteger);
  header.Open();
  header.Append();
  // The opening mark is set only on the header set. Both stored lines must take it from there,
  // which is also what brings the 7 into DAREINI.
  header.FieldByName("OKINI")->SetAsInteger(-1);
  TMemDataSet lines;
  DefineEntryLineSet(lines);
  ASSERT_TRUE(AppendEntryLine(Company(), lines, "01-01-01", "D", "", "", Currency::FromUnits(7)));
  ASSERT_TRUE(AppendEntryLine(Company(), lines, "05-01-01", "A", "", "", Currency::FromUnits(7)));
  qint64 drawn = 0;
  // The id drawn goes both to the IDDOC field of the header set and to the caller's variable. The
  // second edit needs them to agree, since it opens the document by one and passes the other with
  // the header.
  ASSERT_TRUE(test::WithEdit(Company(), drawn, [&](DocumentEdit& edit) {
    return WriteGiocon(edit, &header, "APERTURA", "", "", QDate(2011, 1, 1));
  }));
  const qint64 iddoc = header.FieldByName("IDDOC")->AsLargeInt();
  ASSERT_GT(iddoc, 0);
  EXPECT_EQ(drawn, iddoc) << "the edit's document";
  ASSERT_TRUE(test::WithEdit(Company(), drawn, [&](DocumentEdit& edit) {
    return WriteMovconRows(edit, header, lines, "", 0, QDate(2011, 1, 1));
  }));
  EXPECT_EQ(Count("MOVCON", "IDDOC = ? AND OKINI = -1", {iddoc}), 2);
  EXPECT_EQ(Balance("01-01-01", "DAREINI"), 7);

  TMemDataSet loaded;
  DefineEntryLineSet(loaded);
  // Reads the lines back through both forms, by header set into a set and by iddoc into a list;
  // the two must agree on order, amounts and description.
  ASSERT_TRUE(LoadMovconLines(Company(), header, loaded));
  ASSERT_EQ(loaded.RecordCount(), 2);
  EXPECT_EQ(loaded.FieldByName("KEYCONTO")->AsString(), "01-01-01");
  EXPECT_EQ(loaded.FieldByName("DARE")->AsFloat(), 7);
  // The description read back is the account's, the lines storing none.
  const QString des = Value("SELECT DES FROM DESCONTI WHERE KEYCONTO = '01-01-01'").toString();
  ASSERT_FALSE(des.isEmpty());
  EXPECT_EQ(loaded.FieldByName("DESCONTO")->AsString(), des);
  TEntryLines typed;
  ASSERT_TRUE(LoadMovconLines(Company(), iddoc, typed));
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[1].AVERE, Currency::FromUnits(7));
  EXPECT_EQ(typed[0].DESCONTO, des);
}

TEST_F(JournalWriterTest, FailedWriteGivesTheDrawnIdBack) {
  TMemDataSet header;
  header.FieldDefs().Add("IDDOC", ftInteger);
  header.Open();
  header.Append();
  qint64 drawn = 0;
  // The description of 80 characters is refused, and the header set must then read 0 again, so it
  // does not carry the id of a document that was not stored.
  EXPECT_FALSE(test::WithEdit(Company(), drawn, [&](DocumentEdit& edit) {
    return WriteGiocon(edit, &header, QString(80, 'X'), "", "", QDate(2011, 1, 1));
  }));
  EXPECT_EQ(header.FieldByName("IDDOC")->AsLargeInt(), 0);
}

TEST_F(JournalWriterTest, AppendEntryLineBySideAndAmount) {
  // A negative amount changes side and loses its sign: -10 on D becomes a credit of 10, and -2.345
  // on A a debit of 2.35 after rounding. An unknown side still appends a line, with neither amount
  // set. An account that is empty or has no description, or an amount of zero, appends nothing.
  struct Case {
    const char* account;
    const char* side;
    double amount;
    bool appended;
    QVariant debit, credit;
  } cases[] = {
      {"01-01-01", "D", 10, true, 10.0, 0.0},   {"01-01-01", "D", -10, true, 0.0, 10.0},
      {"01-01-01", "A", 10, true, 0.0, 10.0},   {"01-01-01", "A", -2.345, true, 2.35, 0.0},
      {"01-01-01", "X", 10, true, QVariant(), QVariant()},
      {"77-77-77", "D", 10, false, {}, {}},     {"01-01-01", "D", 0, false, {}, {}},
      {"", "D", 10, false, {}, {}},
  };
  for (const Case& c : cases) {
    TMemDataSet lines;
    DefineEntryLineSet(lines);
    const bool appended =
        AppendEntryLine(Company(), lines, c.account, c.side, "U1", "NOTA", Currency::FromDouble(c.amount));
    EXPECT_EQ(appended, c.appended) << c.account << c.side << c.amount;
    EXPECT_EQ(lines.RecordCount(), c.appended ? 1 : 0);
    // The same line onto a list, kept when its account has a description.
    TEntryLines list;
    // The result is not checked here, because for a list it is KeepDescribedEntryLines that
    // decides by description. The comparison with the set therefore comes after both calls.
    AppendEntryLine(Company(), list, c.account, c.side, "U1", "NOTA", Currency::FromDouble(c.amount));
    KeepDescribedEntryLines(Company(), list);
    ASSERT_EQ(list.size(), c.appended ? 1u : 0u) << c.account << c.side << c.amount;
    if (!c.appended) continue;
    EXPECT_EQ(lines.FieldByName("DESCONTO")->AsString(), "CASSA");
    EXPECT_EQ(lines.FieldByName("DARE")->Value(), c.debit) << c.side << c.amount;
    EXPECT_EQ(lines.FieldByName("AVERE")->Value(), c.credit) << c.side << c.amount;
    EXPECT_EQ(lines.FieldByName("NOTE")->AsString(), "NOTA");
    EXPECT_EQ(lines.FieldByName("UNIPRO")->AsString(), "U1");
    EXPECT_EQ(list[0].DESCONTO, "CASSA");
    // A set can leave an amount null, but a list holds a Currency, so the null expected for side X
    // becomes 0.0 here.
    EXPECT_EQ(QVariant(list[0].DARE.ToDouble()), c.debit.isValid() ? c.debit : QVariant(0.0)) << c.side;
    EXPECT_EQ(QVariant(list[0].AVERE.ToDouble()), c.credit.isValid() ? c.credit : QVariant(0.0)) << c.side;
    EXPECT_EQ(list[0].NOTE, "NOTA");
    EXPECT_EQ(list[0].UNIPRO, "U1");
  }
}

TEST_F(JournalWriterTest, CopiedLinesReplaceASetsLinesAndTheirCentreGoesWhereTheSetHasTheColumn) {
  TEntryLines list;
  ASSERT_TRUE(AppendEntryLine(Company(), list, "01-01-01", "D", "", "N1", Currency::FromUnits(1)));
  ASSERT_TRUE(AppendEntryLine(Company(), list, "05-01-01", "A", "", "", Currency::FromUnits(1)));
  KeepDescribedEntryLines(Company(), list);
  list[0].CODCENTRO = "C9";
  // This set has a centre column but none for NOTE or UNIPRO, so the copy has to cope with columns
  // that are absent as well as with the extra one.
  TMemDataSet lines;
  lines.FieldDefs().Add("KEYCONTO", ftString, 8);
  lines.FieldDefs().Add("DESCONTO", ftString, 30);
  lines.FieldDefs().Add("DARE", ftFloat);
  lines.FieldDefs().Add("AVERE", ftFloat);
  lines.FieldDefs().Add("CODCENTRO", ftString, 4);
  lines.Open();
  // This line of 3 must be gone after the copy: two records remain, not three, and the first is
  // the list's own.
  ASSERT_TRUE(AppendEntryLine(Company(), lines, "05-01-01", "D", "", "", Currency::FromUnits(3)));
  CopyEntryLines(list, lines);
  ASSERT_EQ(lines.RecordCount(), 2);
  EXPECT_EQ(lines.FieldByName("KEYCONTO")->AsString(), "01-01-01");
  EXPECT_EQ(lines.FieldByName("DESCONTO")->AsString(), "CASSA");
  EXPECT_EQ(lines.FieldByName("CODCENTRO")->AsString(), "C9");
  TMemDataSet plain;
  DefineEntryLineSet(plain);
  CopyEntryLines(list, plain);
  ASSERT_EQ(plain.RecordCount(), 2);
  EXPECT_EQ(plain.FieldByName("NOTE")->AsString(), "N1");
  // The copy leaves the set on its first line, so the credit has to be reached by moving to the
  // last.
  plain.Last();
  EXPECT_EQ(plain.FieldByName("AVERE")->AsCurrency(), Currency::FromUnits(1));
}

TEST_F(JournalWriterTest, EntryLineTotalsAndFilledLines) {
  TMemDataSet lines;
  DefineEntryLineSet(lines);
  ASSERT_TRUE(AppendEntryLine(Company(), lines, "01-01-01", "D", "", "", Currency::FromDouble(10.5)));
  ASSERT_TRUE(AppendEntryLine(Company(), lines, "05-01-01", "A", "", "", Currency::FromDouble(4)));
  ASSERT_TRUE(AppendEntryLine(Company(), lines, "05-01-01", "A", "", "", Currency::FromDouble(6.5)));
  EXPECT_TRUE(IsEntryLineFilled(lines));
  // The two credits, 4 + 6.5, add up to the debit of 10.5. The sum is taken before the unfinished
  // line below is appended.
  const EntryLineTotals totals = SumEntryLines(Company(), lines);
  EXPECT_EQ(totals.debit, Currency::FromDouble(10.5));
  EXPECT_EQ(totals.credit, Currency::FromDouble(10.5));
  // An account alone does not make a line filled, since no amount has been entered. Cancel then
  // drops the pending record instead of storing it.
  lines.Append();
  lines.FieldByName("KEYCONTO")->SetAsString("01-01-01");
  EXPECT_FALSE(IsEntryLineFilled(lines));
  lines.Cancel();
}

}  // namespace
}  // namespace crv::test
