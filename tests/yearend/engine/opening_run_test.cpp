// The opening of the new year after save, closing and year change: every
// balance-sheet account, customer and supplier gets back the balance the
// previous year saved, with its result, against the opening balance
// account; deferrals come back; a rerun replaces its entries; the
// reopening gives back the previous year as it was before its save.
#include "yearend/engine/closing_run.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/year_end_ids.h"
#include "yearend/engine/year_reopening.h"

#include "common/formats.h"
#include "ledger/engine/fiscal_year_change.h"
#include "year_end_fixture.h"

namespace crv::test {
namespace {

// The tests start from a book posted in 2011. SaveCloseAndChangeYear brings the company to the
// point where the opening may run, and Open runs it with the kinds chosen.
class OpeningRunTest : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    PostBook(80);
  }
  static OpeningChoice Everything() { return {true, true, true, true, true}; }
  Outcome Open(const OpeningChoice& choice, YearEndReport* report = nullptr) {
    YearEndReport own;
    // The run always gets a report to write into, the caller's or a local one that is dropped.
    return RunOpening(Company(), choice, {}, {}, report ? report : &own);
  }
  // The year must change before the opening runs, since the opening is refused while the current
  // year is marked as saved. A fatal assertion in here leaves only this helper, not the test that
  // called it.
  void SaveCloseAndChangeYear() {
    ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
    YearEndReport report;
    ASSERT_TRUE(RunClosing(Company(), Closing(), {}, {}, &report));
    ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
    ASSERT_EQ(Company().FiscalYear(), 2012);
  }
  // One text line for each line of the entries with CODWIZAR 4 to 9. The IDWIZAR is part of the
  // text and the IDDOC is not, so a rerun may store its entries under new documents but must keep
  // their wizard ids. Sorting by the text itself makes the order of insertion irrelevant.
  QString OpeningJournal() {
    return Value("SELECT group_concat(r, '\n') FROM (SELECT G.CODWIZAR || ' ' || G.IDWIZAR || ' ' || G.DESMOV || ' ' || "
                 "G.DATREG || ' ' || G.OKINI || ' ' || M.KEYCONTO || ' ' || printf('%.2f', M.DARE) || ' ' || "
                 "printf('%.2f', M.AVERE) AS r FROM GIOCON G JOIN MOVCON M ON M.IDDOC = G.IDDOC "
                 "WHERE G.CODWIZAR BETWEEN 4 AND 9 ORDER BY r)")
        .toString();
  }
};

TEST_F(OpeningRunTest, EveryAccountOpensWithThePreviousYearsSavedBalance) {
  SaveCloseAndChangeYear();
  YearEndReport report;
  const Outcome r = Open(Everything(), &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(report.omissions, QStringList());

  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  // Balance-sheet accounts (with the result), customers and suppliers:
  // the opening balance is the saved one summed over the centres.
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT F.KEYCONTO, total(F.DAREFISC - F.AVEREFISC) AS saved FROM "
                  "SALDIFISCCENTRO F JOIN DESCONTI D ON D.KEYCONTO = F.KEYCONTO LEFT JOIN MASTRI T ON T.COD = "
                  "substr(F.KEYCONTO, 1, 2) WHERE F.ANNO = '2011' AND (D.TIPOCONTO IN (4, 5) OR (D.TIPOCONTO IN (0, 3) "
                  "AND T.TIPO = 1)) GROUP BY F.KEYCONTO) F LEFT JOIN SALDI S ON S.KEYCONTO = F.KEYCONTO WHERE "
                  "abs(F.saved - coalesce(S.DAREINI - S.AVEREINI, 0)) > 0.00001")
                .toInt(),
            0);
  // Only the account that carries the result needs an opening balance, so one of the two is
  // enough.
  EXPECT_GT(Count("SALDI", "KEYCONTO IN ('90-01-01', '90-01-02') AND DAREINI <> AVEREINI"), 0)
      << "the result opens";
  // Each opening entry is set off against this account, so the openings of a balanced book leave
  // nothing on it.
  EXPECT_NEAR(Value("SELECT DAREINI - AVEREINI FROM SALDI WHERE KEYCONTO = '90-02-02'").toDouble(), 0, 0.00001)
      << "the opening balance account ends at 0";
  EXPECT_EQ(Count("GIOCON", "CODWIZAR BETWEEN 6 AND 9 AND (DATREG <> '2012-01-01' OR OKINI = 0)"), 0);
  // The saved balances are kept by centre, and the entries are posted by centre too, with the
  // centre's name in the description.
  for (const QString centre : {"C1", "C2"})
    EXPECT_GT(Count("GIOCON", "CODWIZAR = 6 AND DESMOV = ?",
                    {"Apertura generale conti (Crediti V/Clienti) - Centro: CENTRO " + centre}),
              0);
  // An id is stored only for a kind that posted something; -1 means that there is none.
  EXPECT_EQ(LoadAutoId(Company(), 2012, 7), -1) << "no supplier";
  EXPECT_EQ(LoadAutoId(Company(), 2012, 4), -1) << "no deferral";

  // A second run: the same entries under the same ids.
  const QString journal = OpeningJournal();
  // IDAUTO is compared as well, because the rerun finds the entries to replace by their ids: new
  // ids would leave the old entries standing beside the new ones.
  const QStringList ids = DumpTable(Db(), "IDAUTO");
  ASSERT_TRUE(Open(Everything()));
  EXPECT_EQ(OpeningJournal(), journal);
  EXPECT_EQ(DumpTable(Db(), "IDAUTO"), ids);
}

