/*
 * Checks how the daily takings of a month become VAT documents and journal entries. The fixture
 * stores a grid that gives columns a VAT code and a causal, and loads it into grid_; the posting
 * tests build their days, hand them to Post and read the resulting tables with SQL. Other tests
 * call the split, the calendar, the grid loading and the refusals directly. Posting is all or
 * nothing: a failure in the middle leaves the tables as they were.
 */
#include "yearend/engine/takings_month.h"

#include <random>

#include "../../ledger/engine/vat_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

// The takings grid of a company with VAT codes at 22 % and 10 % and two
// receipts causals: columns 1 and 2 on causal CO, column 3 on CX, column 4
// on CO again (collected on the bank), column 5 unconfigured.
class TakingsMonthTest : public VatPostingTest {
 protected:
  void SetUp() override {
    VatPostingTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
         "KEYCONTO1) VALUES ('CX', 'CORRISPETTIVI BAR', 'Incassi bar', '3', 1, 1, 0, 100, 1, 0, '05-01-01')");
    // CONTO4 is the only account given, so column 4 alone is debited to 01-02-01 while the others
    // fall back to the cash account. The row must exist before the grid is loaded.
    Exec("INSERT INTO CORDEF (COD, CODIVA1, CODCAU1, CODIVA2, CODCAU2, CODIVA3, CODCAU3, CODIVA4, CODCAU4, CONTO4) "
         "VALUES ('01', '22', 'CO', '10', 'CO', '22', 'CX', '10', 'CO', '01-02-01')");
    ASSERT_TRUE(LoadTakingsGrid(Company(), &grid_));
  }

  TakingsDay Day(int day, std::array<double, kTakingsColumns> amounts, const QString& note = QString()) {
    TakingsDay d;
    d.date = QDate(2011, 4, day);
    for (int n = 0; n < kTakingsColumns; ++n) d.amounts[size_t(n)] = C(amounts[size_t(n)]);
    d.note = note;
    return d;
  }
  Outcome Post(const std::vector<TakingsDay>& days, int* documents = nullptr) {
    int written = 0;
    return PostTakingsMonth(Company(), grid_, {"00001", "", "01"}, days, nullptr, documents ? documents : &written);
  }
  // Besides the entries it takes balances, register counters and the last-number flags, so a
  // comparison also catches a number used up by a run that failed.
  QStringList Snapshot() {
    QStringList all;
    for (const char* t : {"GIOCON", "MOVCON", "MOVIVA", "RIGIVA", "SALDI", "PROGSEZ", "FLAGVALUE"})
      all << QString(t) << DumpTable(Db(), t);
    return all;
  }

  TakingsGrid grid_;
};

TEST_F(TakingsMonthTest, TheTaxablePartIsTheAmountLessItsVatRounded) {
  // The two parts add up to the amount to the cent: 100 / 1.22 = 81.967 gives 81.97, leaving 18.03
  // of VAT. One cent at 22 % stays wholly taxable, and a negative amount splits like its positive
  // one.
  const struct {
    double total, rate, imp, iva;
  } cases[] = {{122, 22, 100, 22}, {100, 22, 81.97, 18.03}, {55, 10, 50, 5}, {0.01, 22, 0.01, 0}, {-122, 22, -100, -22}};
  for (const auto& c : cases) {
    const TakingsSplit s = SplitTakings(Company(), C(c.total), c.rate);
    EXPECT_EQ(s.IMP, C(c.imp)) << c.total;
    EXPECT_EQ(s.IVA, C(c.iva)) << c.total;
  }
}

TEST_F(TakingsMonthTest, AMonthHasItsValidDaysOnly) {
  EXPECT_EQ(MonthDays(2011, 4).size(), 30u);
  EXPECT_EQ(MonthDays(2012, 2).size(), 29u);
  EXPECT_EQ(MonthDays(2011, 2).size(), 28u);
  EXPECT_EQ(MonthDays(2011, 2).back(), QDate(2011, 2, 28));
  EXPECT_EQ(WeekdayAbbreviation(QDate(2011, 4, 3)), "Dom");
  EXPECT_EQ(WeekdayAbbreviation(QDate(2011, 4, 4)), "Lun");
}

