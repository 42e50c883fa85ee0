/*
 * Turns payroll summaries into journal entries and checks the planned lines, the stored entries
 * and what remains owed to the employees. Amounts pass through DerivePayrollAmounts first, then go
 * either to PlanPayrollEntries, whose lines are compared as text, or to PostPayrollEntries in a
 * transaction, whose results are read back with SQL. Each posting has its own operation id, since
 * the queries find its entries by IDWIZAR. The rule behind most cases is that CDIPENDENTI ends at
 * the net to pay, whatever the signs of the amounts.
 */
#include "assets/engine/payroll_postings.h"

#include <random>

#include "../../ledger/engine/posting_fixture.h"
#include "data/nested_transaction.h"
#include "ledger/engine/auto_postings.h"

namespace crv::test {
namespace {

// The payroll entries on a company whose chart holds every account of the
// payroll configuration.
class PayrollPostingsTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    // OR IGNORE keeps an account the base fixture's chart may already hold, so the loop only fills
    // in what is lacking.
    for (const auto& [column, key] : kAccounts)
      Exec("INSERT OR IGNORE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')",
           {key, QString("CONTO ") + column});
    accounts_ = Accounts();
  }

  // Each account of the configuration on its own sub-account.
  static inline const std::vector<std::pair<const char*, const char*>> kAccounts = {
      {"CSALARI", "60-10-01"},   {"CTRASFERTE", "60-10-02"}, {"CONERIDEB", "60-10-03"}, {"CONERICRE", "70-10-01"},
      {"CDIPENDENTI", "25-10-01"}, {"CACCONTI", "15-10-01"}, {"CARRATT", "70-10-02"},   {"CARRPAS", "60-10-04"},
      {"CDM10DEB", "25-10-02"},  {"CDM10CRE", "15-10-02"},   {"CEDILE", "25-10-03"},    {"CSOCIALI", "25-10-04"},
      {"CSOCIALI2", "25-10-05"}, {"C1001", "25-10-06"},      {"C1012", "25-10-07"},     {"CFISCALI", "25-10-08"},
      {"CFISCALI2", "25-10-09"}, {"CFISCALI3", "25-10-10"},  {"CTFR", "60-10-05"},      {"CFDOTFR", "30-10-01"}};

  static PayrollAccounts Accounts() {
    PayrollAccounts a;
    a.found = true;
    // The pointers follow the order of kAccounts, because the loop pairs the two by index. An
    // account added to one list must be added to the other at the same place: a longer kAccounts
    // would run past the end of this array, and a different order would swap accounts silently.
    QString* fields[] = {&a.CSALARI,  &a.CTRASFERTE, &a.CONERIDEB, &a.CONERICRE, &a.CDIPENDENTI,
                         &a.CACCONTI, &a.CARRATT,    &a.CARRPAS,   &a.CDM10DEB,  &a.CDM10CRE,
                         &a.CEDILE,   &a.CSOCIALI,   &a.CSOCIALI2, &a.C1001,     &a.C1012,
                         &a.CFISCALI, &a.CFISCALI2,  &a.CFISCALI3, &a.CTFR,      &a.CFDOTFR};
    for (size_t i = 0; i < kAccounts.size(); ++i) *fields[i] = kAccounts[i].second;
    return a;
  }
  // Turns a key back into its column name so that expected lines read clearly. This works because
  // no two columns share a key. A key outside the configuration is returned as it is.
  static QString Name(const QString& key) {
    for (const auto& [column, k] : kAccounts)
      if (key == k) return column;
    return key;
  }
  static Currency C(double v) { return Currency::FromDouble(v); }

  // The planned lines with an amount, as "number side ACCOUNT amount note".
  QStringList Planned(const PayrollSummary& s) {
    // Lines of zero are dropped, so a line absent from the result was either not planned or
    // planned with no amount. Notes are kept to the last character, which is why some expected
    // texts end in a space.
    QStringList lines;
    for (const PayrollEntry& e : PlanPayrollEntries(s, accounts_))
      for (const PayrollLine& l : e.lines)
        if (!l.amount.IsZero())
          lines << QString("%1 %2 %3 %4 %5").arg(e.number, l.side, Name(l.account), l.amount.ToPlainText(2), l.note);
    return lines;
  }
  // The summary is taken by value, so the id, date, period and derived amounts set here don't
  // reach the caller's copy. Tests can go on comparing with the amounts they filled in.
  Outcome Post(PayrollSummary s, qint64 id, QStringList* notWritten = nullptr) {
    s.IDWIZ = id;
    s.DATREG = QDate(2011, 5, 31);
    s.PERIODO = "MAGGIO 2011";
    DerivePayrollAmounts(s);
    // The commit happens only after a successful posting; a failed one returns with the
    // transaction uncommitted.
    NestedTransaction tx(Db());
    QStringList left;
    Outcome r = PostPayrollEntries(Company(), s, accounts_, nullptr, notWritten ? notWritten : &left);
    if (r) r = tx.Commit();
    return r;
  }
  // CDIPENDENTI's credit less its debit in the operation's entries.
  double EmployeesCredit(qint64 id) {
    // An operation without lines on the account gives 0 instead of null. Rounding to the cent
    // removes the noise of summing floating point numbers.
    return Value("SELECT round(coalesce(sum(m.AVERE - m.DARE), 0), 2) FROM MOVCON m JOIN GIOCON g ON g.IDDOC = "
                 "m.IDDOC WHERE g.IDWIZAR = ? AND m.KEYCONTO = '25-10-01'",
                 {id})
        .toDouble();
  }

