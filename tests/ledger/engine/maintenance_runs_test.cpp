// The balance rebuild: after the balances were damaged, one run gives back
// exactly what incremental posting had produced; a failure in the middle
// leaves the company as it was.
#include <gtest/gtest.h>

#include "ledger/engine/maintenance_runs.h"
#include "posting_fixture.h"
#include "support/logged_in.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// The fixture books 300 journal entries through the ordinary writers, so SALDI and SALDICENTRO
// start out holding what incremental posting gives. The tests then damage the tables and measure
// the rebuild against that state.
class MaintenanceRunsTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 30, 40, &accounts_));
    // The entries have to reach beyond 2011 on both sides, because the rebuild test asserts lines
    // before 1 January and after 31 December. Without them its OKFISC checks would prove little.
    BalancedBookGenerator generator(accounts_, Company().YearStart(), Company().YearEnd(), 20111231, 0.15);
    for (int i = 0; i < 300; ++i) {
      const GeneratedEntry e = generator.Next(2 + generator.Below(4));
      NestedTransaction tx(Db());
      qint64 iddoc = 0;
      Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
        return WriteGiocon(edit, e.description, e.centre, QString(), e.date);
      });
      if (r)
        r = test::WithEdit(Company(), iddoc,
                           [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
      if (r) r = tx.Commit();
      ASSERT_TRUE(r) << r.Message().toStdString();
    }
  }
  // The "==" row keeps the two dumps apart, so a row lost from one table cannot be made up for by
  // a row in the other.
  QStringList Balances() { return DumpTable(Db(), "SALDI") + QStringList{"=="} + DumpTable(Db(), "SALDICENTRO"); }
  BookAccounts accounts_;
};

// The shares of an accrual are put right inside their document's edit:
// the version steps, so that a window showing the accrual does not write
// its old shares back; one of a document another operator holds is left
// as it is and listed. The fiscal-year marks are the company's own, put
// right on every entry.
TEST_F(MaintenanceRunsTest, DocumentsPutRightStepTheirVersionAndOneHeldElsewhereIsLeftAndListed) {
  LoggedIn rossi("ROSSI", "0001");
  ASSERT_TRUE(rossi.Ok());
  const QString inYear = "FROM GIOCON WHERE DATREG BETWEEN '2011-01-01' AND '2011-12-31'";
  // Lowest and highest document number within 2011: one is to be locked, the other left free. Both
  // lie in the fiscal year, so the rebuild has to bring OKFISC to -1 on both.
  const qint64 held = Value("SELECT min(IDDOC) " + inYear).toLongLong();
  const qint64 free = Value("SELECT max(IDDOC) " + inYear).toLongLong();
  for (const qint64 iddoc : {held, free}) {
    Exec(
        "INSERT INTO RATEI (IDDOC, DATINI, DATEND, IMPORTO, DURATA, TOTFISC, TOTSUCC) VALUES "
        "(?, '2011-11-01', '2012-01-31', 920, 0, 0, 0)",
        {iddoc});
    // VARDAT is emptied so that a stepped version can be seen: a value there after the run means
    // that the document went through its edit, NULL that it did not.
    Exec("UPDATE GIOCON SET OKFISC = 0, VARDAT = NULL WHERE IDDOC = ?", {iddoc});
  }
  // STATMODE 1 with ROSSI in STATOP is the lock the run must respect. The same name has to come
  // back at the end of the listed reason.
  Exec("UPDATE GIOCON SET STATMODE = 1, STATOP = 'ROSSI' WHERE IDDOC = ?", {held});
  LeftDocuments left;
  const Outcome r = RebuildBalances(Company(), {}, &left);
  ASSERT_TRUE(r) << r.Message().toStdString();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].iddoc, held);
  EXPECT_TRUE(left[0].why.Message().endsWith("Record bloccato dall' operatore: ROSSI"))
      << left[0].why.Message().toStdString();
  // 1 November to 31 January is 30 + 31 + 31 = 92 days, so 920 makes 10 a day: the 61 days in 2011
  // give 610, the 31 days of January 310. SQLite turns a REAL into text with ".0".
  EXPECT_EQ(Value("SELECT TOTFISC || '/' || TOTSUCC FROM RATEI WHERE IDDOC = ?", {free}).toString(), "610.0/310.0");
  EXPECT_EQ(Value("SELECT TOTFISC || '/' || TOTSUCC FROM RATEI WHERE IDDOC = ?", {held}).toString(), "0.0/0.0");
  // The held document gets its OKFISC mark although its shares stay at 0 and its VARDAT stays
  // NULL: the mark is written without stepping the document's version.
  EXPECT_EQ(Value("SELECT OKFISC FROM GIOCON WHERE IDDOC = ?", {held}).toInt(), -1);
  EXPECT_EQ(Value("SELECT OKFISC FROM GIOCON WHERE IDDOC = ?", {free}).toInt(), -1);
  EXPECT_TRUE(Value("SELECT VARDAT IS NOT NULL FROM GIOCON WHERE IDDOC = ?", {free}).toBool());
  EXPECT_TRUE(Value("SELECT VARDAT IS NULL FROM GIOCON WHERE IDDOC = ?", {held}).toBool());
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()).join(" | ").toStdString(), "");
}