TEST_F(TakingsMonthTest, AWrongDefinitionIsRefused) {
  // Each says what is wrong and where the grid is set up.
  const struct {
    const char* name;
    const char* change;
    const char* what;
  } cases[] = {
      {"no row", "DELETE FROM CORDEF", "La griglia non è impostata"},
      {"column 1 without causal", "UPDATE CORDEF SET CODCAU1 = ''", "Mancano codice iva o causale della colonna 1"},
      {"column 1 without VAT code", "UPDATE CORDEF SET CODIVA1 = ''", "Mancano codice iva o causale della colonna 1"},
      {"unknown VAT code", "UPDATE CORDEF SET CODIVA5 = '99'", "Codice iva 99 della colonna 5 inesistente"},
      {"unknown causal", "UPDATE CORDEF SET CODCAU3 = 'ZZ'", "Causale ZZ della colonna 3 inesistente"},
  };
  for (const auto& c : cases) {
    // The row is rebuilt for each case, so that a single change is the cause of the refusal.
    // Column 5 receives a VAT code without a causal, and the unknown code is what gets reported.
    Exec("DELETE FROM CORDEF");
    Exec("INSERT INTO CORDEF (COD, CODIVA1, CODCAU1, CODIVA3, CODCAU3) VALUES ('01', '22', 'CO', '22', 'CX')");
    Exec(c.change);
    TakingsGrid grid;
    const Outcome r = LoadTakingsGrid(Company(), &grid);
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(r.Message(), kTakingsGridWrong + "\r" + QString::fromUtf8(c.what) + "\r" + kTakingsGridSetUp) << c.name;
    EXPECT_EQ(r.kind(), FailureKind::Refused) << c.name;
  }
}

TEST_F(TakingsMonthTest, ADayGivesOneDocumentPerRunOfColumnsSharingACausal) {
  // Columns on CO, CO, CX, CO: the first two make one document with two
  // VAT lines, then CX, then CO again on the bank.
  int documents = 0;
  ASSERT_TRUE(Post({Day(4, {122, 55, 244, 11, 0}, "CHIUSURA ANTICIPATA")}, &documents));
  EXPECT_EQ(documents, 3);
  // Each document becomes one text, in order of IDDOC: causal, total, note, NRSEZ run together
  // with TIPOREG and the flags, UNIPRO and the number of VAT lines. The first reads 177.00 because
  // 122 and 55 share it, and it alone carries the day's note.
  const QString docs =
      Value("SELECT group_concat(d, ' | ') FROM (SELECT m.CODCAU || ' ' || printf('%.2f', m.TOTFATT) || ' ' || "
            "m.NOTE || ' ' || m.NRSEZ || m.TIPOREG || m.PAGONLINE || m.OKIVA || m.OKGIOCON || ' ' || m.UNIPRO || ' ' || "
            "(SELECT count(*) FROM RIGIVA r WHERE r.IDDOC = m.IDDOC) AS d FROM MOVIVA m ORDER BY m.IDDOC)")
          .toString();
  EXPECT_EQ(docs, "CO 177.00 CHIUSURA ANTICIPATA A31-1-1 01 2 | CX 244.00  A31-1-1 01 1 | CO 11.00  A31-1-1 01 1");
  EXPECT_EQ(Value("SELECT group_concat(DESMOV, ' | ') FROM (SELECT DESMOV FROM GIOCON ORDER BY IDDOC)").toString(),
            "CORRISPETTIVI Corrispettivi | CORRISPETTIVI Incassi bar | CORRISPETTIVI Corrispettivi");
  // The bank column is debited to its account, the others to the cash.
  EXPECT_EQ(Value("SELECT printf('%.2f', sum(DARE)) FROM MOVCON WHERE KEYCONTO = '01-02-01'").toString(), "11.00");
  // 421.00 is 177.00 from the first document plus 244.00 from the CX one.
  EXPECT_EQ(Value("SELECT printf('%.2f', sum(DARE)) FROM MOVCON WHERE KEYCONTO = '01-01-01'").toString(), "421.00");
  // IMP = 100 singles out column 1, since the 244 of column 3 also has code 22 but a taxable part
  // of 200.
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f', IMP, IVA) FROM RIGIVA WHERE CODIVA = '22' AND IMP = 100").toString(),
            "100.00 22.00");
  EXPECT_EQ(Count("RIGIVA", "DET <> 100 OR TVENT <> 'N'"), 0);
  EXPECT_EQ(Count("MOVCON", "UNIPRO <> '01'"), 0);
}

