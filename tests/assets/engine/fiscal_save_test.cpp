// The fiscal balance save of the year and its removal: the saved balances
// are the journal's, the closing entries go with the removal and the
// accrual and depreciation entries stay, and a failure anywhere leaves the
// company as it was.
#include "assets/engine/fiscal_save.h"
#include "assets/engine/year_end_ids.h"

#include "ledger/engine/auto_postings.h"
#include "ledger/engine/maintenance_runs.h"
#include "year_end_fixture.h"

namespace crv::test {
namespace {

// Every test here starts from a company with a posted 2011 book. The tests change the table
// PARACON and the copy held by Company() together, because the save and its removal have to keep
// the two in step.
class FiscalSave : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    PostBook(60);
  }
  // An automatic entry of the kind under the id, between two accounts.
  qint64 Entry(int kind, qint64 id, double amount, const QString& centre = "*") {
    // One debit and one credit of the same amount keep the entry balanced. The helper returns a
    // value, so it can't use the ASSERT_ macros. posted starts at 0 and callers assert that the
    // result is above 0, which stops a test whose setup entry was not written.
    AutoEntry entry = BeginAutoEntry("CHIUSURA", centre, id, QDate(2011, 12, 31), kind);
    AddAutoEntryLine(Company(), entry, accounts_.subAccounts[0], "D", "", Currency::FromDouble(amount));
    AddAutoEntryLine(Company(), entry, accounts_.subAccounts[1], "A", "", Currency::FromDouble(amount));
    qint64 posted = 0;
    EXPECT_TRUE(PostAutoEntry(Company(), entry, &posted));
    return posted;
  }
  // Rows one table has and the other lacks, both ways (the saved year
  // column aside).
  int Differences(const QString& saved, const QString& live, const QString& columns) {
    // The saved side is limited to 2011 and the live side is not, since the live tables carry no
    // year. A row that differs in one amount counts twice: 10 saved against 11 live gives one row
    // missing in each direction, so 2.
    const QString a = "SELECT " + columns + " FROM " + saved + " WHERE ANNO = '2011'";
    const QString b = "SELECT " + columns + " FROM " + live;
    return Value("SELECT (SELECT count(*) FROM (" + a + " EXCEPT " + b + ")) + (SELECT count(*) FROM (" + b +
                 " EXCEPT " + a + "))")
        .toInt();
  }
  // EXCEPT compares sets and drops repeated rows, so a balance saved twice would still give 0
  // differences. The row counts close that gap.
  void ExpectSavedAsLive() {
    EXPECT_EQ(Differences("SALDIFISC", "SALDI", "KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC"), 0);
    EXPECT_EQ(Differences("SALDIFISCCENTRO", "SALDICENTRO",
                          "CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC"),
              0);
    EXPECT_EQ(Count("SALDIFISC", "ANNO = '2011'"), Count("SALDI"));
    EXPECT_EQ(Count("SALDIFISCCENTRO", "ANNO = '2011'"), Count("SALDICENTRO"));
  }
  // Reads the flag from the table, not from the loaded configuration, so a test can tell whether
  // both were changed.
  QString SaveFlag() { return Value("SELECT OKSAVEFISC FROM PARACON WHERE COD = '01'").toString(); }
};

TEST_F(FiscalSave, TheSavedBalancesAreTheJournalsAndASecondSaveReplacesThem) {
  // Balances kept wrong are not what the year keeps.
  Exec("UPDATE SALDI SET DAREFISC = DAREFISC + 1 WHERE KEYCONTO = ?", {accounts_.subAccounts[2]});
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  ExpectSavedAsLive();
  // Two empty tables would also pass the comparison above, so at least one saved centre row is
  // required.
  EXPECT_GT(Count("SALDIFISCCENTRO", "ANNO = '2011' AND CODCENTRO = '*'"), 0);
  // True is stored as -1 in the table, and the loaded configuration has to say the same without
  // being read again.
  EXPECT_EQ(SaveFlag(), "-1");
  EXPECT_TRUE(Company().Paracon().OKSAVEFISC);
  // Another year's saved rows are not touched.
  Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES ('2010', '99-99-99', 0, 5, 0)");

  ASSERT_TRUE(RemoveFiscalSave(Company(), {}));
  EXPECT_EQ(Count("SALDIFISC", "ANNO = '2011'"), 0);
  EXPECT_EQ(Count("SALDIFISCCENTRO", "ANNO = '2011'"), 0);
  EXPECT_EQ(SaveFlag(), "0");
  EXPECT_FALSE(Company().Paracon().OKSAVEFISC);
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ExpectSavedAsLive();
  // By now the 2010 row has been through both a removal and a save, so neither may delete without
  // the condition on the year.
  EXPECT_EQ(Count("SALDIFISC", "ANNO = '2010'"), 1);
}