TEST_F(MaintenanceRunsTest, RebuildGivesBackTheIncrementalBalances) {
  const QStringList incremental = Balances();
  ASSERT_TRUE(CompareBalancesWithJournal(Db(), Company().YearStart()).isEmpty());
  // Damage: wrong amounts, a lost row, a stray row, a line without header,
  // wrong OKFISC marks.
  Exec("UPDATE SALDI SET DAREFISC = DAREFISC + 7, A05 = 3 WHERE rowid % 3 = 0");
  Exec("DELETE FROM SALDICENTRO WHERE rowid % 4 = 1");
  // The rebuild must drop this row, not merely correct it, since the snapshot taken before the
  // damage does not have it.
  Exec("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, DAREPROG) VALUES ('77-77-77', 0, 5)");
  // The line names a document without a header but uses a real sub-account. If the walk added its
  // 100, that account's balance would differ from the snapshot.
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKFISC, OKINI, OKPROVV) "
       "VALUES (999999, 1, '2011-03-01', '2011', '03', ?, 100, 0, -1, 0, 0)",
       {accounts_.subAccounts.first()});
  // The marks are flipped both ways, 0 to -1 and anything else to 0, so the run has to set some
  // and clear others.
  Exec("UPDATE MOVCON SET OKFISC = CASE OKFISC WHEN 0 THEN -1 ELSE 0 END WHERE rowid % 5 = 0");
  Exec("UPDATE GIOCON SET OKFISC = CASE OKFISC WHEN 0 THEN -1 ELSE 0 END WHERE rowid % 5 = 0");
  ASSERT_NE(Balances(), incremental);

  int steps = 0;
  RunProgress progress;
  // The count is taken inside the callback, so the announced total is held against the lines
  // present when the phase starts.
  progress.phase = [&](const QString& text, int total) {
    EXPECT_EQ(text, "Ricalcolo progressivi contabilità");
    EXPECT_EQ(total, Count("MOVCON"));
  };
  progress.step = [&] { ++steps; };
  // Counted before the run, because the rebuild deletes the line of document 999999. The steps
  // must equal this number, so that line takes a step too.
  const int lines = Count("MOVCON");
  const Outcome r = RebuildBalances(Company(), progress);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(steps, lines);
  EXPECT_EQ(Balances(), incremental);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()).join(" | ").toStdString(), "");
  EXPECT_EQ(Count("MOVCON", "IDDOC = 999999"), 0);
  // OKFISC marks exactly the fiscal year, on lines and headers.
  EXPECT_EQ(Count("MOVCON", "(OKFISC <> 0) <> (DATREG BETWEEN '2011-01-01' AND '2011-12-31')"), 0);
  // Each bracket is 0 or 1 in SQLite, so <> between them works as an exclusive or: a row counts
  // when it is marked outside the year or unmarked inside it. The inner comparison turns -1 into
  // 1.
  EXPECT_EQ(Count("GIOCON", "(OKFISC <> 0) <> (DATREG BETWEEN '2011-01-01' AND '2011-12-31')"), 0);
  EXPECT_GT(Count("MOVCON", "DATREG > '2011-12-31'"), 0);
  EXPECT_GT(Count("MOVCON", "DATREG < '2011-01-01'"), 0);
}