  PayrollAccounts accounts_;
};

TEST_F(PayrollPostingsTest, DerivedAmountsAreExactToTheCent) {
  PayrollSummary s;
  s.INPSVER = C(100);
  s.ASSFAM = C(20);
  s.INPSDIP = C(30);
  s.CASEDVER = C(0.1);
  s.CASEDDIP = C(0.3);
  s.LORDO = C(1000.10);
  s.RIT1001VER = C(150.20);
  s.ACCONTI = C(100);
  s.FISCALIVER = C(0.1);
  s.NETTODAPAGARE = C(719.30);
  DerivePayrollAmounts(s);
  // The company's share is the payment plus the family allowances less the employees' part: 100 +
  // 20 - 30 = 90.
  EXPECT_EQ(s.INPSDIT, C(90));
  // In binary floating point 0.1 - 0.3 is not exactly -0.2, so this equality holds only if the
  // subtraction is done in Currency.
  EXPECT_EQ(s.CASEDDIT, C(-0.2));
  // 1000.10 - 30 - 0.30 - 150.20 - 0.10 - 100; ASSFAM does not enter it.
  EXPECT_EQ(s.NETTO, C(719.50));
  // The rounding is the computed net less the amount in the envelopes: 719.50 - 719.30 = 0.20.
  EXPECT_EQ(s.ARRTOT, C(0.20));
}