TEST_F(FiscalSave, TheRemovalTakesTheClosingEntriesAndKeepsTheAccrualsAndTheDepreciation) {
  // ids and kinds run in parallel. The amounts 100 to 103 make each entry distinct. Kinds 16 and
  // 20 are closing entries that must go, while 21 and 12 must stay.
  qint64 ids[4] = {};
  const int kinds[] = {16, 20, 21, 12};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(AutoIdForRun(Company(), 2011, kinds[i], &ids[i]));
    ASSERT_GT(Entry(kinds[i], ids[i], 100 + i), 0);
  }
  // A second entry under the same id, on another centre where the book has one. The removal has to
  // take all entries of an operation, not just the first it finds.
  ASSERT_GT(Entry(16, ids[0], 7, accounts_.centres.value(0, "*")), 0);
  // A customers' closing whose other entry was deleted by hand: -1 stored,
  // the remaining entry still in the journal.
  ASSERT_GT(Entry(14, 0, 55), 0);
  ASSERT_TRUE(StoreAutoId(Company(), 2011, 14, -1));
  const QString idsBefore = DumpTable(Db(), "IDAUTO").join("\n");
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));

  ASSERT_TRUE(RemoveFiscalSave(Company(), {}));
  // Entries with CODWIZAR 0 are left out, so the list shows just the automatic ones. A leftover
  // second entry of kind 16 would appear as another 16. The inner ORDER BY fixes the order of the
  // joined text.
  EXPECT_EQ(Value("SELECT group_concat(CODWIZAR) FROM (SELECT CODWIZAR FROM GIOCON WHERE CODWIZAR > 0 ORDER BY "
                  "CODWIZAR)")
                .toString(),
            "12,21");
  EXPECT_EQ(DumpTable(Db(), "IDAUTO").join("\n"), idsBefore) << "the ids stay for the next closing";
  // Deleting the entries is not enough: their amounts must also come off the live balances.
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

TEST_F(FiscalSave, AWriteThatFailsLeavesTheCompanyAsItWas) {
  // Each trigger makes SQLite refuse one write partway through. In the first case the counter in n
  // reaches 4 without harm and the fifth insert aborts, so earlier rows have already been accepted
  // and must be undone.
  const struct {
    const char* name;
    bool saveFirst;
    const char* trigger;
  } cases[] = {
      {"save, 5th saved balance", false,
       "CREATE TRIGGER fail BEFORE INSERT ON SALDIFISC BEGIN UPDATE n SET v = v + 1; "
       "SELECT RAISE(ABORT, 'disco pieno') WHERE (SELECT v FROM n) = 5; END"},
      {"save, the flag", false,
       "CREATE TRIGGER fail BEFORE UPDATE OF OKSAVEFISC ON PARACON BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"},
      {"removal, a closing entry", true,
       "CREATE TRIGGER fail BEFORE DELETE ON GIOCON BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"},
  };
  qint64 id = 0;
  // Gives the removal case a closing entry to delete. The trigger on GIOCON fires per deleted row,
  // so with nothing to delete the removal would succeed.
  ASSERT_TRUE(AutoIdForRun(Company(), 2011, 18, &id));
  ASSERT_GT(Entry(18, id, 10), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The removal needs a saved year, and this save comes before the snapshot and the trigger so
    // that only the call under test meets the failure.
    if (c.saveFirst) ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
    Exec("CREATE TABLE n (v INTEGER)");
    Exec("INSERT INTO n VALUES (0)");
    const QStringList before = Dump();
    const bool flag = Company().Paracon().OKSAVEFISC;
    Exec(c.trigger);
    const Outcome r = c.saveFirst ? RemoveFiscalSave(Company(), {}) : SaveFiscalBalances(Company(), {});
    EXPECT_FALSE(r);
    // Finding the trigger's own text shows that the planted failure stopped the call, not some
    // earlier refusal.
    EXPECT_TRUE(r.Message().contains("disco pieno")) << r.Message().toStdString();
    // Each case creates a trigger of the same name, so this one has to go before the next case
    // starts.
    Exec("DROP TRIGGER fail");
    Exec("DROP TABLE n");
    EXPECT_EQ(Dump(), before);
    // A rollback restores the table but not memory, so the loaded flag must be checked separately.
    EXPECT_EQ(Company().Paracon().OKSAVEFISC, flag);
    // The same removal succeeds once the trigger is gone, so the failed attempt left nothing that
    // blocks a retry.
    if (c.saveFirst) ASSERT_TRUE(RemoveFiscalSave(Company(), {}));
  }
}