TEST_F(MaintenanceRunsTest, AFailureInTheMiddleLeavesEverythingAsItWas) {
  Exec("UPDATE SALDI SET DAREFISC = DAREFISC + 7 WHERE rowid % 3 = 0");
  Exec("INSERT INTO RATEI (IDDOC, DATINI, DATEND, IMPORTO, DURATA, TOTFISC, TOTSUCC) "
       "VALUES (1, '2011-11-01', '2012-01-31', 920, 0, 0, 0)");
  // The dumps are taken after the damage, so the failed run must give back the damaged state, not
  // a half-repaired one.
  QStringList before;
  for (const char* t : {"SALDI", "SALDICENTRO", "MOVCON", "GIOCON", "RATEI", "DESCONTI", "PARACON"})
    before << QString("== %1").arg(t) << DumpTable(Db(), t);
  Exec("CREATE TEMP TABLE fault_counter (n INTEGER)");
  Exec("INSERT INTO fault_counter VALUES (0)");
  // The 60th insert raises n from 59 to 60 and aborts. RAISE(ABORT) undoes just the failing
  // statement, so what earlier statements of the run wrote goes away only if the run rolls its own
  // transaction back.
  Exec("CREATE TEMP TRIGGER fault BEFORE INSERT ON main.SALDICENTRO BEGIN "
       "UPDATE fault_counter SET n = n + 1; "
       "SELECT RAISE(ABORT, 'guasto simulato') WHERE (SELECT n FROM fault_counter) = 60; END");

  const Outcome failed = RebuildBalances(Company());
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Message(), "guasto simulato");
  QStringList after;
  for (const char* t : {"SALDI", "SALDICENTRO", "MOVCON", "GIOCON", "RATEI", "DESCONTI", "PARACON"})
    after << QString("== %1").arg(t) << DumpTable(Db(), t);
  EXPECT_EQ(after, before);

  // Without the fault the run succeeds, and the accrual is recomputed.
  Exec("DROP TRIGGER temp.fault");
  const Outcome r = RebuildBalances(Company());
  EXPECT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()).join(" | ").toStdString(), "");
  EXPECT_EQ(Value("SELECT DURATA || '/' || TOTFISC || '/' || TOTSUCC FROM RATEI").toString().toStdString(),
            "92/610.0/310.0");
}

// One accrual and its expected shares: fisc is the part inside the year, succ the part after it.
// Days before the year belong to neither, so the two need not add up to amount.
struct AccrualCase {
  const char* start;
  const char* end;
  double amount;
  int decimals;
  // Both end days count, so 1 to 28 February gives 28. Reversed dates go below zero: from 1 May
  // back to 1 April is -30 + 1 = -29, and both shares are then 0.
  int durata;
  double fisc, succ;
};