TEST_F(OpeningRunTest, DeferralsOfThePreviousYearComeBackAsCostsAndRevenues) {
  // Both deferrals run across the end of 2011, one for a cost and one for a revenue. They go in
  // before the save, with TOTFISC at 0, so that the year change works out the share of 2012 used
  // below.
  Exec("INSERT INTO RATEI (IDDOC, DES, TIPO, DATINI, DATEND, IMPORTO, CONTO, DURATA, TOTFISC, TOTSUCC, ANNOINI) "
       "VALUES (901, 'AFFITTO', 1, '2011-10-01', '2012-03-31', 1820, ?, 0, 0, 0, '2011'), "
       "(902, 'CANONE', 2, '2011-07-01', '2012-06-30', 3650, ?, 0, 0, 0, '2011')",
       {accounts_.subAccounts[25], accounts_.subAccounts[26]});
  SaveCloseAndChangeYear();
  // The flags of a choice start as false, so this run posts the deferrals and no opening of
  // accounts.
  OpeningChoice deferrals;
  deferrals.deferrals = true;
  YearEndReport report;
  ASSERT_TRUE(Open(deferrals, &report));
  // The shares that fall in 2012 (recomputed by the year change).
  const double costs = Value("SELECT TOTFISC FROM RATEI WHERE IDDOC = 901").toDouble();
  const double revenues = Value("SELECT TOTFISC FROM RATEI WHERE IDDOC = 902").toDouble();
  EXPECT_GT(costs, 0);
  // The date filter leaves out the closing entries of 2011, which carry a CODWIZAR too. The cost
  // goes to debit against 90-03-01 and the revenue to credit against 90-03-02. Each amount is used
  // twice in the expected text, so each entry must balance to the cent.
  EXPECT_EQ(Value("SELECT group_concat(r, ' | ') FROM (SELECT G.CODWIZAR || ' ' || G.DESMOV || ' ' || M.KEYCONTO || "
                  "' ' || printf('%.2f', M.DARE) || ' ' || printf('%.2f', M.AVERE) AS r FROM GIOCON G JOIN MOVCON M "
                  "ON M.IDDOC = G.IDDOC WHERE G.CODWIZAR > 0 AND G.DATREG >= '2012-01-01' ORDER BY G.CODWIZAR, M.IDRIG)")
                .toString(),
            QString("4 Ripresa competenze risconti attivi esercizi precedenti %1 %2 0.00 | "
                    "4 Ripresa competenze risconti attivi esercizi precedenti 90-03-01 0.00 %2 | "
                    "5 Ripresa competenze risconti passivi esercizi precedenti %3 0.00 %4 | "
                    "5 Ripresa competenze risconti passivi esercizi precedenti 90-03-02 %4 0.00")
                .arg(accounts_.subAccounts[25])
                .arg(costs, 0, 'f', 2)
                .arg(accounts_.subAccounts[26])
                .arg(revenues, 0, 'f', 2));
  EXPECT_EQ(report.done,
            (QStringList{"Ripresa competenze risconti attivi esercizi precedenti: 1 scrittura al 01/01/2012, totale " +
                             FormatNumberText(costs, 2, true),
                         "Ripresa competenze risconti passivi esercizi precedenti: 1 scrittura al 01/01/2012, totale " +
                             FormatNumberText(revenues, 2, true)}));
}

