// The statement of costs and revenues: created once per year and kind, its
// entry always the mirror of its last saved lines, a failed save keeping
// the earlier ones.
#include "yearend/engine/costs_revenues_statement.h"

#include <random>

#include "data/mem_dataset.h"
#include "support/qt_print.h"
#include "year_end_fixture.h"

namespace crv::test {
namespace {

// Saves statements of costs and revenues and reads back the journal entries they produce. Tests
// fill the shared buffer lines_, then Save writes it for one kind of statement, and Entry or
// direct queries compare what was booked with those lines. PROSEM.IDDOC ties the two together: it
// tells the next save which entry to replace, and the queries join through it. A PROSEM row must
// exist first, so EnsureStatement comes before any Save. The buffer keeps its rows between saves,
// so a second Save writes the earlier lines too unless the test empties it.
class Statement : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    DefineStatementLines(lines_);
  }
  void Line(const QString& account, double costs, double revenues) {
    lines_.Append();
    lines_.FieldByName("KEYCONTO")->SetAsString(account);
    lines_.FieldByName("COSTI")->SetAsCurrency(C(costs));
    lines_.FieldByName("RICAVI")->SetAsCurrency(C(revenues));
    lines_.Post();
  }
  // Saves as the window does: the earlier entry replaced, the new id kept.
  Outcome Save(int kind) {
    // Read before the write, since this id is what tells WriteStatement which entry to replace. A
    // statement never booked has 0 here.
    const qint64 previous =
        Value("SELECT IDDOC FROM PROSEM WHERE ANNO = '2011' AND MESE = ?", {StatementMonth(kind)}).toLongLong();
    qint64 entry = 0;
    const Outcome r = WriteStatement(Company(), 2011, kind, "PROSPETTO", previous, lines_, &entry);
    // Only a successful save moves the id. After a refusal PROSEM still points at the earlier
    // entry, which the tests then expect to find untouched.
    if (r) Exec("UPDATE PROSEM SET IDDOC = ? WHERE ANNO = '2011' AND MESE = ?", {entry, StatementMonth(kind)});
    return r;
  }
  // "account side amount" of the statement's entry, sorted.
  QString Entry(int kind) {
    // The inner join yields no rows when the statement has no entry; group_concat is then NULL and
    // the result an empty string. Sorting the texts makes the comparison independent of the order
    // in which the lines were booked.
    return Value("SELECT group_concat(r, ' | ') FROM (SELECT M.KEYCONTO || CASE WHEN M.DARE <> 0 THEN ' D ' || "
                 "printf('%.2f', M.DARE) ELSE ' A ' || printf('%.2f', M.AVERE) END || ' ' || M.DATREG AS r "
                 "FROM MOVCON M JOIN PROSEM P ON P.IDDOC = M.IDDOC WHERE P.ANNO = '2011' AND P.MESE = ? ORDER BY r)",
                 {StatementMonth(kind)})
        .toString();
  }
  TMemDataSet lines_;
};

TEST_F(Statement, CreatedOnceWithItsDefaultTitle) {
  bool created = false;
  ASSERT_TRUE(EnsureStatement(Company(), 2011, kFinalStatement, &created));
  EXPECT_TRUE(created);
  ASSERT_TRUE(EnsureStatement(Company(), 2011, kFinalStatement, &created));
  EXPECT_FALSE(created);
  // The 0 after the bar is IDDOC: creating the statement books nothing yet.
  EXPECT_EQ(Value("SELECT DES || '|' || IDDOC FROM PROSEM WHERE ANNO = '2011' AND MESE = '12'").toString(),
            "ANNOTAZ. FINALI COSTI/RIC. RILEV. AI FINI DEI REDDITI ANN0 2011|0");
  EXPECT_EQ(Count("PROSEM"), 1);
}

TEST_F(Statement, TheEntryBooksTheLinesAgainstTheBalanceAccount) {
  ASSERT_TRUE(EnsureStatement(Company(), 2011, kInitialStatement));
  const QString a = accounts_.subAccounts[21], b = accounts_.subAccounts[22];
  Line(a, 1000, 0);
  Line(b, 0, 300);
  ASSERT_TRUE(Save(kInitialStatement));
  // 1,000.00 of costs less 300.00 of revenues leaves 700.00, booked in credit on 90-02-02 so that
  // the entry balances.
  EXPECT_EQ(Entry(kInitialStatement),
            QString("%1 D 1000.00 2011-01-01 | %2 A 300.00 2011-01-01 | 90-02-02 A 700.00 2011-01-01").arg(a, b));
  // Every difference at zero: the entry goes and none comes.
  lines_.EmptyTable();
  // 50 less 50 books nothing, yet the line itself is still stored, hence one PROSEMRIG row and no
  // GIOCON row.
  Line(a, 50, 50);
  ASSERT_TRUE(Save(kInitialStatement));
  EXPECT_EQ(Entry(kInitialStatement), "");
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Count("PROSEMRIG"), 1);
}