TEST(AccrualSharesTest, SharesByDaysInsideAndAfterTheYear) {
  const QDate s(2011, 1, 1), f(2011, 12, 31);
  // Traced: 620 over 62 days is 10 a day, so January gives 310 and the 310 of December appears
  // nowhere. 367 over 367 days leaves 365 inside and 1 after. 100 over 3 days is 33.33 a day, 33
  // without decimals, and 67 goes after.
  const AccrualCase cases[] = {
      {"2011-11-01", "2012-01-31", 920.00, 2, 92, 610.00, 310.00},  // across the year end
      {"2010-03-01", "2010-10-31", 500.00, 2, 245, 0, 0},           // ended before the year
      {"2011-02-01", "2011-02-28", 280.00, 2, 28, 280.00, 0},       // inside
      {"2012-01-01", "2012-01-31", 310.00, 2, 31, 0, 310.00},       // after
      {"2010-12-01", "2011-01-31", 620.00, 2, 62, 310.00, 0},       // from before, ends inside
      {"2010-12-31", "2012-01-01", 367.00, 2, 367, 365.00, 1.00},   // over the whole year
      {"2011-12-31", "2012-01-02", 100.00, 0, 3, 33, 67},           // no decimals: rest after
      {"2011-05-01", "2011-04-01", 100.00, 2, -29, 0, 0},           // reversed dates
  };
  for (const AccrualCase& c : cases) {
    const AccrualShares r =
        ComputeAccrualShares(QDate::fromString(c.start, Qt::ISODate), QDate::fromString(c.end, Qt::ISODate),
                             Currency::FromDouble(c.amount), s, f, c.decimals);
    SCOPED_TRACE(c.start);
    EXPECT_EQ(r.DURATA, c.durata);
    EXPECT_DOUBLE_EQ(r.TOTFISC.ToDouble(), c.fisc);
    EXPECT_DOUBLE_EQ(r.TOTSUCC.ToDouble(), c.succ);
  }
  // Undated: nothing.
  const AccrualShares none = ComputeAccrualShares(QDate(), f, Currency::FromDouble(10), s, f, 2);
  EXPECT_EQ(none.DURATA, 0);
  EXPECT_DOUBLE_EQ(none.TOTFISC.ToDouble(), 0);
}

}  // namespace
}  // namespace crv::test

namespace crv::test {
namespace {

// SetUp leaves DESCONTI with just the rows that SOTTOC, CLIENTI and FORNITO can supply, so the
// table before the damage is what a rebuild from those registers must reproduce.
class DescriptionRebuildTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    ASSERT_TRUE(SeedBookAccounts(Db(), 12, 6, &accounts_));
    Exec("INSERT INTO FORNITO (COD, DES, KEYCONTO, CONTORIEP) VALUES ('00007', 'VERDI SPA', 'F-00007', '40-01-01')");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00007', 'VERDI SPA', 5, '40-01-01')");
    // Only rows that have their source in the registers.
    Exec("DELETE FROM DESCONTI WHERE KEYCONTO NOT IN "
         "(SELECT COD FROM SOTTOC UNION SELECT KEYCONTO FROM CLIENTI UNION SELECT KEYCONTO FROM FORNITO)");
    // These are the summary accounts for register rows that have none: the customer NERI, added
    // with an empty CONTORIEP, ends up on 20-01-01.
    Exec("UPDATE PARACON SET CLIENTI = '20-01-01', FORNITORI = '40-01-01' WHERE COD = '01'");
  }
  BookAccounts accounts_;
};

TEST_F(DescriptionRebuildTest, RebuildsFromTheRegistersAndMendsKeys) {
  // Both dumps are sorted before they are compared, because the rebuild may put the rows back in
  // another order.
  QStringList sound = DumpTable(Db(), "DESCONTI");
  sound.sort();
  // Damage: a lost row, a wrong description and kind, a stray row.
  Exec("DELETE FROM DESCONTI WHERE KEYCONTO = ?", {accounts_.subAccounts.at(3)});
  Exec("UPDATE DESCONTI SET DES = 'X', TIPOCONTO = 0 WHERE KEYCONTO LIKE 'C-%'");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('88-88-88', 'ORFANO', 0)");
  // A customer whose key names another code and has no summary account.
  Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO, CONTORIEP) VALUES ('124', 'NERI', 'C-123', '')");

  const Outcome r = RebuildDescriptions(Company());
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Value("SELECT KEYCONTO || '/' || CONTORIEP FROM CLIENTI WHERE COD = '124'").toString().toStdString(),
            "C-124/20-01-01");
  // The description row already carries the mended key and summary account, so the run must put
  // the register right before it draws descriptions from it.
  EXPECT_EQ(Value("SELECT DES || '/' || TIPOCONTO || '/' || CONTORIEP FROM DESCONTI WHERE KEYCONTO = 'C-124'")
                .toString()
                .toStdString(),
            "NERI/4/20-01-01");
  Exec("DELETE FROM DESCONTI WHERE KEYCONTO = 'C-124'");
  QStringList rebuilt = DumpTable(Db(), "DESCONTI");
  rebuilt.sort();
  EXPECT_EQ(rebuilt.join("\n").toStdString(), sound.join("\n").toStdString());
}