TEST_F(TakingsMonthTest, ARandomMonthWritesItsTotalsExactly) {
  std::mt19937 random(20110430);
  std::uniform_int_distribution<int> cents(0, 150000);
  std::bernoulli_distribution empty(0.3);
  std::vector<TakingsDay> days;
  Currency grand;
  for (const QDate& date : MonthDays(2011, 4)) {
    TakingsDay day;
    day.date = date;
    // Column 5 has no configuration and stays at zero. About three in ten of the other amounts are
    // left at zero too, which varies the documents a day gives.
    for (int n = 0; n < 4; ++n)
      if (!empty(random)) day.amounts[size_t(n)] = Currency::FromRaw(qint64(cents(random)) * 100);
    grand += day.Total();
    days.push_back(day);
  }
  ASSERT_TRUE(Post(days));
  EXPECT_EQ(Count("MOVIVA", "abs(TOTFATT - (SELECT sum(IMP + IVA) FROM RIGIVA r WHERE r.IDDOC = MOVIVA.IDDOC)) > "
                            "0.001"),
            0);
  EXPECT_EQ(Value("SELECT printf('%.2f', sum(TOTFATT)) FROM MOVIVA").toString(), grand.ToPlainText(2));
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC "
                  "HAVING abs(sum(DARE) - sum(AVERE)) > 0.001)")
                .toInt(),
            0);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE FLAGNAME = 'LAST.IDDOC.IVA.SYS' AND ANNO = '2011'").toLongLong(),
            Value("SELECT max(IDDOC) FROM MOVIVA").toLongLong());
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

TEST_F(TakingsMonthTest, AMonthAtZeroWritesNothing) {
  // Starting from -1 shows that the run itself sets the count to 0. The note on the first day is
  // not enough to make a document.
  int documents = -1;
  ASSERT_TRUE(Post({Day(1, {0, 0, 0, 0, 0}, "NOTA"), Day(2, {0, 0, 0, 0, 0})}, &documents));
  EXPECT_EQ(documents, 0);
  EXPECT_EQ(Count("MOVIVA"), 0);
  EXPECT_EQ(Count("FLAGVALUE", "FLAGNAME LIKE 'LAST.IDDOC.IVA%'"), 0);
}

TEST_F(TakingsMonthTest, ADocumentThatFailsLeavesTheWholeMonthUnwritten) {
  // The trigger counts the rows already there, so three documents go in before the fourth aborts.
  // The failure thus falls after the first day is written, and the comparison proves that its rows
  // are undone as well.
  const QStringList before = Snapshot();
  // The fourth document of the month cannot be written.
  Exec("CREATE TEMP TRIGGER kill_fourth BEFORE INSERT ON MOVIVA WHEN (SELECT count(*) FROM MOVIVA) >= 3 "
       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_FALSE(Post({Day(1, {10, 0, 20, 0, 0}), Day(2, {30, 0, 40, 0, 0}), Day(3, {50, 0, 0, 0, 0})}));
  Exec("DROP TRIGGER kill_fourth");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(TakingsMonthTest, AConsolidatedMonthIsRefused) {
  // DEF04 set to -1 closes April alone: month 4 is refused and month 5 passes.
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF04) VALUES ('2011', -1)");
  EXPECT_EQ(TakingsMonthRefusal(Company(), "2011", 4), "Periodo iva già consolidato");
  EXPECT_EQ(TakingsMonthRefusal(Company(), "2011", 5), "");
  EXPECT_EQ(TakingsMonthRefusal(Company(), "", 5), "Indicare l'anno di esercizio fiscale");
  // Post meets the same refusal without relying on the calls above, so the run makes this check
  // itself.
  const Outcome r = Post({Day(4, {122, 0, 0, 0, 0})});
  EXPECT_EQ(r.Message(), "Periodo iva già consolidato");
  EXPECT_EQ(Count("MOVIVA"), 0);
}

TEST_F(TakingsMonthTest, TheYearIsCheckedAgainstTheFiscalYear) {
  EXPECT_EQ(TakingsYearRefusal(Company(), "2010"), "Anno inferiore all'esercizio fiscale corrente ...");
  EXPECT_EQ(TakingsYearRefusal(Company(), "2011"), "");
  Company().MutableParacon().OKSAVEFISC = true;
  EXPECT_EQ(TakingsYearRefusal(Company(), "2011"), "E' stato già effettuato il salvataggio dati fiscale");
  // Each setting is put back before the next is changed, so each message has a single cause.
  Company().MutableParacon().OKSAVEFISC = false;
  Company().MutableParacon().MONETABASE = "Lire";
  EXPECT_EQ(TakingsYearRefusal(Company(), "2011"), "Attivare esercizio in Euro");
  Company().MutableParacon().MONETABASE = "Euro";
}

}  // namespace
}  // namespace crv::test