// One summary per case: the lines each a/b pair gives (and the other half
// of the pair never shows).
TEST_F(PayrollPostingsTest, EachPairWritesTheEntryOfItsSign) {
  // The sign of the derived amount picks the half of the pair, and the line carries its absolute
  // value. INPS of 100 + 20 - 30 gives 90 on 5a, while -100 + 20 - 30 gives -110 and so 110 on 5b.
  // For 1001 the refund is added first and then taken back on lines of its own: 500 + 80 = 580,
  // less 80, leaves the 500 withheld. Amounts not filled in stay at zero.
  const struct Case {
    const char* name;
    std::function<void(PayrollSummary&)> fill;
    QStringList present;
    QStringList absentNumbers;
  } cases[] = {
      {"INPS owed",
       [](PayrollSummary& s) { s.INPSVER = C(100), s.ASSFAM = C(20), s.INPSDIP = C(30); },
       {"2 D CDM10DEB 20.00 Ass.fam ed indenn.", "4 A CDM10DEB 30.00 Inps carico dip.",
        "5a D CONERIDEB 90.00 INPS carico ditta", "5a A CDM10DEB 90.00 INPS carico ditta"},
       {"5b"}},
      {"INPS a credit moves every INPS line to DM10 credit",
       [](PayrollSummary& s) { s.INPSVER = C(-100), s.ASSFAM = C(20), s.INPSDIP = C(30); },
       {"2 D CDM10CRE 20.00 Ass.fam ed indenn.", "4 A CDM10CRE 30.00 Inps carico dip.",
        "5b D CDM10CRE 110.00 INPS a credito", "5b A CONERICRE 110.00 INPS a credito"},
       {"5a"}},
      {"building fund a credit",
       [](PayrollSummary& s) { s.CASEDDIP = C(15); },
       {"6b D CEDILE 15.00 Cassa Edile credito", "6b A CONERICRE 15.00 Cassa Edile credito"},
       {"6a"}},
      {"other funds: A owed, B a credit",
       [](PayrollSummary& s) { s.SOCIALIVER = C(40), s.SOCIALIDIP = C(10), s.SOCIALIDIP2 = C(5); },
       {"7a D CONERIDEB 30.00 Altri ( A ) car.dit", "7a A CSOCIALI 30.00 Altri ( A ) car.dit",
        "8b D CSOCIALI2 5.00 Altri ( B ) credito", "8b A CONERICRE 5.00 Altri ( B ) credito"},
       {"7b", "8a"}},
      {"net above the envelopes",
       [](PayrollSummary& s) { s.LORDO = C(1000), s.NETTODAPAGARE = C(999.60); },
       {"13a D CDIPENDENTI 0.40 arrotondamenti", "13a A CARRATT 0.40 arrotondamenti"},
       {"13b"}},
      {"net below the envelopes",
       [](PayrollSummary& s) { s.LORDO = C(1000), s.NETTODAPAGARE = C(1000.40); },
       {"13b D CARRPAS 0.40 arrotondamenti", "13b A CDIPENDENTI 0.40 arrotondamenti"},
       {"13a"}},
      {"withholding 1001 with a 730 refund",
       [](PayrollSummary& s) { s.RIT1001VER = C(500), s.RIMB730 = C(80); },
       {"9a D CDIPENDENTI 580.00 ritenute 1001", "9a A C1001 580.00 ritenute 1001",
        "9a A CDIPENDENTI 80.00 Rimborso 730 ", "9a D C1001 80.00 Rimborso 730 "},
       {"9b"}},
      {"withholding 1001 a credit with a 730 recovery",
       [](PayrollSummary& s) { s.RIT1001VER = C(-50), s.RIMB730 = C(-10); },
       {"9b D C1001 60.00 ritenute 1001", "9b A CDIPENDENTI 60.00 ritenute 1001",
        "9b D C1001 -10.00 Recupero 730 ", "9b A CDIPENDENTI -10.00 Recupero 730 "},
       {"9a"}},
      {"withholdings 1012 and others a credit",
       [](PayrollSummary& s) { s.RIT1012VER = C(-7), s.FISCALIVER = C(-3), s.FISCALIVER2 = C(4); },
       {"10b D C1012 7.00 ritenute 1012", "10b A CDIPENDENTI 7.00 ritenute 1012",
        "11b D CFISCALI 3.00 ritenute Add. reg", "12a A CFISCALI2 4.00 ritenute Add. com"},
       {"10a", "11a", "12b"}},
      {"severance pay",
       [](PayrollSummary& s) { s.LORDO = C(3000), s.TFRANNO = C(200), s.TFRANNOPRE = C(800), s.FISCALIVER3 = C(12); },
       {"1 D CSALARI 2000.00 Stipendi e salari", "1 A CDIPENDENTI 2000.00 Stipendi e salari",
        "14 D CTFR 200.00 TFR", "15 D CFDOTFR 800.00 fondo TFR", "16 A CFISCALI3 12.00 antic.imp.sost.TFR"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollSummary s;
    c.fill(s);
    // The plan reads the derived amounts, such as the company's share and the rounding, so they
    // must be computed before planning.
    DerivePayrollAmounts(s);
    const QStringList lines = Planned(s);
    // Only the listed lines are required, so a case may give others too, such as the salary entry
    // wherever LORDO is set.
    for (const QString& expected : c.present) EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    // The space after the number makes the match cover the whole number and not just its
    // beginning.
    for (const QString& number : c.absentNumbers)
      for (const QString& l : lines) EXPECT_FALSE(l.startsWith(number + " ")) << l.toStdString();
  }
}

TEST_F(PayrollPostingsTest, AnyPayrollLeavesTheEnvelopesOnTheEmployeesAccountInBalancedEntries) {
  // The fixed seed gives the same payrolls on each run, and SCOPED_TRACE names the one that fails.
  std::mt19937 random(20110531);
  std::uniform_int_distribution<int> cents(-50000, 300000);
  // The draw is in whole cents, from -500.00 to 3000.00, and the raw value counts ten-thousandths:
  // 123 cents become 12300, which is 1.23. Negative values reach both halves of the pairs.
  auto amount = [&] { return Currency::FromRaw(qint64(cents(random)) * 100); };
  for (int run = 1; run <= 25; ++run) {
    SCOPED_TRACE(run);
    PayrollSummary s;
    // Only input amounts are drawn; the derived ones are left to DerivePayrollAmounts inside Post.
    // The net to pay is drawn independently of the rest, so the rounding entry has to absorb a gap
    // of any size or sign.
    for (Currency* a : {&s.LORDO, &s.ASSFAM, &s.TRASFERTE, &s.TFRANNOPRE, &s.TFRANNO, &s.INPSVER, &s.CASEDVER,
                        &s.SOCIALIVER, &s.SOCIALIVER2, &s.INPSDIP, &s.CASEDDIP, &s.SOCIALIDIP, &s.SOCIALIDIP2,
                        &s.RIT1001VER, &s.RIT1012VER, &s.FISCALIVER, &s.FISCALIVER2, &s.FISCALIVER3, &s.RIMB730,
                        &s.ACCONTI, &s.NETTODAPAGARE})
      *a = amount();
    QStringList left;
    ASSERT_TRUE(Post(s, 1000 + run, &left));
    EXPECT_EQ(left, QStringList());
    // The comparison also holds for a negative net to pay, where the account ends in debit.
    EXPECT_DOUBLE_EQ(EmployeesCredit(1000 + run), s.NETTODAPAGARE.ToDouble());
  }
  // Balance is checked entry by entry, since two wrong entries could cancel out in a total. The
  // tolerance covers floating point sums and is well below one cent, the smallest real difference.
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC "
                  "HAVING abs(sum(DARE) - sum(AVERE)) > 0.001)")
                .toInt(),
            0);
  // Counts entries that break the expected marks. Looking at the whole journal works because this
  // fixture posts nothing but payroll entries.
  EXPECT_EQ(Count("GIOCON", "TIPOOPE <> '30' OR CODWIZAR <> 1 OR OKWIZAR = 0 OR DESMOV NOT LIKE '%MAGGIO 2011'"), 0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

// Amounts whose signs make a side's signed sum zero: the journal shows a
// negative amount on the other side, so each entry still balances and is
// written, and the employees' account ends at the net to pay.
TEST_F(PayrollPostingsTest, NegativeRefundsAndAllowancesEqualToTheGrossPostEveryEntry) {
  // In the first case 300 withheld with -150 of 730 gives lines of 150 and -150 on the same side,
  // whose signed sum is zero. An entry judged empty by that sum would be lost. With the negative
  // amounts moved across, CDIPENDENTI is debited 150 + 150 = 300, and 1000 - 300 leaves the 700 to
  // pay.
  const struct Case {
    const char* name;
    std::function<void(PayrollSummary&)> fill;
    QStringList written;  // description prefixes that must be among the entries
  } cases[] = {
      {"730 recovery half the withholding",
       [](PayrollSummary& s) { s.LORDO = C(1000), s.RIT1001VER = C(300), s.RIMB730 = C(-150), s.NETTODAPAGARE = C(700); },
       {"STIPENDI", "RITENUTE 1001"}},
      {"730 recovery equal to the withholding",
       [](PayrollSummary& s) { s.LORDO = C(1000), s.RIT1001VER = C(100), s.RIMB730 = C(-100), s.NETTODAPAGARE = C(900); },
       {"STIPENDI", "RITENUTE 1001"}},
      {"730 refund",
       [](PayrollSummary& s) { s.LORDO = C(2000), s.RIT1001VER = C(500), s.RIMB730 = C(80), s.NETTODAPAGARE = C(1500); },
       {"STIPENDI", "RITENUTE 1001"}},
      {"withholding a credit with a 730 recovery",
       [](PayrollSummary& s) { s.LORDO = C(1000), s.RIT1001VER = C(-50), s.RIMB730 = C(-10), s.NETTODAPAGARE = C(1050); },
       {"STIPENDI", "CREDITI SU RITENUTE 1001"}},
      {"gross all allowances and severance, with travel",
       [](PayrollSummary& s) {
         // The allowances of 200 and the severance of 300 + 500 use up the whole gross of 1000, so
         // nothing is left for ordinary pay. The travel of 100 still requires the salary entry to
         // be written.
         s.LORDO = C(1000), s.ASSFAM = C(200), s.TFRANNO = C(300), s.TFRANNOPRE = C(500), s.TRASFERTE = C(100);
         s.NETTODAPAGARE = C(1000);
       },
       {"STIPENDI", "ASSEGNI", "QUOTA TFR MATURATA NELL", "QUOTA TFR MATURATA NEGLI"}},
      {"gross all allowances, no travel",
       [](PayrollSummary& s) { s.LORDO = C(500), s.ASSFAM = C(500), s.NETTODAPAGARE = C(500); },
       {"ASSEGNI"}},
      {"travel beside ordinary pay",
       [](PayrollSummary& s) { s.LORDO = C(1200), s.TRASFERTE = C(200), s.NETTODAPAGARE = C(1200); },
       {"STIPENDI"}},
  };
  qint64 id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollSummary s;
    c.fill(s);
    QStringList left;
    // The id is raised before each posting, so the queries below see the entries of this case
    // alone although earlier cases remain in the journal.
    ASSERT_TRUE(Post(s, ++id, &left));
    EXPECT_EQ(left, QStringList());
    // When nothing was left out the warning must be empty.
    EXPECT_EQ(PayrollNotWrittenWarning(left), QString());
    EXPECT_DOUBLE_EQ(EmployeesCredit(id), s.NETTODAPAGARE.ToDouble());
    for (const QString& prefix : c.written)
      EXPECT_EQ(Count("GIOCON", "IDWIZAR = ? AND DESMOV LIKE ?", {id, prefix + "%"}), 1)
          << prefix.toStdString();
    // IS NOT also counts an entry without lines: its sum is null, which a plain <> would pass
    // over. No tolerance is needed, as the amounts of these cases are whole.
    EXPECT_EQ(Value("SELECT count(*) FROM GIOCON g WHERE g.IDWIZAR = ? AND (SELECT abs(sum(m.DARE) - sum(m.AVERE)) "
                    "FROM MOVCON m WHERE m.IDDOC = g.IDDOC) IS NOT 0",
                    {id})
                  .toInt(),
              0);
  }
  // A negative planned amount must be stored as a positive one on the opposite side, never as a
  // negative DARE or AVERE.
  EXPECT_EQ(Count("MOVCON", "DARE < 0 OR AVERE < 0"), 0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

// A missing account leaves its entry out whole and the warning names it:
// the configuration's empty column by its caption, an account the chart
// lacks by its code.
TEST_F(PayrollPostingsTest, AnEntryMissingAnAccountIsNotWrittenAndTheAccountIsNamed) {
  // Two ways for an account to be missing: a configuration column left empty, and a code that is
  // configured but absent from the chart. Each has its own wording in the list.
  accounts_.CFISCALI3.clear();
  accounts_.C1012 = "25-99-99";
  PayrollSummary s;
  s.LORDO = C(1000);
  s.RIT1012VER = C(40);
  s.NETTODAPAGARE = C(960);
  s.FISCALIVER3 = C(12);
  QStringList left;
  // A missing account does not make the posting fail. The other entries are committed and the list
  // reports what was left out, in the order of the entry numbers.
  ASSERT_TRUE(Post(s, 7, &left));
  EXPECT_EQ(left, (QStringList{"10a RITENUTE 1012 CARICO DIPENDENTI: sottoconto mancante 25-99-99 non presente nel "
                               "piano dei conti",
                               "16 ANTICIPO IMPOSTA SOSTITUTIVA SU TFR: sottoconto mancante Imposta sostitutiva TFR "
                               "1712 non indicato in configurazione"}));
  // Only the salary entry remains. The one for 1012 is dropped whole although its other account
  // exists, because half an entry would not balance.
  EXPECT_EQ(Count("GIOCON", "IDWIZAR = 7"), 1);
  EXPECT_EQ(Count("GIOCON", "DESMOV LIKE 'ANTICIPO%' OR DESMOV LIKE 'RITENUTE 1012%'"), 0);
  EXPECT_TRUE(PayrollNotWrittenWarning(left).contains("25-99-99"));
}

// An empty payroll is a success, not an error: nothing is listed as left out, no entry is created
// and the search for the operation's first entry gives 0.
TEST_F(PayrollPostingsTest, AZeroPayrollPostsNothing) {
  QStringList left;
  ASSERT_TRUE(Post(PayrollSummary(), 9, &left));
  EXPECT_EQ(left, QStringList());
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(FirstPayrollEntry(Company(), 9), 0);
}

TEST_F(PayrollPostingsTest, TheDateIsRefusedInASavedYearAndWarnedBeforeTheStampedPrint) {
  QString warning;
  // The stamped print reaches 30 April. A date of 15 April is accepted but warned about, while 15
  // May lies after the print.
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, STPDATREG) VALUES ('*', '5', '*', '2011', '2011-04-30')");
  EXPECT_TRUE(CheckPayrollDate(Company(), QDate(2011, 4, 15), &warning));
  EXPECT_EQ(warning, "Ultima stampa sul bollato effettuata fino alla data 30/04/2011");
  EXPECT_TRUE(CheckPayrollDate(Company(), QDate(2011, 5, 15), &warning));
  // The same variable still held the April warning, so the check has to clear it when there is
  // nothing to say.
  EXPECT_EQ(warning, "");
  // Only the loaded configuration is changed, not the table, so the refusal comes from the flag in
  // memory. The date refused is the one accepted just before.
  Company().MutableParacon().OKSAVEFISC = true;
  const Outcome r = CheckPayrollDate(Company(), QDate(2011, 5, 15), &warning);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Message(), "E' stato già effettuato il salvataggio dati fiscale");
  Company().MutableParacon().OKSAVEFISC = false;
}

}  // namespace
}  // namespace crv::test