TEST_F(DescriptionRebuildTest, AFailureLeavesTheTableAsItWas) {
  Exec("UPDATE DESCONTI SET DES = 'X' WHERE KEYCONTO LIKE 'C-%'");
  Exec("UPDATE CLIENTI SET KEYCONTO = 'C-999' WHERE rowid = 2");
  const QStringList damaged = DumpTable(Db(), "DESCONTI") + DumpTable(Db(), "CLIENTI");
  // The insert of a supplier row sets off the fault, and F-00007 from SetUp makes sure there is
  // one. By then CLIENTI may already be mended, so it is compared as well.
  Exec("CREATE TEMP TRIGGER fault BEFORE INSERT ON main.DESCONTI WHEN NEW.KEYCONTO LIKE 'F-%' BEGIN "
       "SELECT RAISE(ABORT, 'guasto simulato'); END");
  EXPECT_EQ(RebuildDescriptions(Company()).Message(), "guasto simulato");
  EXPECT_EQ(DumpTable(Db(), "DESCONTI") + DumpTable(Db(), "CLIENTI"), damaged);
}

}  // namespace
}  // namespace crv::test

namespace crv::test {
namespace {

class AssetFundsRunTest : public PostingTest {};

TEST_F(AssetFundsRunTest, EveryAssetRecomputedInOneRun) {
  // The 99 in NOAMM and RESIDUO is a stale value that the run must overwrite. The double quote in
  // the first code would break SQL text that put the code between double quotes.
  Exec("INSERT INTO CESPITINEW (COD, DES, TOTACQ, PERCDED, RIPTOTINC, RIPQUOTEAMM, RIPQUOTENOAMM, NOAMM, RESIDUO) "
       "VALUES ('A\"1', 'PIENO', 800, 100, 0, 0, 0, 99, 99), ('B2', 'META', 900, 50, 100, 50, 10, 99, 99)");
  Exec("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, INC, AMM, NOAMM) VALUES "
       "('A\"1', '2011', 1, '1', 200, 100, 0), ('B2', '2011', 1, '1', 0, 200, 40)");
  const Outcome r = RecalculateAllAssetFunds(Company());
  ASSERT_TRUE(r) << r.Message().toStdString();
  const QString sql = "SELECT TOTINC || '/' || VALBENE || '/' || NOAMM || '/' || QUOTEAMM || '/' || QUOTENOAMM || "
                      "'/' || RESIDUO FROM CESPITINEW WHERE COD = ?";
  // First asset: 800 + 200 = 1000, less 100 leaves 900. For B2, 900 + 100 = 1000 and PERCDED 50
  // puts 500 in NOAMM; QUOTEAMM is 50 + 200 + 40 = 290, QUOTENOAMM 10 + 40 = 50, and RESIDUO 1000
  // - 290 = 710.
  EXPECT_EQ(Value(sql, {"A\"1"}).toString().toStdString(), "200.0/1000.0/0.0/100.0/0.0/900.0");
  EXPECT_EQ(Value(sql, {"B2"}).toString().toStdString(), "100.0/1000.0/500.0/290.0/50.0/710.0");

}

}  // namespace
}  // namespace crv::test

