// The year-end closing: accruals and depreciation before the fiscal save,
// then every account closed from the saved balances, centre by centre, with
// the journal and the balances agreeing afterwards; a rerun replaces its
// entries under the same ids, and a failure anywhere leaves the company as
// it was.
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/year_end_ids.h"

#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "year_end_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Runs the year-end closing on a posted 2011 book and verifies it from the tables with SQL. The
// order matters: accruals and depreciation are accepted only before SaveFiscalBalances, the
// closing of accounts only after it, and RemoveFiscalSave undoes the save together with the
// closing entries. SaveAndClose does the usual pair, Close a single run, which the rerun and
// failure tests repeat. Generated entries are told from ordinary ones by CODWIZAR, their kind, and
// IDWIZAR, the id shared by a kind's entries; 14 to 20 is the range the tests treat as closing.
// Post adds hand-made entries before the save.
class ClosingRunTest : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    PostBook(80);
  }
  Outcome Close(const ClosingChoice& choice, YearEndReport* report = nullptr) {
    YearEndReport own;
    return RunClosing(Company(), choice, {}, {}, report ? report : &own);
  }
  void SaveAndClose() {
    ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
    YearEndReport report;
    const Outcome r = Close(Closing(), &report);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(report.omissions, QStringList());
  }
  // Revenues less costs of the year as the journal gives them, before any
  // closing entry.
  double ResultFromJournal() {
    // Credits less debits on the ledgers with TIPO 2, so a profit is positive. Entries of kinds 14
    // to 20 are left out, as closing the accounts would cancel the sum; the figure is thus the
    // same before and after a closing.
    return Value("SELECT total(M.AVERE - M.DARE) FROM MOVCON M JOIN GIOCON G ON G.IDDOC = M.IDDOC "
                 "JOIN MASTRI T ON T.COD = substr(M.KEYCONTO, 1, 2) WHERE T.TIPO = 2 AND G.CODWIZAR NOT BETWEEN 14 AND 20")
        .toDouble();
  }
  // The closing entries as text, ids and line numbers aside: two runs
  // compare alike.
  QString ClosingJournal() {
    // IDWIZAR is in the text while IDDOC and IDRIG are not: equal texts mean the same operation
    // ids with the same lines, whatever document numbers the rerun gave. Sorting by the text
    // itself removes the order of insertion.
    return Value("SELECT group_concat(r, '\n') FROM (SELECT G.CODWIZAR || ' ' || G.IDWIZAR || ' ' || G.DESMOV || ' ' || "
                 "coalesce(G.CODCENTRO, '') || ' ' || M.KEYCONTO || ' ' || printf('%.2f', M.DARE) || ' ' || "
                 "printf('%.2f', M.AVERE) AS r FROM GIOCON G JOIN MOVCON M ON M.IDDOC = G.IDDOC "
                 "WHERE G.CODWIZAR BETWEEN 14 AND 20 ORDER BY r)")
        .toString();
  }
  // An entry of the year on the centre (empty: none) with these lines.
  void Post(const QString& centre, const std::vector<std::tuple<QString, double, double>>& lines) {
    TEntryLines entry;
    for (const auto& [account, debit, credit] : lines) {
      TEntryLine l;
      l.KEYCONTO = account;
      l.DARE = Currency::FromDouble(debit);
      l.AVERE = Currency::FromDouble(credit);
      entry.push_back(l);
    }
    // Header and lines are two edits on the same iddoc under one transaction. Commit is reached
    // only when both succeeded.
    NestedTransaction tx(Db());
    qint64 iddoc = 0;
    Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, "GIROCONTO", centre, QString(), QDate(2011, 6, 30));
    });
    if (r)
      r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
        return WriteMovconRows(edit, entry, centre, 0, QDate(2011, 6, 30));
      });
    if (r) r = tx.Commit();
    ASSERT_TRUE(r) << r.Message().toStdString();
  }
  int UnbalancedEntries() {
    // Compares per document and only for generated entries, CODWIZAR above 0; the tolerance
    // absorbs the floating-point residue of the sums.
    return Value("SELECT count(*) FROM (SELECT M.IDDOC FROM MOVCON M JOIN GIOCON G ON G.IDDOC = M.IDDOC WHERE "
                 "G.CODWIZAR > 0 GROUP BY M.IDDOC HAVING abs(total(M.DARE) - total(M.AVERE)) > 0.00001)")
        .toInt();
  }
};

