/*
 * Saves, changes and deletes general journal entries and checks what is left in the tables after
 * success, refusal, failure or a busy database. SaveJournalEntry writes the header and the lines,
 * moves the balances per account and per cost centre, and gives a new entry its IDDOC, which later
 * changes and RemoveJournalEntry use. The checks of lines, date and guards are called on their own
 * as well. Snapshot compares the state before and after an operation, while
 * ExpectBalancesMatchJournal recomputes the balances from the lines.
 */
#include "entry/engine/journal_entry_save.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "data/busy_wait.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "support/company_context_fixture.h"

namespace crv::test {
namespace {

// A company with a bank, two cost accounts and a supplier, on which
// general journal entries are saved, changed and deleted.
class JournalSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    // F-00002 has an empty description on purpose: the line checks must refuse it although the
    // account exists.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('03-01-01', 'BANCA', 0, ''), ('60-01-01', 'SPESE VARIE', 0, ''), "
         "('60-01-02', 'CANCELLERIA', 0, ''), ('40-01-01', 'FORNITORI ITALIA', 2, ''), "
         "('F-00001', 'VERDI SPA', 5, '40-01-01'), ('F-00002', '', 5, '40-01-01')");
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }
  static Currency C(double v) { return Currency::FromDouble(v); }
  static TEntryLine L(const char* key, double dare, double avere) {
    return TEntryLine{key, "", C(dare), C(avere), "", "", ""};
  }

  // The entry balances for whatever amount is given: 100 and 50 in debit against 150 in credit.
  static JournalEntry Entry(double amount = 100, const char* centre = "A1") {
    JournalEntry e;
    e.DATREG = QDate(2011, 4, 12);
    e.DESMOV = "Spese di cancelleria";
    e.CODCENTRO = centre;
    e.lines = {L("60-01-02", amount, 0), L("60-01-01", amount / 2, 0), L("03-01-01", 0, amount * 1.5)};
    return e;
  }

  // Every table a save touches, summed so that any change shows.
  QString Snapshot() {
    QStringList parts;
    // The ifnull matters on empty tables: there sum and group_concat give NULL, and joining NULL
    // to the count would turn the whole text into NULL.
    for (const char* sql :
         {"SELECT count(*) || ':' || ifnull(group_concat(DESMOV || TIPOOPE || OKPAGAME), '') FROM GIOCON",
          "SELECT count(*) || ':' || ifnull(sum(DARE), 0) || ':' || ifnull(sum(AVERE), 0) FROM MOVCON",
          "SELECT ifnull(group_concat(KEYCONTO || '=' || DAREFISC || '/' || AVEREFISC), '') FROM SALDI",
          "SELECT ifnull(group_concat(CODCENTRO || KEYCONTO || '=' || DAREFISC || '/' || AVEREFISC), '') "
          "FROM SALDICENTRO",
          "SELECT count(*) FROM NEWPAG"})
      parts << Value(QString::fromLatin1(sql)).toString();
    return parts.join(" | ");
  }
  // Balances, overall and by centre, equal the journal's sums account by account.
  void ExpectBalancesMatchJournal() {
    // Starts from the lines: an account that has movements but no balance row shows up through the
    // LEFT JOIN as NULL and is counted as an error. The tolerance of 0.001 absorbs floating point
    // sums.
    EXPECT_EQ(Value("SELECT count(*) FROM (SELECT KEYCONTO, sum(DARE) D, sum(AVERE) A FROM MOVCON GROUP BY KEYCONTO) m "
                    "LEFT JOIN SALDI s ON s.KEYCONTO = m.KEYCONTO WHERE s.KEYCONTO IS NULL OR "
                    "abs(s.DAREFISC - m.D) > 0.001 OR abs(s.AVEREFISC - m.A) > 0.001")
                  .toInt(),
              0);
    // Starts from the balances, to catch what the first query cannot see: a balance left on an
    // account whose lines are gone, which must then be zero.
    EXPECT_EQ(Value("SELECT count(*) FROM SALDI s WHERE abs(s.DAREFISC - (SELECT ifnull(sum(DARE), 0) FROM MOVCON m "
                    "WHERE m.KEYCONTO = s.KEYCONTO)) > 0.001 OR abs(s.AVEREFISC - (SELECT ifnull(sum(AVERE), 0) "
                    "FROM MOVCON m WHERE m.KEYCONTO = s.KEYCONTO)) > 0.001")
                  .toInt(),
              0);
    // The same per cost centre, where a line counts for the centre it carries in CODCENTRO.
    EXPECT_EQ(Value("SELECT count(*) FROM SALDICENTRO s WHERE abs(s.DAREFISC - (SELECT ifnull(sum(DARE), 0) FROM "
                    "MOVCON m WHERE m.KEYCONTO = s.KEYCONTO AND m.CODCENTRO = s.CODCENTRO)) > 0.001 OR "
                    "abs(s.AVEREFISC - (SELECT ifnull(sum(AVERE), 0) FROM MOVCON m WHERE m.KEYCONTO = s.KEYCONTO "
                    "AND m.CODCENTRO = s.CODCENTRO)) > 0.001")
                  .toInt(),
              0);
  }

  CompanyContextFixture company_;
};