namespace crv::test {
namespace {

class SelfInvoiceKindsTest : public PostingTest {};

// Each line's document says which register kind the line must carry; the
// lines already right, of Italian suppliers or of suppliers without a
// state stay as they are.
TEST_F(SelfInvoiceKindsTest, LinesTakeTheKindOfTheirDocument) {
  // A self-invoice's line takes over the TIPOAUTOFT 3 of AF. The causal ZZ of document 4 is not
  // added, so there the value stays 0.
  Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, TIPOAUTOFT) VALUES ('AF', 'AUTOFATTURA', '2', 3)");
  Exec(
      "INSERT INTO FORNITO (COD, DES, STATO) VALUES ('DE1', 'GMBH', 'DE'), ('SM1', 'SAMMARINESE', 'SM'), "
      "('IT1', 'ITALIANA', 'IT'), ('NO1', 'SENZA STATO', ''), ('VA1', 'VATICANO', 'cv'), ('US1', 'INC', 'XX')");
  // docRegister and okautoft go into the document's MOVIVA row, before and after are the TIPOREG
  // of its line around the run. Lines start with TIPOAUTOFT 0, so 0 in autoftAfter means the
  // causal's value was not taken over.
  struct Line {
    qint64 iddoc;
    const char* supplier;
    int okautoft;
    const char* docRegister;
    const char* causal;
    const char* before;
    const char* after;
    int autoftAfter;
  };
  // The supplier's state picks the group, then OKAUTOFT and the line's present kind decide. For
  // DE, -1 turns 2 into B and 0 turns 1 into 5; for SM and the lower-case cv, -1 turns 2 into C.
  // Lines at 4, 7 or D stay.
  const Line lines[] = {
      {1, "DE1", -1, "2", "AF", "2", "B", 3},  // EU self-invoice
      {2, "DE1", 0, "1", "AF", "1", "5", 0},   // EU purchase: the kind of the causal stays
      {3, "SM1", -1, "2", "AF", "2", "C", 3},  // San Marino self-invoice
      {4, "VA1", -1, "2", "ZZ", "2", "C", 0},  // causal missing: kind only
      {5, "IT1", -1, "2", "AF", "2", "2", 0},  // Italian supplier
      {6, "NO1", 0, "1", "AF", "1", "1", 0},   // no state
      {7, "SM1", 0, "1", "AF", "1", "1", 0},   // San Marino purchase: not an EU purchase
      {8, "DE1", 0, "1", "AF", "D", "D", 0},   // suspended VAT stays suspended
      {9, "DE1", -1, "2", "AF", "4", "4", 0},  // on a sale too
      {10, "US1", 0, "1", "AF", "7", "7", 0},  // a purchase from outside the EU is none of the EU's
  };
  for (const Line& l : lines) {
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODFOR, CODCAU, OKAUTOFT) VALUES (?, ?, ?, ?, ?)",
         {l.iddoc, l.docRegister, l.supplier, l.causal, l.okautoft});
    Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, TIPOREG, TIPOAUTOFT) VALUES (?, 1, ?, 0)", {l.iddoc, l.before});
  }
  QStringList phases;
  RunProgress progress;
  progress.phase = [&](const QString& text, int total) { phases << QString("%1 %2").arg(text).arg(total); };
  const Outcome r = RecalculateSelfInvoiceKinds(Company(), progress);
  ASSERT_TRUE(r) << r.Message().toStdString();
  for (const Line& l : lines) {
    SCOPED_TRACE(l.iddoc);
    EXPECT_EQ(Value("SELECT TIPOREG || '/' || TIPOAUTOFT FROM RIGIVA WHERE IDDOC = ?", {l.iddoc}).toString(),
              QString("%1/%2").arg(l.after).arg(l.autoftAfter));
  }
  // The totals count the lines due for a change, not the ten in the table: document 1 in the first
  // phase, 2 in the second, 3 and 4 in the third.
  EXPECT_EQ(phases, (QStringList{"Ricalcolo Info AutoFt UE 1", "Ricalcolo Info Acquisti UE 1",
                                 "Ricalcolo prog. autoft San Marino 2"}));
}