TEST_F(OpeningRunTest, ManyCustomersOpenInEntriesOfFiftyLines) {
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
  // The saved balances are replaced after the year change, so the opening finds just the customers
  // added here. Without centres the description has no centre name at its end.
  Exec("DELETE FROM SALDIFISCCENTRO");
  Exec("DELETE FROM CENTRI");
  for (int i = 1; i <= 130; ++i) {
    // The counter is padded to four digits, giving keys from C-90001 to C-90130.
    const QString key = QString("C-9%1").arg(i, 4, 10, QChar('0'));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, 'CLIENTE', 4, ?)",
         {key, accounts_.customerSummary});
    // Customer i is saved with a debit of i, so none has a zero balance and all 130 need a line.
    Exec("INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) "
         "VALUES ('2011', '*', ?, 4, 0, 0, ?, 0)",
         {key, i});
  }
  OpeningChoice customers;
  customers.customers = true;
  ASSERT_TRUE(Open(customers));
  // Customer lines by entry, without the line of the opening balance account: 130 gives 50, 50 and
  // 30. The limit therefore counts customers, and the balancing line comes on top of it.
  EXPECT_EQ(Value("SELECT group_concat(n, ',') FROM (SELECT count(*) AS n FROM MOVCON M JOIN GIOCON G ON "
                  "G.IDDOC = M.IDDOC WHERE G.CODWIZAR = 6 AND M.KEYCONTO <> '90-02-02' GROUP BY G.IDDOC ORDER BY "
                  "G.IDDOC)")
                .toString(),
            "50,50,30");
  // One balancing line for each of the three entries, so each balances on its own.
  EXPECT_EQ(Count("MOVCON", "KEYCONTO = '90-02-02' AND IDDOC IN (SELECT IDDOC FROM GIOCON WHERE CODWIZAR = 6)"), 3);
  EXPECT_EQ(Count("GIOCON", "CODWIZAR = 6 AND DESMOV = 'Apertura generale conti (Crediti V/Clienti)'"), 3);
}

// The run tells what it posted, kind by kind: how many entries, their date
// and total, or that a kind had nothing to open.
TEST_F(OpeningRunTest, TheReportSaysWhatEachKindPosted) {
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  ASSERT_TRUE(MoveToFiscalYear(Company(), 2012));
  Exec("DELETE FROM SALDIFISCCENTRO");
  Exec("DELETE FROM CENTRI");
  for (int i = 1; i <= 60; ++i) {
    const QString key = QString("C-9%1").arg(i, 4, 10, QChar('0'));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, 'CLIENTE', 4, ?)",
         {key, accounts_.customerSummary});
    // Sixty customers with 10 each: two entries, of 50 and 10 customers, and a total of 600 in the
    // report.
    Exec("INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC) "
         "VALUES ('2011', '*', ?, 4, 0, 0, ?, 0)",
         {key, 10});
  }
  OpeningChoice choice;
  choice.customers = choice.suppliers = choice.deferrals = true;
  YearEndReport report;
  ASSERT_TRUE(Open(choice, &report));
  // A chosen kind with nothing to post still gets its line, and the deferrals get two, one for
  // costs and one for revenues. Kinds that were not chosen are not mentioned.
  EXPECT_EQ(report.done,
            (QStringList{"Apertura generale conti (Crediti V/Clienti): 2 scritture al 01/01/2012, totale " +
                             FormatNumberText(600, 2, true),
                         "Apertura generale conti (Debiti V/Forn.): nessun saldo dell'esercizio precedente da "
                         "riaprire, nessuna scrittura",
                         "Ripresa competenze risconti attivi esercizi precedenti: nessun risconto attivo da "
                         "riprendere, nessuna scrittura",
                         "Ripresa competenze risconti passivi esercizi precedenti: nessun risconto passivo da "
                         "riprendere, nessuna scrittura"}));
  // A rerun tells the same: it replaces the entries, it does not add to them.
  YearEndReport again;
  ASSERT_TRUE(Open(choice, &again));
  EXPECT_EQ(again.done, report.done);
}

