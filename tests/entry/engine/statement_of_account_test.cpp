// The statement of an account: the ranges around a period add up to the
// account's balance, document kinds, payment lines and instalments.
#include "entry/engine/statement_of_account.h"

#include <optional>

#include "entry/engine/inquiry_names.h"
#include "common/dates.h"
#include "inquiry_fixture.h"
#include "support/query_plans.h"

namespace crv::test {
namespace {

// Fixes one customer account whose three documents fall before, inside and after the period of
// Around, so each range of the statement holds exactly one of them. The tests read the result
// through Load and pick single lines with Find, by section (TIPODOC) and note (NOTERIF).
class StatementTest : public InquiryTest {
 protected:
  // ROSSI: 1000 on 15 January paid 300 on 20 February, 500 on 10 March,
  // 200 on 5 May; 50 of advances.
  void SetUp() override {
    InquiryTest::SetUp();
    Item(101, "C-00012", QDate(2011, 1, 15), 1000);
    // The payment falls inside the period while its document lies before it. That makes the
    // carried balance depend on whether payments get lines of their own.
    Pay(201, 101, "C-00012", QDate(2011, 2, 20), 300, 0, 1, "BON");
    ItemSpec second;
    second.nrdoc = "2";
    Item(102, "C-00012", QDate(2011, 3, 10), 500, second);
    ItemSpec third;
    third.nrdoc = "3";
    Item(103, "C-00012", QDate(2011, 5, 5), 200, third);
  }
  // For filters that must be accepted; the refusal tests call LoadStatement directly. A failure is
  // reported with EXPECT because ASSERT cannot be used in a function that returns a value, so the
  // test goes on with whatever the statement holds.
  Statement Load(const StatementFilter& f) {
    Statement s;
    const Outcome r = LoadStatement(Company(), f, &s);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return s;
  }
  static StatementFilter Around(bool paymentLines) {
    StatementFilter f;
    f.account = "C-00012";
    f.from = QDate(2011, 2, 1);
    f.to = QDate(2011, 4, 30);
    // Settled items stay in, so the sums cover the account whatever the state of its items.
    f.nonZeroOnly = false;
    f.paymentLines = paymentLines;
    f.titleNames.insert("BON", "Bonifico bancario");
    return f;
  }
  // The lines are built when read: a found one is a copy.
  static std::optional<StatementLine> Find(const Statement& s, const QString& section, const QString& note) {
    // The first match wins, so the pair of section and note has to identify the line wanted.
    for (const StatementLine& l : s.lines)
      if (l.TIPODOC == section && l.NOTERIF == note) return l;
    return std::nullopt;
  }
};

// Both modes must end at 1350. With payment lines: 1000 carried, less 300, plus 500, plus 200,
// less 50 of advances. Without them: 700 carried, plus 500, plus 200, less 50.
TEST_F(StatementTest, TheRangesAddUpToTheAccountBalanceWithAndWithoutPaymentLines) {
  for (bool paymentLines : {true, false}) {
    const Statement s = Load(Around(paymentLines));
    EXPECT_EQ(s.TOTDAPAGARE, C(1700));
    EXPECT_EQ(s.TOTPAGATO, C(350)) << "the advances count as paid";
    EXPECT_EQ(s.TOTSALDO, C(1350));
    const std::optional<StatementLine> carried = Find(s, "0", "Riporti ->");
    ASSERT_TRUE(carried.has_value());
    // The carried line is dated the day before the period starts, and the later operations below
    // the day after it ends.
    EXPECT_EQ(carried->DATDOC, QDate(2011, 1, 31));
    // With payment lines the 300 of 20 February is a movement of the period, so 1000 is carried.
    // Without them it is netted from its document, whatever its date, and 700 is carried.
    EXPECT_EQ(carried->SALDO, paymentLines ? C(1000) : C(700)) << paymentLines;
    const std::optional<StatementLine> later = Find(s, "2", "Operaz. successive ->");
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->DATDOC, QDate(2011, 5, 1));
    EXPECT_EQ(later->DAPAGARE, C(200));
    ASSERT_TRUE(Find(s, "2", "Residuo c/anticipi ->").has_value());
    Currency lastOfSection2;
    // Overwritten on each pass, so the balance of the section's last line remains: the running
    // balance must have reached the account's total there.
    for (const StatementLine& l : s.lines)
      if (l.TIPODOC == "2") lastOfSection2 = l.SALDO;
    EXPECT_EQ(lastOfSection2, s.TOTSALDO) << paymentLines;
    const std::optional<StatementLine> totals = Find(s, "3", "Totali ->");
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(totals->IDDOC, 0) << "picking the totals returns no document";
    // The same sums by plain SQL.
    EXPECT_EQ(totals->DAPAGARE,
              C(Value("SELECT SUM(TOTPART + TOTINSOLUTI) FROM NEWPART WHERE KEYCONTO = 'C-00012'").toDouble()));
  }
}

TEST_F(StatementTest, PaymentLinesCarryTheirTitleAndTheItemsDocument) {
  const Statement s = Load(Around(true));
  // The fixture makes a single payment, so keeping the last match is enough.
  std::optional<StatementLine> payment;
  for (const StatementLine& l : s.lines)
    if (l.TIPORIGO == "3") payment = l;
  ASSERT_TRUE(payment.has_value());
  EXPECT_EQ(payment->DATDOC, QDate(2011, 2, 20));
  EXPECT_EQ(payment->DESDOC, "Bonifico bancario");
  EXPECT_EQ(payment->NRDOC, "1") << "the open item's number";
  EXPECT_EQ(payment->NOTERIF, "rif. 201");
  EXPECT_EQ(payment->PAGATO, C(300));
  EXPECT_EQ(payment->IDDOC, 201);
  // Lines keep the order section, date, kind, document.
  for (int i = 1; i < s.lines.size(); ++i)
    if (s.lines[i].TIPODOC == s.lines[i - 1].TIPODOC && s.lines[i].DATDOC.isValid() && s.lines[i - 1].DATDOC.isValid())
      EXPECT_LE(s.lines[i - 1].DATDOC, s.lines[i].DATDOC);

  StatementFilter untitled = Around(true);
  untitled.titleNames.clear();
  const Statement plain = Load(untitled);
  for (const StatementLine& l : plain.lines)
    if (l.TIPORIGO == "3") EXPECT_EQ(l.DESDOC, "Incasso") << "the operation's name without a title";
}

// With no from and to there is nothing to carry or to postpone. All three items are still open
// (700, 500 and 200), so nonZeroOnly drops none of them.
TEST_F(StatementTest, WithoutDatesEverythingIsInThePeriodAndInstalmentsFollow) {
  StatementFilter f;
  f.account = "C-00012";
  f.nonZeroOnly = true;
  const Statement s = Load(f);
  EXPECT_FALSE(Find(s, "0", "Riporti ->").has_value());
  EXPECT_FALSE(Find(s, "2", "Operaz. successive ->").has_value());
  int documents = 0, instalments = 0;
  bool heading = false;
  for (const StatementLine& l : s.lines) {
    if (l.TIPODOC == "1" && l.TIPORIGO == "1") ++documents;
    // In section 4 a TIPORIGO of "0" marks the heading and "1" an instalment.
    if (l.TIPODOC == "4" && l.TIPORIGO == "0") heading = l.DESDOC == "*** SCADENZE ***";
    if (l.TIPODOC == "4" && l.TIPORIGO == "1") {
      ++instalments;
      EXPECT_EQ(l.DESDOC, "ricevuta bancaria");
      EXPECT_TRUE(l.NOTERIF.startsWith("doc.to del ")) << l.NOTERIF.toStdString();
    }
  }
  EXPECT_EQ(documents, 3);
  EXPECT_TRUE(heading);
  EXPECT_EQ(instalments, 3);
}

// No NEWPART row has IDDOC 999, so the document number and the reference note stay empty, while
// due date, type and balance come from the NEWSCAD row itself.
TEST_F(StatementTest, AnInstalmentWithoutItsItemKeepsItsOwnData) {
  Exec("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, DATSCAD, TOTRATA, PAGAMENTI, STORNI, "
       "ABBUONI, INSOLUTI, SALDORATA) VALUES (999, 1, 'C-00013', 'C', 6, '2011-07-01', 80, 0, 0, 0, 0, 80)");
  StatementFilter f;
  f.account = "C-00013";
  const Statement s = Load(f);
  ASSERT_FALSE(s.lines.isEmpty());
  const StatementLine& last = s.lines.last();
  EXPECT_EQ(last.TIPODOC, "4");
  EXPECT_EQ(last.DATDOC, QDate(2011, 7, 1));
  EXPECT_EQ(last.DESDOC, "bonifico");
  EXPECT_EQ(last.SALDO, C(80));
  EXPECT_TRUE(last.NRDOC.isEmpty());
  EXPECT_TRUE(last.NOTERIF.isEmpty());
}

TEST_F(StatementTest, OtherAccountsHaveNoAdvancesAndFiltersAreRefusedOrBound) {
  Item(301, "30-01-01", QDate(2011, 2, 1), 70);
  StatementFilter f;
  f.account = "30-01-01";
  Statement s = Load(f);
  EXPECT_TRUE(s.advances.IsZero());
  for (const StatementLine& l : s.lines) EXPECT_NE(l.NOTERIF, "Residuo c/anticipi ->");

  Statement refused;
  EXPECT_EQ(LoadStatement(Company(), StatementFilter(), &refused).Message(), "Indicare sottoconto");
  StatementFilter reversed = Around(true);
  // One day after the end of the period, 30 April.
  reversed.from = QDate(2011, 5, 1);
  EXPECT_EQ(LoadStatement(Company(), reversed, &refused).Message(), "Intervallo periodo errato");
  // A group holding a quote is a value, not SQL.
  StatementFilter quoted;
  quoted.account = "C-00012";
  // Bound as a parameter, this text matches no group and the total is zero. Spliced into the
  // query, its OR would be true for every row and bring amounts in.
  quoted.group = "X' OR '1'='1";
  s = Load(quoted);
  EXPECT_TRUE(s.TOTDAPAGARE.IsZero());
}

TEST_F(StatementTest, ALongStatementRunsItsBalanceAcrossPagesAndHoldsFewOfThem) {
  // More documents and payment lines than the cached pages hold, each
  // item's payments also in its totals, as the posting engine keeps them.
  const int documents = ListRowPages::kPageRows * (ListRowPages::kCachedPages + 2) / 2;
  {
    // One transaction for all the inserts, committed and closed with this block before the
    // statement is read.
    NestedTransaction tx(Db());
    for (int n = 0; n < documents; ++n) {
      const QString date = SqlDate(QDate(2011, 1, 1).addDays(n % 360));
      // The remainders vary the amounts so that a line skipped or read twice shifts the balance.
      // For n = 5: total 105, advance 2, paid 10, allowance 1, balance 92.
      const double total = 100 + n % 7, advance = n % 3, paid = 10 + n % 5, allowance = n % 2;
      Exec("INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, DATDOC, NRDOC, TOTPART, ACCONTO, TOTPAGAMENTI, TOTABBUONI, "
           "SALDO) VALUES (?, 'C', 'C-00013', ?, ?, ?, ?, ?, ?, ?)",
           {10000 + n, date, QString::number(n + 1), total, advance, paid, allowance, total - advance - paid - allowance});
      // The payment bears its document's date, so both fall on the same side of the period's
      // limits; the count of period lines below relies on it.
      Exec("INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, ABBUONI) "
           "VALUES (?, 1, ?, 1, 'C-00013', ?, ?, ?)",
           {20000 + n, 10000 + n, date, paid, allowance});
    }
    ASSERT_TRUE(tx.Commit());
  }
  StatementFilter f;
  f.account = "C-00013";
  f.from = QDate(2011, 2, 1);
  f.to = QDate(2011, 11, 30);
  f.nonZeroOnly = false;
  const Statement s = Load(f);
  Currency running;
  int periodLines = 0;
  QDate previous;
  for (const StatementLine& l : s.lines) {
    // Totals and instalments, sections 3 and 4, follow and do not take part in the running
    // balance.
    if (l.TIPODOC > "2") break;
    // Recomputed from the line's own amounts, carried and later lines included, so a balance lost
    // at a page boundary shows at the first line after it.
    running += l.DAPAGARE - l.PAGATO - l.ABBUONI;
    EXPECT_EQ(l.SALDO, running) << l.TIPODOC.toStdString() << " " << l.IDDOC;
    // Lines outside the period count for the balance but not for the number and order of period
    // lines.
    if (l.TIPODOC != "1") continue;
    ++periodLines;
    EXPECT_LE(previous, l.DATDOC);
    previous = l.DATDOC;
  }
  EXPECT_EQ(running, s.TOTSALDO);
  EXPECT_EQ(periodLines, Value("SELECT COUNT(*) FROM NEWPART WHERE KEYCONTO = 'C-00013' AND DATDOC BETWEEN "
                               "'2011-02-01' AND '2011-11-30'").toInt() * 2);
  // Checked after the walk, when pages read earlier must have made room for later ones.
  EXPECT_LE(s.lines.CachedPages(), ListRowPages::kCachedPages);
}

// A number or a protocol makes an invoice, and "0" counts as no number. With neither, the journal
// flag decides between the last two kinds, and unpaid overrides everything, as the case with
// number, protocol and journal all set shows.
TEST(StatementCaptions, DocumentKindAndSettlementWords) {
  struct Case {
    const char* nrdoc;
    qint64 nrprot;
    bool journal, unpaid;
    const char* caption;
  } cases[] = {
      {"12", 0, false, false, "Fattura"},      {"", 5, false, false, "Fattura"},
      {"", 0, false, false, "Corrispettivo"},  {"0", 0, false, false, "Corrispettivo"},
      {"", 0, true, false, "Partita"},         {"12", 3, true, true, "* I n s o l u t o *"},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentCaption(c.nrdoc, c.nrprot, c.journal, c.unpaid), c.caption) << c.nrdoc;
  const Currency one = Currency::FromUnits(1), none;
  // Only the amounts that are not zero are named, joined by " + "; with none the note is empty.
  EXPECT_EQ(SettlementNote(one, none, none, one, none), "acc.to + pag.ti");
  EXPECT_EQ(SettlementNote(none, one, one, none, one), "ant. + abbuoni + storni");
  EXPECT_EQ(SettlementNote(none, none, none, none, none), "");
  EXPECT_EQ(InstalmentTypeShortName(9), "rid");
  EXPECT_EQ(InstalmentTypeName(13), "Mav");
  EXPECT_EQ(PaymentOperationName(18), "Contab.dist.effetti");
  // A code without a name gives an empty text, not an error.
  EXPECT_EQ(PaymentOperationName(0), "");
  EXPECT_EQ(InstalmentTypeName(14), "");
}

TEST_F(StatementTest, ItsReadsSeekAndNeverScanTheOpenItems) {
  const QStringList scans = TableScansOf(
      Db().Handle(),
      [&] {
        StatementFilter f = Around(true);
        // The group adds a condition to the queries, and the second load changes how payments are
        // read, so the different forms of the reads are all watched.
        f.group = "G1";
        Statement s;
        EXPECT_TRUE(LoadStatement(Company(), f, &s));
        EXPECT_TRUE(LoadStatement(Company(), Around(false), &s));
        // Walking the lines reads their pages.
        for (const StatementLine& l : s.lines) EXPECT_FALSE(l.TIPODOC.isEmpty());
      },
      "NEWPART|NEWPAGRIG|NEWSCAD|NEWPAG");
  EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

}  // namespace
}  // namespace crv::test