TEST_F(JournalSave, SaveChangeAndDeleteKeepTheBalancesEqualToTheLines) {
  // Taken before the first save, to be compared after the deletion at the end.
  const QString empty = Snapshot();
  JournalEntry e = Entry();
  e.TIPOOPE = "01";
  e.CODCAU = "SP";
  e.OKPROVV = 1;
  e.flags.OKPAGAME = true;
  const Outcome saved = SaveJournalEntry(Company(), e);
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  ASSERT_GT(e.IDDOC, 0);
  // The expected text reads 2011, 04, 01, SP, then OKPAGAME -1, three flags at 0 and OKFISC -1.
  // Year and month are derived from DATREG, 12 April 2011.
  EXPECT_EQ(Value("SELECT ANNO || MESE || TIPOOPE || CODCAU || OKPAGAME || OKRATEI || OKIVA || OKBOLL || OKFISC "
                  "FROM GIOCON WHERE IDDOC = ?",
                  {e.IDDOC})
                .toString()
                .toStdString(),
            "20110401SP-1000-1");
  EXPECT_EQ(Value("SELECT group_concat(IDRIG || KEYCONTO || CODCENTRO || OKPROVV, ',') FROM MOVCON WHERE IDDOC = ?",
                  {e.IDDOC})
                .toString()
                .toStdString(),
            "160-01-02A11,260-01-01A11,303-01-01A11");
  ExpectBalancesMatchJournal();

  // A change on another centre with other amounts moves both centres back.
  JournalEntry changed = Entry(40, "B2");
  // The id is what makes the save a change: it replaces the entry saved above and does not add a
  // second one.
  changed.IDDOC = e.IDDOC;
  changed.lines.insert(changed.lines.begin() + 1, L("", 0, 0));  // a blank grid row is no line
  ASSERT_TRUE(SaveJournalEntry(Company(), changed));
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON").toInt(), 1);
  // Entry(40) credits the bank with 40 * 1.5 = 60. A save that did not take back the old 150 first
  // would leave 210.
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = '03-01-01'").toDouble(), 60);
  // The entry moved from centre A1 to B2, so nothing may remain on A1.
  EXPECT_EQ(Value("SELECT ifnull(sum(DAREFISC + AVEREFISC), 0) FROM SALDICENTRO WHERE CODCENTRO = 'A1'").toDouble(), 0);
  ExpectBalancesMatchJournal();

  ASSERT_TRUE(RemoveJournalEntry(Company(), e.IDDOC));
  ExpectBalancesMatchJournal();
  // Balance rows may stay behind with zero amounts; nothing else does.
  Exec("DELETE FROM SALDI WHERE DAREFISC = 0 AND AVEREFISC = 0");
  // Rows at zero would make the snapshot differ from the one of the empty company, although they
  // hold no amounts.
  Exec("DELETE FROM SALDICENTRO WHERE DAREFISC = 0 AND AVEREFISC = 0");
  EXPECT_EQ(Snapshot().toStdString(), empty.toStdString());
}

