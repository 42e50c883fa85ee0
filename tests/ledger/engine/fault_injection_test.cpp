// A write that fails anywhere leaves nothing behind: a temporary trigger
// makes the Nth write of one table fail, the writer reports it, and after
// the caller's rollback every table is as it was.
#include <gtest/gtest.h>

#include "posting_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Runs a document save and a document delete while a trigger makes one chosen row write fail, then
// compares full dumps of the tables named here. For one table at a time, a test first runs the
// operation with the counter armed but not failing, reads how many writes it made and rolls it
// back. It then repeats the same operation with the failure at chosen positions within that count.
// Arm runs before the caller's transaction opens, so the rollback does not take the triggers with
// it.
const char* const kTables[] = {"GIOCON", "MOVCON", "MOVIVA", "SALDI", "SALDICENTRO", "FLAGVALUE", "PROGSEZ", "IDDOC"};

class FaultInjectionTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 10, 10, &accounts_));
    Exec("CREATE TEMP TABLE fault_counter (n INTEGER)");
    Exec("INSERT INTO fault_counter VALUES (0)");
    // The month is padded to two digits, so 1 gives STP.GIOCON.01. The value 3 leaves the posting
    // something to lower.
    for (int m = 1; m <= 12; ++m)
      Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', ?, '#', 3)",
           {QString("STP.GIOCON.%1").arg(m, 2, 10, QChar('0'))});
  }

  // Counts the writes of table; the Nth raises (never when fail is 0).
  void Arm(const QString& table, int fail) {
    // The trigger names are fixed, so the old ones must go before CREATE TRIGGER can reuse them
    // for another table.
    Disarm();
    Exec("UPDATE fault_counter SET n = 0");
    // The counter rises before it is compared, so the first write sees 1 and a fail of 0 cannot
    // match. Triggers fire per row, so a statement touching three rows counts three. ABORT undoes
    // only the failing statement and leaves the transaction open, so the earlier writes are the
    // transaction's to undo.
    for (const char* op : {"INSERT", "UPDATE", "DELETE"})
      Exec(QString("CREATE TEMP TRIGGER fault_%1 BEFORE %1 ON main.%2 BEGIN "
                   "UPDATE fault_counter SET n = n + 1; "
                   "SELECT RAISE(ABORT, 'guasto simulato') WHERE (SELECT n FROM fault_counter) = %3; END")
               .arg(op, table)
               .arg(fail));
  }
  void Disarm() {
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) Exec(QString("DROP TRIGGER IF EXISTS temp.fault_%1").arg(op));
  }
  int Writes() { return Value("SELECT n FROM fault_counter").toInt(); }

  QStringList Dump() {
    QStringList all;
    // The heading line keeps rows of different tables apart in the joined list.
    for (const char* t : kTables) all << QString("== %1").arg(t) << DumpTable(Db(), t);
    return all;
  }

  // A VAT document as a saver writes it: header, VAT header with its
  // protocol, lines and the section's progressive, in one level.
  Outcome SaveDocument(const GeneratedEntry& e, int protocol, qint64* saved) {
    // Each early return leaves this level without a commit, which is what later makes the caller's
    // Commit fail. The header comes first because it draws the iddoc that the VAT row, the lines
    // and the claim all use.
    NestedTransaction tx(Db());
    qint64 iddoc = 0;
    if (Outcome r = test::WithEdit(
            Company(), iddoc,
            [&](DocumentEdit& edit) { return WriteGiocon(edit, e.description, e.centre, "", e.date); });
        !r)
      return r;
    if (!Db().Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT) "
                      "VALUES (?, '1', '00001', 'A', '2011', ?, ?, ?)",
                      {iddoc, e.date.toString("MM"), e.date, protocol}))
      return Outcome::Failure(Db().LastError());
    if (Outcome r =
            test::WithEdit(Company(), iddoc,
                           [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
        !r)
      return r;
    ProtocolClaim claim{"00001", "1", "A", "2011", iddoc, protocol, e.date};
    if (Outcome r = RecordSectionProtocol(Company(), claim); !r) return r;
    *saved = iddoc;
    return tx.Commit();
  }

  Outcome DeleteDocument(qint64 iddoc) {
    NestedTransaction tx(Db());
    if (Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }); !r)
      return r;
    if (!Db().Execute("DELETE FROM MOVIVA WHERE IDDOC = ?", {iddoc})) return Outcome::Failure(Db().LastError());
    return tx.Commit();
  }

  BookAccounts accounts_;
};