TEST_F(Statement, EverySaveLeavesTheEntryMirroringTheLines) {
  ASSERT_TRUE(EnsureStatement(Company(), 2011, kFinalStatement));
  // The fixed seed repeats the same draws on every run, so a failure can be reproduced.
  std::mt19937 random(652);
  for (int save = 0; save < 5; ++save) {
    lines_.EmptyTable();
    QMap<QString, qint64> expected;  // account: cents, debit positive
    // The bound is drawn again at each check: the first pass always runs and a thirteenth never
    // does, giving 1 to 12 lines.
    for (int i = 0; i < 1 + int(random() % 12); ++i) {
      const QString account = accounts_.subAccounts[int(random() % 40)];
      // Amounts are drawn in whole cents so the expected sums stay exact; about one line in three
      // has no costs.
      const qint64 costs = random() % 3 ? qint64(random() % 100000) : 0, revenues = qint64(random() % 50000);
      Line(account, costs / 100.0, revenues / 100.0);
      // Costs of 300.00 and revenues of 125.00 add 17500. Lines that cancel each other out leave
      // their account in the map at 0, because each still has a difference to book.
      if (costs != revenues) expected[account] += costs - revenues;
    }
    ASSERT_TRUE(Save(kFinalStatement));
    // The entry's lines by account (an account may come twice) against the
    // lines' differences; the rest on the final balance account.
    qint64 rest = 0;
    for (auto e = expected.begin(); e != expected.end(); ++e) {
      EXPECT_EQ(Value("SELECT round(total(M.DARE - M.AVERE) * 100) FROM MOVCON M JOIN PROSEM P ON P.IDDOC = M.IDDOC "
                      "WHERE P.MESE = '12' AND M.KEYCONTO = ?",
                      {e.key()})
                    .toLongLong(),
                e.value())
          << e.key().toStdString();
      rest += e.value();
    }
    // Credit less debit, the reverse of the query above, so the balance account must equal the sum
    // of the differences with the same sign.
    EXPECT_EQ(Value("SELECT round(total(M.AVERE - M.DARE) * 100) FROM MOVCON M JOIN PROSEM P ON P.IDDOC = M.IDDOC "
                    "WHERE P.MESE = '12' AND M.KEYCONTO = '90-02-01'")
                  .toLongLong(),
              rest);
    EXPECT_EQ(Count("GIOCON"), expected.isEmpty() ? 0 : 1);
    EXPECT_EQ(Count("PROSEMRIG"), lines_.RecordCount());
    // Run after every save, this also shows that the amounts of the replaced entry have left the
    // account balances.
    EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  }
}

TEST_F(Statement, AFailedSaveKeepsTheEarlierLinesAndEntry) {
  ASSERT_TRUE(EnsureStatement(Company(), 2011, kFinalStatement));
  Line(accounts_.subAccounts[25], 400, 0);
  ASSERT_TRUE(Save(kFinalStatement));
  const QStringList before = Dump({"GIOCON", "MOVCON", "SALDI", "PROSEM", "PROSEMRIG"});
  // The buffer now holds the valid line of 400 and this one, so the dump also proves that the
  // valid line was not saved alone.
  Line("99-99-99", 10, 0);
  EXPECT_FALSE(Save(kFinalStatement));
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "SALDI", "PROSEM", "PROSEMRIG"}), before);

  ASSERT_TRUE(DeleteStatementParts(Company(), 2011, kFinalStatement,
                                   Value("SELECT IDDOC FROM PROSEM WHERE MESE = '12'").toLongLong()));
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Count("PROSEMRIG"), 0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

// The statement's entry printed on the definitive journal: saving the
// statement again and deleting it are refused naming the entry, lines and
// entry as they were; unlocked, the save replaces it, the year being saved.
TEST_F(Statement, AnEntryPrintedOnTheDefinitiveJournalKeepsTheStatement) {
  ASSERT_TRUE(EnsureStatement(Company(), 2011, kFinalStatement));
  Line(accounts_.subAccounts[25], 400, 0);
  ASSERT_TRUE(Save(kFinalStatement));
  const qint64 entry = Value("SELECT IDDOC FROM PROSEM WHERE MESE = '12'").toLongLong();
  Exec("UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?", {entry});
  const QStringList before = Dump({"GIOCON", "MOVCON", "SALDI", "PROSEM", "PROSEMRIG"});
  // The final statement's entry is dated the last day of the year, and the message carries its id.
  const QString refusal =
      QString("La registrazione del 31/12/2011 (rif. %1)\rMovimento gia' stampato sul bollato").arg(entry);
  Line(accounts_.subAccounts[26], 0, 100);
  const Outcome saved = Save(kFinalStatement);
  EXPECT_EQ(saved.kind(), FailureKind::Printed);
  EXPECT_EQ(saved.Message(), refusal);
  const Outcome deleted = DeleteStatementParts(Company(), 2011, kFinalStatement, entry);
  EXPECT_EQ(deleted.kind(), FailureKind::Printed);
  EXPECT_EQ(deleted.Message(), refusal);
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "SALDI", "PROSEM", "PROSEMRIG"}), before);

  Exec("UPDATE GIOCON SET OKBOLL = 0 WHERE IDDOC = ?", {entry});
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  // The flag is set both in the table and in the parameters already loaded, so the two agree that
  // the year is saved.
  Company().MutableParacon().OKSAVEFISC = true;
  ASSERT_TRUE(Save(kFinalStatement));
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {entry}), 0);
  // Both lines are stored now, the 400 of costs and the 100 of revenues that the refused save had
  // left out.
  EXPECT_EQ(Count("PROSEMRIG"), 2);
}

}  // namespace
}  // namespace crv::test