TEST_F(JournalSave, AFailureAnywhereLeavesEveryTableAsItWas) {
  // An entry that pays: its payment operation is a side record the
  // writer replaces on a change and removes with the entry.
  auto paying = [](JournalEntry e) {
    // With the payment flag and a payment operation the save also writes NEWPAG, so a failure on
    // that table can be provoked too. The operation settles no instalments.
    e.flags.OKPAGAME = true;
    PaymentOperation op;
    op.TIPOOPE = 17;
    op.KEYCONTO = "60-01-01";
    op.CONTOPAG = "01-01-01";
    op.DATPAG = e.DATREG;
    e.sides.payments = EntrySideRecords::Payments{op, {}};
    return e;
  };
  JournalEntry saved = paying(Entry());
  ASSERT_TRUE(SaveJournalEntry(Company(), saved));
  ASSERT_EQ(Value("SELECT count(*) FROM NEWPAG WHERE IDDOC = ?", {saved.IDDOC}).toInt(), 1);
  struct Case {
    const char* table;  // refuses every write
    bool modify;
    bool deleting;
  };
  std::vector<Case> cases;
  // Six tables, each for a new entry and for a change, and five for a deletion make 17 cases.
  for (const char* t : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO", "FLAGVALUE", "NEWPAG"})
    for (bool modify : {false, true}) cases.push_back({t, modify, false});
  for (const char* t : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO", "NEWPAG"}) cases.push_back({t, false, true});
  for (const Case& c : cases) {
    const QString t = QString::fromLatin1(c.table);
    SCOPED_TRACE(t.toStdString() + (c.deleting ? " delete" : c.modify ? " change" : " new"));
    const QString before = Snapshot();
    // The triggers refuse inserts, updates and deletes alike, so it does not matter which
    // statement reaches the table first. ABORT undoes just the failing statement and leaves the
    // transaction open; undoing the earlier ones is up to the code under test.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      Exec(QString("CREATE TRIGGER FAIL_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
               .arg(t, QString::fromLatin1(when)));
    Outcome r = Outcome::Success();
    if (c.deleting) {
      // The same saved entry serves the cases that follow, so a refused deletion has to leave it
      // complete.
      r = RemoveJournalEntry(Company(), saved.IDDOC);
    } else {
      // Other amounts and a centre not used before make a wrongly kept write visible in the
      // snapshot: 70, 35 and 105 on C3.
      JournalEntry e = paying(Entry(70, "C3"));
      if (c.modify) e.IDDOC = saved.IDDOC;
      const qint64 given = e.IDDOC;
      r = SaveJournalEntry(Company(), e);
      // A refused new entry must not keep an id whose row was rolled back, or the next attempt
      // would be taken for a change of an entry that does not exist.
      EXPECT_EQ(e.IDDOC, given);
    }
    EXPECT_FALSE(r);
    if (t == "NEWPAG") EXPECT_TRUE(r.Message().contains("dettaglio pagamenti")) << r.Message().toStdString();
    // An open transaction would hold its locks and draw later statements into it.
    EXPECT_FALSE(Db().InTransaction());
    // The triggers go before the next case, which must fail on its own table and not on this one.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      Exec(QString("DROP TRIGGER FAIL_%1_%2").arg(t, QString::fromLatin1(when)));
    EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
  }
}

TEST_F(JournalSave, LineChecksRefuseWithTheirMessages) {
  struct Case {
    const char* name;
    TEntryLines lines;
    const char* message;
    // Index of the first wrong line, counted from 0; -1 when the fault is in the totals or there
    // is none.
    int wrongRow;
  };
  const Case cases[] = {
      {"balanced", {L("60-01-01", 100, 0), L("F-00001", 0, 100)}, "", -1},
      {"one side only", {L("60-01-01", 100, 0)}, "La scrittura non quadra", -1},
      {"mistyped sub-account", {L("60-01-01", 100, 0), L("60-01-09", 0, 100)},
       "Errori presenti nei righi movimenti di generale", 1},
      {"supplier without description", {L("60-01-01", 100, 0), L("F-00002", 0, 100)},
       "Errori presenti nei righi movimenti di generale", 1},
      {"short key not a customer or supplier", {L("60-01", 100, 0), L("01-01-01", 0, 100)},
       "Errori presenti nei righi movimenti di generale", 0},
      {"line without amount", {L("60-01-01", 100, 0), L("01-01-01", 0, 0), L("03-01-01", 0, 100)},
       "Errori presenti nei righi movimenti di generale", 1},
      {"amount without account", {L("60-01-01", 100, 0), L("", 0, 100)},
       "Errori presenti nei righi movimenti di generale", 1},
      {"nothing", {}, "Totale dare e/o totale avere pari a zero", -1},
      // Rounding to the company's decimals before comparing.
      {"balanced after rounding", {L("60-01-01", 10.004, 0), L("01-01-01", 0, 10.001)}, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value the check does not return, so an expected -1 proves that it was written.
    int row = -2;
    const Outcome r = ValidateJournalLines(Company(), c.lines, &row);
    EXPECT_EQ(r.Message().toStdString(), c.message);
    // The outcome is true exactly where no message is expected.
    EXPECT_EQ(static_cast<bool>(r), *c.message == 0);
    EXPECT_EQ(row, c.wrongRow);
  }
}

// Another workstation in the middle of its commit: the lookups of the
// lines and the guards' read are busy, not wrong lines or a missing entry.
TEST_F(JournalSave, ABusyCompanyIsBusyNotAWrongLineNorAMissingEntry) {
  JournalEntry e = Entry();
  ASSERT_TRUE(SaveJournalEntry(Company(), e));
  // Shortens the wait for the lock to 100 ms, so that the busy answers come quickly.
  Db().SetBusyTimeout(100);
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Db().FileName()));
  // A second connection plays the other workstation and keeps the database locked until its
  // ROLLBACK. Its update sets DESMOV to itself, so it changes no data.
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  ASSERT_TRUE(other.Execute("UPDATE GIOCON SET DESMOV = DESMOV"));
  int row = -2;
  const Outcome lines = ValidateJournalLines(Company(), Entry().lines, &row);
  EXPECT_EQ(lines.Message(), kCompanyBusyRead);
  // No line is blamed: the accounts could not be looked up, which says nothing about whether they
  // exist.
  EXPECT_EQ(row, -1);
  EXPECT_EQ(CheckJournalGuards(Company(), e.IDDOC, false).Message(), kCompanyBusyRead);
  ASSERT_TRUE(other.Execute("ROLLBACK"));
  // The same calls pass once the lock is gone, which shows that the lock alone caused the
  // refusals.
  EXPECT_TRUE(ValidateJournalLines(Company(), Entry().lines, &row));
  EXPECT_TRUE(CheckJournalGuards(Company(), e.IDDOC, false));
}