TEST_F(FaultInjectionTest, AFailedSaveLeavesEveryTableAsItWas) {
  BalancedBookGenerator generator(accounts_, Company().YearStart(), Company().YearEnd(), 99);
  qint64 saved = 0;
  ASSERT_TRUE(SaveDocument(generator.Next(), 1, &saved));  // rows to change, not only to insert
  for (const char* table : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO", "FLAGVALUE", "PROGSEZ"}) {
    const GeneratedEntry entry = generator.Next(5);
    // How often a save writes the table.
    Arm(table, 0);
    const QStringList clean = Dump();
    int writes = 0;
    {
      NestedTransaction caller(Db());
      ASSERT_TRUE(SaveDocument(entry, 2, &saved));
      writes = Writes();  // the counter is rolled back too
      ASSERT_TRUE(caller.Rollback());
    }
    ASSERT_GT(writes, 0) << table;
    // Proves that the counted run left no trace, so the failing runs start from the same state and
    // the count still fits them.
    ASSERT_EQ(Dump(), clean);
    // First, middle and last write: 5 writes give 1, 3 and 5, while a single write gives 1 three
    // times.
    for (int n : {1, (writes + 1) / 2, writes}) {
      Arm(table, n);
      NestedTransaction caller(Db());
      const Outcome r = SaveDocument(entry, 2, &saved);
      EXPECT_FALSE(r) << table << " write " << n;
      EXPECT_TRUE(r.Message().contains("guasto simulato")) << table << " " << n << ": " << r.Message().toStdString();
      // The inner level ended uncommitted, so the outer commit must be refused and everything
      // rolled back before the dump below.
      EXPECT_FALSE(caller.Commit()) << table << " " << n;
      Disarm();
      EXPECT_EQ(Dump(), clean) << table << " write " << n;
    }
  }
  Disarm();
  EXPECT_TRUE(CompareBalancesWithJournal(Db(), Company().YearStart()).isEmpty());
}

TEST_F(FaultInjectionTest, AFailedDeleteLeavesEveryTableAsItWas) {
  BalancedBookGenerator generator(accounts_, Company().YearStart(), Company().YearEnd(), 5);
  qint64 iddoc = 0;
  ASSERT_TRUE(SaveDocument(generator.Next(5), 1, &iddoc));
  for (const char* table : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO", "FLAGVALUE"}) {
    // Printed journal months for the delete to lower again.
    Exec("UPDATE FLAGVALUE SET VALNUM = 3 WHERE FLAGNAME LIKE 'STP.GIOCON.%'");
    Arm(table, 0);
    const QStringList clean = Dump();
    int writes = 0;
    {
      NestedTransaction caller(Db());
      ASSERT_TRUE(DeleteDocument(iddoc));
      writes = Writes();
      ASSERT_TRUE(caller.Rollback());
    }
    ASSERT_GT(writes, 0) << table;
    // The document is still there on each pass, because the counted delete and the failed ones are
    // all rolled back.
    for (int n : {1, writes}) {
      Arm(table, n);
      NestedTransaction caller(Db());
      EXPECT_FALSE(DeleteDocument(iddoc)) << table << " write " << n;
      EXPECT_FALSE(caller.Commit());
      Disarm();
      EXPECT_EQ(Dump(), clean) << table << " write " << n;
    }
  }
}

}  // namespace
}  // namespace crv::test