TEST_F(ClosingRunTest, EveryAccountIsClosedAndTheJournalAgreesWithTheBalances) {
  const double result = ResultFromJournal();
  // With a zero result the later comparison would hold even if nothing had been posted.
  ASSERT_NE(result, 0.0);
  SaveAndClose();

  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  EXPECT_EQ(Count("SALDI", "TIPOCONTO IN (0, 3, 4, 5) AND abs(DAREFISC - AVEREFISC) > 0.00001"), 0);
  EXPECT_EQ(Count("SALDICENTRO", "TIPOCONTO IN (0, 3, 4, 5) AND abs(DAREFISC - AVEREFISC) > 0.00001"), 0);
  EXPECT_EQ(UnbalancedEntries(), 0);
  for (const char* account : {"90-02-01", "91-01-01"})
    EXPECT_NEAR(Value("SELECT DAREFISC - AVEREFISC FROM SALDI WHERE KEYCONTO = ?", {account}).toDouble(), 0, 0.00001)
        << account;
  const double resultEntries =
      Value("SELECT total(M.AVERE - M.DARE) FROM MOVCON M JOIN GIOCON G ON G.IDDOC = M.IDDOC WHERE G.CODWIZAR = 20 "
            "AND M.KEYCONTO IN ('90-01-01', '90-01-02')")
          .toDouble();
  // A profit is credited to 90-01-01 and a loss debited to 90-01-02, so credits less debits over
  // both gives the result with its sign.
  EXPECT_NEAR(resultEntries, result, 0.00001);
  // One pass per centre and the last for the lines without one, each kind
  // under one id.
  EXPECT_EQ(Value("SELECT max(n) FROM (SELECT count(DISTINCT IDWIZAR) AS n FROM GIOCON WHERE CODWIZAR > 0 "
                  "GROUP BY CODWIZAR)")
                .toInt(),
            1);
  for (const QString centre : {"C1", "C2"})
    EXPECT_GT(Count("GIOCON", "CODWIZAR = 18 AND DESMOV = ?", {"Epilogo comp. negativi - Centro: CENTRO " + centre}),
              0)
        << centre.toStdString();
  EXPECT_GT(Count("GIOCON", "CODWIZAR = 16 AND DESMOV = 'Chiusura generale conti (Attività)'"), 0);
  // No supplier in the books: the kind is marked as generating nothing.
  EXPECT_EQ(LoadAutoId(Company(), 2011, 15), -1);
}