// The same while the operator saves a change or removes the entry: the
// failure stays busy, so the window says that nothing was saved, once.
TEST_F(JournalSave, AChangeOrRemovalOfABusyCompanyIsBusy) {
  JournalEntry e = Entry();
  ASSERT_TRUE(SaveJournalEntry(Company(), e));
  Db().SetBusyTimeout(100);
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Db().FileName()));
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  ASSERT_TRUE(other.Execute("UPDATE GIOCON SET DESMOV = DESMOV"));
  // Copies the saved entry with its id, so the save below is a change of an existing row.
  JournalEntry changed = e;
  changed.DESMOV = "Cancelleria";
  // The guards, the change and the removal are each tried under the lock, and each must report
  // busy and not some other failure.
  EXPECT_TRUE(CheckJournalGuards(Company(), e.IDDOC, false).IsBusy());
  EXPECT_TRUE(SaveJournalEntry(Company(), changed).IsBusy());
  EXPECT_TRUE(RemoveJournalEntry(Company(), e.IDDOC).IsBusy());
  ASSERT_TRUE(other.Execute("ROLLBACK"));
  // The description read after the lock is released is still the one first saved: the entry was
  // neither changed nor removed.
  EXPECT_EQ(Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {e.IDDOC}).toString(), e.DESMOV);
}

TEST_F(JournalSave, RegistrationDateChecks) {
  // Records a print up to 31 May 2011, the limit for the warning below: 2 May falls within it and
  // is accepted with a warning, 1 June does not.
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, STPDATREG) VALUES ('*', '5', '*', '2011', '2011-05-31')");
  struct Case {
    QDate date;
    bool saveMade;
    const char* message;
    const char* warning;
  };
  // The fiscal save blocks dates of the year it closed, not later ones: 1 June 2011 is refused, 1
  // February 2012 is accepted.
  const Case cases[] = {
      {QDate(2011, 6, 1), false, "", ""},
      {QDate(2011, 5, 2), false, "", "Ultima stampa sul bollato effettuata fino alla data 31/05/2011"},
      {QDate(2010, 12, 31), false,
       "La data di registrazione non puo' essere inferiore all'inizio dell'esercizio fiscale corrente", ""},
      {QDate(2011, 6, 1), true, "E' stato gia' effettuato il salvataggio dati fiscale", ""},
      {QDate(2012, 2, 1), true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString().toStdString());
    Company().MutableParacon().OKSAVEFISC = c.saveMade;
    // Starts with a text, so an expected empty warning proves that the check clears it.
    QString warning = "x";
    const Outcome r = CheckJournalDate(Company(), c.date, &warning);
    EXPECT_EQ(r.Message().toStdString(), c.message);
    EXPECT_EQ(warning.toStdString(), c.warning);
  }
}