TEST_F(FiscalSave, ChecksBeforeTheSave) {
  Exec("UPDATE PARACON SET UTILE = ?, PERDITA = ? WHERE COD = '01'", {accounts_.subAccounts[3], accounts_.subAccounts[4]});
  Company().MutableParacon().UTILE = accounts_.subAccounts[3];
  Company().MutableParacon().PERDITA = accounts_.subAccounts[4];
  // With no SALDI row at all, the two result accounts count as zero and nothing is refused: an
  // empty text means no refusal.
  Exec("DELETE FROM SALDI WHERE KEYCONTO IN (?, ?)", {accounts_.subAccounts[3], accounts_.subAccounts[4]});
  EXPECT_EQ(ResultAccountRefusal(Company()), "");
  // A single cent is enough for a refusal.
  Exec("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) VALUES (?, 0, 0, 0, 0, 0.01)",
       {accounts_.subAccounts[4]});
  const QString description = Value("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?", {accounts_.subAccounts[4]}).toString();
  EXPECT_EQ(ResultAccountRefusal(Company()),
            "S/do conto " + accounts_.subAccounts[4] + " " + description + "\rNon può essere <> 0");
  // The balance is debit less credit, so 0 - 0.01 gives -0.01. Spaces around the key are ignored,
  // and an empty key gives zero.
  EXPECT_EQ(AccountBalance(Company(), " " + accounts_.subAccounts[4] + " "), C(-0.01));
  EXPECT_EQ(AccountBalance(Company(), ""), Currency());
}

TEST_F(FiscalSave, QuotasOrAccrualsWithoutTheirEntriesAreFound) {
  const QString cost = accounts_.subAccounts[5], fund = accounts_.subAccounts[6];
  Card("0001", {{"DES", "TORNIO"}, {"DATACQ", "2010-03-01"}, {"TOTACQ", 1000}, {"TITUTI", 0}, {"PERCDED", 100},
                {"AMMNOR", cost}, {"AMMFDONOR", fund}, {"CONTOPATR", accounts_.subAccounts[7]}});
  Row("0001", "2011", 0, "1", 100);
  // 1820 over 182 days is 10 a day: 920 for the 92 days from October to December and the remaining
  // 900 for the following year.
  Exec("INSERT INTO RATEI (IDDOC, DES, TIPO, DATINI, DATEND, IMPORTO, CONTO, DURATA, TOTFISC, TOTSUCC, ANNOINI) "
       "VALUES (900, 'AFFITTO', 2, '2011-10-01', '2012-03-31', 1820, ?, 182, 920, 900, '2011')",
       {accounts_.subAccounts[8]});
  MissingYearEndEntries m = FindMissingYearEndEntries(Company(), 2011);
  EXPECT_TRUE(m.depreciation);
  EXPECT_TRUE(m.accruals);
  // Generated: the depreciation's id; the deferred revenues' closing
  // posted, the other accrual kinds found empty (-1): nothing is missing.
  ASSERT_TRUE(StoreAutoId(Company(), 2011, 21, 77));
  for (int kind : {10, 11, 12, 13}) ASSERT_TRUE(StoreAutoId(Company(), 2011, kind, kind == 11 ? 78 : -1));
  m = FindMissingYearEndEntries(Company(), 2011);
  EXPECT_FALSE(m.depreciation);
  EXPECT_FALSE(m.accruals) << "the kinds without lines miss nothing";
  // A deferred cost entered after the closing run: its kind, found empty
  // then, now has lines without an entry.
  Exec("INSERT INTO RATEI (IDDOC, DES, TIPO, DATINI, DATEND, IMPORTO, CONTO, DURATA, TOTFISC, TOTSUCC, ANNOINI) "
       "VALUES (901, 'ASSICURAZIONE', 1, '2011-10-01', '2012-09-30', 1200, ?, 366, 301.64, 898.36, '2011')",
       {accounts_.subAccounts[8]});
  EXPECT_TRUE(FindMissingYearEndEntries(Company(), 2011).accruals);
  ASSERT_TRUE(StoreAutoId(Company(), 2011, 10, 89));
  EXPECT_FALSE(FindMissingYearEndEntries(Company(), 2011).accruals);
}

TEST_F(FiscalSave, OperationIdsAreDrawnOnceAndKeptOrDrawnAgainAfterAHandDeletion) {
  // With the table emptied, the first draw has to create the year's row, and reading before that
  // gives 0.
  Exec("DELETE FROM IDAUTO");
  EXPECT_EQ(LoadAutoId(Company(), 2011, 16), 0);
  qint64 first = 0, again = 0, afterDeletion = 0;
  ASSERT_TRUE(AutoIdForRun(Company(), 2011, 16, &first));
  EXPECT_GT(first, 0);
  EXPECT_EQ(LoadAutoId(Company(), 2011, 16), first) << "the year's row is appended";
  // A repeated run gets the id already stored.
  ASSERT_TRUE(AutoIdForRun(Company(), 2011, 16, &again));
  EXPECT_EQ(again, first);
  ASSERT_TRUE(StoreAutoId(Company(), 2011, 16, -1));
  ASSERT_TRUE(AutoIdForRun(Company(), 2011, 16, &afterDeletion));
  // The mark -1 is never handed out as an id. The new id is greater than the deleted operation's,
  // so the two can't be confused.
  EXPECT_GT(afterDeletion, first);
  EXPECT_FALSE(StoreAutoId(Company(), 2011, 3, 5)) << "a kind without a column";
}

}  // namespace
}  // namespace crv::test