// Last year's profit reopened on a centre and its loss without one, then
// the result allocated by an entry without a centre: the profit and loss
// accounts net to nothing in total but not centre by centre. The closing
// still brings every centre's row to zero, in a second run too.
TEST_F(ClosingRunTest, AResultAllocatedWithoutCentreIsClosedOnEveryCentre) {
  const QString reserve = accounts_.subAccounts[3];
  ASSERT_NO_FATAL_FAILURE(Post("C1", {{"90-02-02", 3000, 0}, {"90-01-01", 0, 3000}}));
  ASSERT_NO_FATAL_FAILURE(Post("", {{"90-01-02", 1000, 0}, {"90-02-02", 0, 1000}}));
  ASSERT_NO_FATAL_FAILURE(Post("", {{"90-01-01", 3000, 0}, {"90-01-02", 0, 1000}, {reserve, 0, 2000}}));
  const QString byCentre = "SELECT group_concat(CODCENTRO || '/' || KEYCONTO || ' ' || printf('%.2f', DAREFISC - "
                           "AVEREFISC), ', ') FROM SALDICENTRO WHERE KEYCONTO IN ('90-01-01', '90-01-02') AND "
                           "abs(DAREFISC - AVEREFISC) > 0.00001";
  // C1 has the 3000 credited there, the row * the 3000 debited without a centre: zero in total,
  // open on both rows. 90-01-02 is 1000 in debit and 1000 in credit, both without centre, so it
  // does not appear.
  ASSERT_EQ(Value(byCentre).toString(), "C1/90-01-01 -3000.00, */90-01-01 3000.00");
  SaveAndClose();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Value("SELECT group_concat(CODCENTRO || '/' || KEYCONTO || ' ' || printf('%.2f', DAREFISC - AVEREFISC), "
                    "', ') FROM SALDICENTRO WHERE TIPOCONTO IN (0, 3, 4, 5) AND abs(DAREFISC - AVEREFISC) > 0.00001")
                  .toString(),
              "");
    EXPECT_EQ(Count("SALDI", "TIPOCONTO IN (0, 3, 4, 5) AND abs(DAREFISC - AVEREFISC) > 0.00001"), 0);
    EXPECT_EQ(UnbalancedEntries(), 0);
    // The rerun comes after the checks, so the second pass looks at its outcome; the last rerun
    // only has to succeed.
    ASSERT_TRUE(Close(Closing()));
  }
}

TEST_F(ClosingRunTest, ASecondRunReplacesTheEntriesUnderTheSameIds) {
  SaveAndClose();
  const QString journal = ClosingJournal();
  const QStringList ids = DumpTable(Db(), "IDAUTO");
  const QStringList balances = Dump({"SALDI", "SALDICENTRO", "SALDIFISCCENTRO"});
  ASSERT_TRUE(Close(Closing()));
  EXPECT_EQ(ClosingJournal(), journal);
  EXPECT_EQ(DumpTable(Db(), "IDAUTO"), ids);
  // Equal balances show that the rerun takes the old entries off before posting the new; without
  // that the amounts would double.
  EXPECT_EQ(Dump({"SALDI", "SALDICENTRO", "SALDIFISCCENTRO"}), balances);

  // An entry deleted by hand: -1 stored, the others of its operation stay
  // in the journal; the rerun leaves exactly one set under a new id.
  const qint64 iddoc = Value("SELECT min(IDDOC) FROM GIOCON WHERE CODWIZAR = 18").toLongLong();
  // Only one document of kind 18 goes; those of the other passes keep the old IDWIZAR, which the
  // stored -1 no longer points to.
  ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
  ASSERT_TRUE(StoreAutoId(Company(), 2011, 18, -1));
  ASSERT_TRUE(Close(Closing()));
  const qint64 newId = LoadAutoId(Company(), 2011, 18);
  EXPECT_GT(newId, 0);
  EXPECT_EQ(Count("GIOCON", "CODWIZAR = 18 AND IDWIZAR <> ?", {newId}), 0);
  EXPECT_EQ(Dump({"SALDI", "SALDICENTRO", "SALDIFISCCENTRO"}), balances);
}

TEST_F(ClosingRunTest, TheRemovalOfTheSaveGivesBackTheYearAsItWas) {
  const QStringList before = Dump({"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"});
  SaveAndClose();
  // Without this, a closing that wrote nothing would also pass the comparison below.
  ASSERT_GT(Count("GIOCON", "CODWIZAR BETWEEN 14 AND 20"), 0);
  ASSERT_TRUE(RemoveFiscalSave(Company(), {}));
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"}), before);
}