// A document whose VAT a printed register, a consolidated period or a
// closed year shows is left as it is and listed; the others are rewritten
// inside their edit, whose version steps, and their periods' calculations
// are to be made again.
TEST_F(SelfInvoiceKindsTest, DocumentsPrintedOrSettledAreLeftAndListed) {
  Exec("INSERT INTO FORNITO (COD, DES, STATO) VALUES ('DE1', 'GMBH', 'DE')");
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02, DEF03) VALUES ('2011', -1, -1, -1)");
  // registered fills DATREG of the document and its rows, period the rows' MESE. Document 4 is
  // registered in April with rows in March, and the closed March holds it back. A null left means
  // that the document must be rewritten.
  const struct {
    qint64 iddoc;
    const char* registered;
    const char* period;  // the rows' month
    int printed;
    const char* left;  // why, when left
  } documents[] = {
      {1, "2011-05-10", "05", 0, nullptr},
      {2, "2011-05-10", "05", -1, "Movimento gia' stampato sul bollato"},
      {3, "2011-03-10", "03", 0, "Periodo iva già consolidato: Marzo 2011"},
      {4, "2011-04-04", "03", 0,
       "Periodo iva già consolidato: Marzo 2011 - I righi iva del documento registrato il 04/04/2011 sono in "
       "Marzo 2011"},
      {5, "2010-12-20", "12", 0, "Data documento antecedente al 01/01/2011"},
  };
  for (const auto& d : documents) {
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODFOR, OKAUTOFT, DATREG, OKBOLL) VALUES (?, '1', 'DE1', 0, ?, ?)",
         {d.iddoc, d.registered, d.printed});
    // Two rows per document, so that 55 or 11 shows both were treated alike. ANNO is cut from the
    // registration date: 2010-12-20 gives 2010.
    Exec(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, TIPOREG, ANNO, MESE, DATREG) VALUES (?, 1, '1', substr(?, 1, 4), ?, ?), "
        "(?, 2, '1', substr(?, 1, 4), ?, ?)",
        {d.iddoc, d.registered, d.period, d.registered, d.iddoc, d.registered, d.period, d.registered});
  }
  LeftDocuments left;
  const Outcome r = RecalculateSelfInvoiceKinds(Company(), {}, &left);
  ASSERT_TRUE(r) << r.Message().toStdString();
  QStringList listed;
  for (const LeftDocument& l : left) listed << QString::number(l.iddoc);
  EXPECT_EQ(listed, (QStringList{"2", "3", "4", "5"}));
  for (const auto& d : documents) {
    SCOPED_TRACE(d.iddoc);
    EXPECT_EQ(Value("SELECT group_concat(TIPOREG, '') FROM RIGIVA WHERE IDDOC = ?", {d.iddoc}).toString(),
              d.left ? "11" : "55");
    EXPECT_EQ(Value("SELECT VARDAT IS NOT NULL FROM MOVIVA WHERE IDDOC = ?", {d.iddoc}).toBool(), !d.left)
        << "the version steps with the rewrite";
    if (!d.left) continue;
    const auto at = std::find_if(left.begin(), left.end(), [&](const LeftDocument& l) { return l.iddoc == d.iddoc; });
    ASSERT_NE(at, left.end());
    // The reason may have text in front and parts its sentences with a carriage return, hence
    // endsWith after the replacement.
    EXPECT_TRUE(at->why.Message().replace('\r', " - ").endsWith(QString::fromUtf8(d.left)))
        << at->why.Message().toStdString();
  }
  const Notices told = LeftDocumentsNotice(left);
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].kind(), Notice::Warning);
  EXPECT_TRUE(
      told[0].text().startsWith("Documenti non modificati: stampati sul bollato / periodo consolidato (nr. 4)\r"));
  // Document 1, the one rewritten, has its rows in May, so the flag of month 05 is raised.
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE FLAGNAME = 'IVA.CALC.05' AND ANNO = '2011'").toInt(), -1);
}

TEST_F(SelfInvoiceKindsTest, AFailureLeavesEveryLineAsItWas) {
  Exec("INSERT INTO FORNITO (COD, DES, STATO) VALUES ('DE1', 'GMBH', 'DE'), ('SM1', 'SAMMARINESE', 'SM')");
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODFOR, OKAUTOFT) VALUES (1, '2', 'DE1', -1), (2, '2', 'SM1', -1)");
  Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, TIPOREG) VALUES (1, 1, '2'), (2, 1, '2')");
  // EU self-invoices are handled before those of San Marino, so document 1 can already be at B
  // when the C of document 2 is refused. It has to fall back to 2 as well.
  Exec("CREATE TEMP TRIGGER fault BEFORE UPDATE ON main.RIGIVA WHEN NEW.TIPOREG = 'C' BEGIN "
       "SELECT RAISE(ABORT, 'guasto simulato'); END");
  EXPECT_EQ(RecalculateSelfInvoiceKinds(Company()).Message(), "guasto simulato");
  EXPECT_EQ(Count("RIGIVA", "TIPOREG <> '2'"), 0);
}

}  // namespace
}  // namespace crv::test