TEST_F(JournalSave, GuardsOnChangeAndDelete) {
  JournalEntry e = Entry();
  ASSERT_TRUE(SaveJournalEntry(Company(), e));
  // Open items are switched on for the last case, which rests on a paid item in NEWPART.
  Company().MutableParacon().openItemsOff = false;
  struct Case {
    const char* name;
    const char* change;
    // Changing is more lenient than deleting: a VAT document or a paid item gives a warning on a
    // change but a refusal on a deletion.
    const char* modifying;  // refusal, or the first warning after "~"
    const char* deleting;
  };
  const Case cases[] = {
      {"plain", "", "", ""},
      {"printed", "UPDATE GIOCON SET OKBOLL = -1", "Movimento gia' stampato sul bollato",
       "Movimento gia' stampato sul bollato"},
      // Printed wins over a VAT document.
      {"printed vat", "UPDATE GIOCON SET OKBOLL = -1, OKIVA = -1", "Movimento gia' stampato sul bollato",
       "Movimento gia' stampato sul bollato"},
      {"vat document", "UPDATE GIOCON SET OKIVA = -1", "~Movimento iva fare attenzione ai righi legati alla fattura",
       "Movimento iva per cancellare procedere dall'apposita procedura"},
      {"before the fiscal year", "UPDATE GIOCON SET DATREG = '2010-12-01'", "Data documento antecedente al 01/01/2011",
       "Data documento antecedente al 01/01/2011"},
      {"open item paid", "INSERT INTO NEWPART (IDDOC, KEYCONTO, TOTPART, TOTPAGAMENTI) VALUES ($ID, 'F-00001', 10, 5)",
       "~Fate attenzione nel modificare il documento poiché le scadenze risultano già pagate o elaborate in via "
       "definitiva",
       "Non è possibile eliminare il documento poiché le scadenze risultano pagate o movimentate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one entry, so the flags, the date and the open items are put back before
    // each. The updates need no condition because it is the only row of GIOCON.
    Exec("UPDATE GIOCON SET OKBOLL = 0, OKIVA = 0, DATREG = '2011-04-12'");
    Exec("DELETE FROM NEWPART");
    if (*c.change) Exec(QString::fromUtf8(c.change).replace("$ID", QString::number(e.IDDOC)));
    QStringList warnings;
    const Outcome m = CheckJournalGuards(Company(), e.IDDOC, false, &warnings);
    const QString expected = QString::fromUtf8(c.modifying);
    if (expected.startsWith('~')) {
      EXPECT_TRUE(m);
      // value(0) gives an empty text on an empty list, so a missing warning fails the comparison
      // and does not crash the test.
      EXPECT_EQ(warnings.value(0), expected.mid(1));
    } else {
      EXPECT_EQ(m.Message(), expected);
    }
    EXPECT_EQ(CheckJournalGuards(Company(), e.IDDOC, true).Message(), QString::fromUtf8(c.deleting));
  }
}

// The id 555 stands both in IDAUTO and in the entry. Deleting the entry must set the column to -1,
// so that the year no longer points to an operation that is gone.
TEST_F(JournalSave, DeletingAGuidedEntryClearsItsOperationId) {
  // Makes sure the row of the year exists, whether or not the company was created with one;
  // without it the update below would change nothing.
  Exec("INSERT OR IGNORE INTO IDAUTO (ANNO) VALUES ('2011')");
  Exec("UPDATE IDAUTO SET IDCLOSECLI = 555 WHERE ANNO = '2011'");
  JournalEntry e = Entry();
  e.OKWIZAR = -1;
  e.CODWIZAR = 14;
  e.IDWIZAR = 555;
  ASSERT_TRUE(SaveJournalEntry(Company(), e));
  // Saving keeps the three values that the deletion later needs to find the column and compare the
  // id.
  EXPECT_EQ(Value("SELECT OKWIZAR || ':' || CODWIZAR || ':' || IDWIZAR FROM GIOCON").toString(), "-1:14:555");
  ASSERT_TRUE(RemoveJournalEntry(Company(), e.IDDOC));
  EXPECT_EQ(Value("SELECT IDCLOSECLI FROM IDAUTO WHERE ANNO = '2011'").toLongLong(), -1);
}

}  // namespace
}  // namespace crv::test