TEST_F(ClosingRunTest, AWriteThatFailsLeavesTheCompanyAsItWas) {
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ASSERT_TRUE(Close(Closing()));  // a rerun also removes
  for (int nth : {1, 7, 40}) {
    SCOPED_TRACE(nth);
    // Taken before the counter table exists and compared after it is dropped, so the table does
    // not show in the dump.
    const QStringList before = Dump();
    Exec("CREATE TABLE n (v INTEGER)");
    Exec("INSERT INTO n VALUES (0)");
    // Counts the inserts into MOVCON and refuses the one numbered nth: with 7, six lines are
    // written and the seventh aborts the run.
    Exec(QString("CREATE TRIGGER fail BEFORE INSERT ON MOVCON BEGIN UPDATE n SET v = v + 1; "
                 "SELECT RAISE(ABORT, 'disco pieno') WHERE (SELECT v FROM n) = %1; END")
             .arg(nth));
    const Outcome r = Close(Closing());
    Exec("DROP TRIGGER fail");
    Exec("DROP TABLE n");
    EXPECT_FALSE(r);
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(ClosingRunTest, CostsBeyondFortyNineLinesAreSplitOnTheProfitAndLossAccount) {
  // Takes the place of SaveFiscalBalances: the saved balances are written by hand below, and the
  // flag is set both in the table and in the company's copy in memory. With CENTRI empty there is
  // one pass, on the row *.
  Exec("DELETE FROM SALDIFISCCENTRO");
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  Company().MutableParacon().OKSAVEFISC = true;
  Exec("DELETE FROM CENTRI");
  for (int i = 1; i <= 120; ++i) {
    const QString key = QString("02-50-%1").arg(i, 2, 10, QChar('0'));
    // The last part of the key has two digits: 1 to 99 go under 02-50, 100 to 120 become 02-51-01
    // to 02-51-21.
    const QString k = i < 100 ? key : QString("02-51-%1").arg(i - 99, 2, 10, QChar('0'));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, 'COSTO', 0, '')", {k});
    Exec("INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) "
         "VALUES ('2011', '*', ?, 0, 0, 0, ?, 0)",
         {k, 10 + i});
  }
  ClosingChoice choice;
  choice.epilogue = true;
  choice.date = QDate(2011, 12, 31);
  ASSERT_TRUE(Close(choice));
  // 120 cost lines at 49 per entry give 49, 49 and 22; each entry has one more line on 91-01-01,
  // so a full one has 50.
  EXPECT_EQ(Value("SELECT group_concat(n, ',') FROM (SELECT count(*) AS n FROM MOVCON M JOIN GIOCON G ON "
                  "G.IDDOC = M.IDDOC WHERE G.CODWIZAR = 18 AND M.KEYCONTO <> '91-01-01' GROUP BY G.IDDOC ORDER BY "
                  "G.IDDOC)")
                .toString(),
            "49,49,22");
  EXPECT_EQ(Count("MOVCON", "KEYCONTO = '91-01-01' AND IDDOC IN (SELECT IDDOC FROM GIOCON WHERE CODWIZAR = 18)"), 3);
  EXPECT_EQ(UnbalancedEntries(), 0);
  // Only costs: a loss of their total.
  EXPECT_NEAR(Value("SELECT total(DARE) FROM MOVCON WHERE KEYCONTO = '90-01-02'").toDouble(), 120 * 10 + 7260, 0.001);
}

TEST_F(ClosingRunTest, AccrualsAndDepreciationBeforeTheSave) {
  // The 1820 is split into 920 for 2011 and 900 for 2012, and the 900 is what gets posted, since
  // that cost belongs to the next year. In the second row both shares are 50.
  Exec("INSERT INTO RATEI (IDDOC, DES, TIPO, DATINI, DATEND, IMPORTO, CONTO, DURATA, TOTFISC, TOTSUCC, ANNOINI) "
       "VALUES (901, 'AFFITTO', 1, '2011-10-01', '2012-03-31', 1820, ?, 182, 920, 900, '2011'), "
       "(902, 'INTERESSI', 4, '2011-10-01', '2012-03-31', 100, ?, 182, 50, 50, '2011')",
       {accounts_.subAccounts[25], accounts_.subAccounts[26]});
  Card("0001", {{"DES", "TORNIO"}, {"DATACQ", "2010-03-01"}, {"TOTACQ", 1000}, {"TITUTI", 0}, {"PERCDED", 100},
                {"AMMNOR", accounts_.subAccounts[27]}, {"AMMFDONOR", accounts_.subAccounts[5]},
                {"CONTOPATR", accounts_.subAccounts[6]}});
  Row("0001", "2011", 0, "1", 100);
  ClosingChoice choice;
  choice.accruals = choice.depreciation = true;
  choice.date = QDate(2011, 12, 31);
  ASSERT_TRUE(Close(choice));
  EXPECT_EQ(Value("SELECT group_concat(r, ' | ') FROM (SELECT G.CODWIZAR || ' ' || G.DESMOV || ' ' || M.KEYCONTO || "
                  "' ' || printf('%.2f', M.DARE) || ' ' || printf('%.2f', M.AVERE) AS r FROM GIOCON G JOIN MOVCON M "
                  "ON M.IDDOC = G.IDDOC WHERE G.CODWIZAR > 0 ORDER BY G.CODWIZAR, M.IDRIG)")
                .toString(),
            "10 RILEVAZIONE RISCONTI ATTIVI AL 31/12/2011 " + accounts_.subAccounts[25] +
                " 0.00 900.00 | 10 RILEVAZIONE RISCONTI ATTIVI AL 31/12/2011 90-03-01 900.00 0.00 | "
                "13 RILEVAZIONE RATEI PASSIVI AL 31/12/2011 " + accounts_.subAccounts[26] +
                " 50.00 0.00 | 13 RILEVAZIONE RATEI PASSIVI AL 31/12/2011 90-03-04 0.00 50.00 | "
                "21 RILEVAZIONE AMMORTAMENTI 31/12/2011 " + accounts_.subAccounts[27] +
                " 100.00 0.00 | 21 RILEVAZIONE AMMORTAMENTI 31/12/2011 " + accounts_.subAccounts[5] + " 0.00 100.00");
  // Kinds 11 and 12 were part of the run but had no accrual to post; -1 records that, while 10 has
  // a real id.
  EXPECT_EQ(LoadAutoId(Company(), 2011, 11), -1);
  EXPECT_EQ(LoadAutoId(Company(), 2011, 12), -1);
  EXPECT_GT(LoadAutoId(Company(), 2011, 10), 0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  EXPECT_FALSE(FindMissingYearEndEntries(Company(), 2011).depreciation);
}

TEST_F(ClosingRunTest, RefusalsBeforeTheRun) {
  const struct {
    // Value given to OKSAVEFISC before the run; it is set in memory only, so the table keeps its
    // own.
    bool saved;
    ClosingChoice choice;
    QString refusal;
  } cases[] = {
      {true, {.accruals = true, .date = QDate(2011, 12, 31)}, "E' stato già eseguito il salvataggio dati fiscali"},
      {false, {.epilogue = true, .date = QDate(2011, 12, 31)}, "Non e' stato eseguito il salvataggio dati fiscali"},
      {false, {.date = QDate(2011, 12, 31)}, "Non e' stata scelta nessuna opzione"},
      {false,
       {.depreciation = true, .date = QDate(2012, 1, 1)},
       "La data di registrazione deve rientrare nell'anno 2011 (dal 01/01/2011 al 31/12/2011)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal.toStdString());
    Company().MutableParacon().OKSAVEFISC = c.saved;
    const QStringList before = Dump();
    const Outcome r = Close(c.choice);
    EXPECT_EQ(r.Message(), c.refusal);
    EXPECT_EQ(Dump(), before);
  }
  Company().MutableParacon().OKSAVEFISC = false;
  // Another window's work still open on the connection is not taken along.
  ASSERT_TRUE(Db().BeginNested());
  // Choice, flag and date satisfy the checks above; what differs is the transaction left open.
  EXPECT_FALSE(Close({.depreciation = true, .date = QDate(2011, 12, 31)}));
  Db().RollbackNested();
  // Counts without running: three passes, C1, C2 and no centre, of seven steps each, 21.
  EXPECT_EQ(ClosingSteps(Company(), Closing()), 3 * 3 + 4 * 3);
}

}  // namespace
}  // namespace crv::test