TEST_F(OpeningRunTest, RefusedOnASavedYearOrWithNothingChosen) {
  OpeningChoice none;
  EXPECT_EQ(Open(none).Message(), "Non e' stata scelta nessuna opzione");
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  // Taken after the save, since the save itself changes the company; only the refused opening must
  // leave no trace.
  const QStringList before = Dump();
  EXPECT_EQ(Open(Everything()).Message(), "E' stato gia' eseguito il salvataggio dati fiscali");
  EXPECT_EQ(Dump(), before);
}

TEST_F(OpeningRunTest, TheReopeningGivesBackThePreviousYearAsBeforeItsSave) {
  // Taken before the save, so the comparison at the end also proves that the closing entries of
  // 2011 and the opening entries of 2012 are both gone.
  const QStringList before = Dump({"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"});
  const QString parameters = Value("SELECT ANNOFISCALE || ' ' || OKSAVEFISC FROM PARACON").toString();
  SaveCloseAndChangeYear();
  ASSERT_TRUE(Open(Everything()));
  // An empty text means that the reopening may go ahead.
  EXPECT_EQ(ReopeningRefusal(Company()), "");
  const Outcome r = ReopenPreviousYear(Company(), {});
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"}), before);
  EXPECT_EQ(Value("SELECT ANNOFISCALE || ' ' || OKSAVEFISC FROM PARACON").toString(), parameters);
  // The company object must follow the database: its year and its saved flag are checked apart
  // from the table, because later runs decide by them.
  EXPECT_EQ(Company().FiscalYear(), 2011);
  EXPECT_FALSE(Company().Paracon().OKSAVEFISC);
  EXPECT_EQ(Count("SALDIFISC"), 0);
}

TEST_F(OpeningRunTest, AReopeningThatFailsLeavesTheCompanyInItsYear) {
  SaveCloseAndChangeYear();
  ASSERT_TRUE(Open(Everything()));
  const QStringList before = Dump();
  // The trigger stops the reopening when it deletes the saved balances. Whatever it had written by
  // then has to be rolled back with it.
  Exec("CREATE TRIGGER fail BEFORE DELETE ON SALDIFISCCENTRO BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  const Outcome r = ReopenPreviousYear(Company(), {});
  // Dropped right after the run, so that the comparison works on a database without the test's own
  // trigger.
  Exec("DROP TRIGGER fail");
  EXPECT_FALSE(r);
  EXPECT_EQ(Dump(), before);
  // The year held in memory must not go back to 2011 when the database stays in 2012.
  EXPECT_EQ(Company().FiscalYear(), 2012);
}

TEST_F(OpeningRunTest, ReopeningRefusals) {
  // The book was posted in 2011, which is still the current year, so there is no earlier year to
  // go back to.
  EXPECT_EQ(ReopeningRefusal(Company()), "Non ci sono movimenti nell'esercizio precedente");
  ASSERT_TRUE(SaveFiscalBalances(Company(), {}));
  // The year has not changed, so there are still no earlier movements, but the save is what gets
  // reported: it is the check that comes first.
  EXPECT_EQ(ReopeningRefusal(Company()), "Salvataggio dati gia' effettuato");
}

}  // namespace
}  // namespace crv::test
