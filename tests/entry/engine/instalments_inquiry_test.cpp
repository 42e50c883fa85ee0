// The due dates of a kind or an account: classes, zero balances, summary
// lines and totals against plain SQL.
#include "entry/engine/instalments_inquiry.h"

#include "inquiry_fixture.h"
#include "support/query_plans.h"

namespace crv::test {
namespace {

// Holds five instalments whose due dates, kinds and payments differ, so that each filter of the
// inquiry selects a different set of documents. In order of due date they are 101, 111, 102, 103
// and 999.
class DueDatesTest : public InquiryTest {
 protected:
  // ROSSI: items due 14 Feb (class of kind 2, bank receipt), 9 Apr (kind 9,
  // RID), 9 May (kind 0, cash: class 0) paid in full; BIANCHI: one due 3 Mar
  // (kind 7, cash on delivery); one instalment of class 7 without its item.
  void SetUp() override {
    // The base fixture must come first: it opens the company and inserts the customers these items
    // belong to.
    InquiryTest::SetUp();
    Item(101, "C-00012", QDate(2011, 1, 15), 1000);
    ItemSpec rid;
    rid.instalmentKind = 9;
    Item(102, "C-00012", QDate(2011, 3, 10), 500, rid);
    ItemSpec cash;
    cash.instalmentKind = 0;
    Item(103, "C-00012", QDate(2011, 4, 9), 200, cash);
    // Pays the whole 200 of document 103, which leaves an instalment with a zero balance for the
    // nonZeroOnly filter to drop.
    Pay(203, 103, "C-00012", QDate(2011, 5, 9), 200);
    ItemSpec cod;
    cod.instalmentKind = 7;
    Item(111, "C-00013", QDate(2011, 2, 1), 100, cod);
    // Written with plain SQL because Item would also write the NEWPART row, and this instalment
    // has to stand without one.
    Exec("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, CLASSE, DATSCAD, TOTRATA, PAGAMENTI, "
         "STORNI, ABBUONI, INSOLUTI, SALDORATA) VALUES (999, 1, 'C-00013', 'C', 13, 7, '2011-06-30', 80, 0, 0, 0, 0, 80)");
  }
  DueDatesList Load(const DueDatesFilter& f) {
    DueDatesList list;
    const Outcome r = LoadDueDates(Company(), f, &list);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return list;
  }
  static DueDatesFilter Kind(const char* kind, const char* account = "") {
    DueDatesFilter f;
    f.kind = kind;
    f.account = account;
    return f;
  }
  // Takes the instalment lines in list order. A line with a TIPORIGA, such as the carried-forward
  // or the totals line, is left out.
  static QList<qint64> Documents(const DueDatesList& list) {
    QList<qint64> out;
    for (const DueDateLine& l : list.lines)
      if (l.TIPORIGA.isEmpty()) out << l.IDDOC;
    return out;
  }
};

TEST_F(DueDatesTest, ClassBoxesNarrowOnlyWhenNotAllAreChecked) {
  DueDatesFilter all = Kind("C");
  EXPECT_EQ(Documents(Load(all)), QList<qint64>({101, 111, 102, 999})) << "every class, 7 too; the paid one left out";
  DueDatesFilter noOther = all;
  noOther.other = false;
  EXPECT_EQ(Documents(Load(noOther)), QList<qint64>({101, 111, 102}));
  DueDatesFilter billsOnly = all;
  // With three boxes cleared the class filter applies, and of the four unpaid instalments just the
  // bank receipt of 101 is left.
  billsOnly.directDebits = billsOnly.cashOnDelivery = billsOnly.other = false;
  EXPECT_EQ(Documents(Load(billsOnly)), QList<qint64>({101}));
  DueDatesFilter none = billsOnly;
  // Clearing the last box leaves no class to show: the load is refused with a message and the list
  // stays empty.
  none.bills = false;
  DueDatesList refused;
  EXPECT_EQ(LoadDueDates(Company(), none, &refused).Message(), "Selezionare almeno un tipo di scadenza da visualizzare");
  EXPECT_TRUE(refused.lines.isEmpty());
}

TEST_F(DueDatesTest, ZeroBalancesDropOnlyInstalmentLinesAndTotalsMatchPlainSql) {
  DueDatesFilter f = Kind("C", "C-00012");
  f.from = QDate(2011, 3, 1);
  f.to = QDate(2011, 5, 31);
  // Both passes expect the same totals: the paid instalment of May loses its line when nonZeroOnly
  // is set, yet its 200 still counts as due and as paid.
  for (bool nonZero : {true, false}) {
    f.nonZeroOnly = nonZero;
    const DueDatesList list = Load(f);
    // 1000 + 500 + 200: the totals take in the instalment of February too, which falls before the
    // period.
    EXPECT_EQ(list.TOTDAPAGARE, C(1700));
    EXPECT_EQ(list.TOTPAGATO, C(200));
    EXPECT_EQ(list.TOTPAGATO,
              C(Value("SELECT SUM(PAGAMENTI + ABBUONI + STORNI) FROM NEWSCAD WHERE KEYCONTO = 'C-00012'").toDouble()));
    ASSERT_GE(list.lines.size(), 3);
    EXPECT_EQ(list.lines.first().DES, "Riporti ->");
    // The carried-forward line is dated the day before the period, 1 March less one day, and holds
    // the 1000 due on 14 February.
    EXPECT_EQ(list.lines.first().DATSCAD, QDate(2011, 2, 28));
    EXPECT_EQ(list.lines.first().DAPAGARE, C(1000));
    // The line of later operations stands just before the totals. It is dated the day after the
    // period and is present even with nothing to sum.
    const DueDateLine& later = list.lines[list.lines.size() - 2];
    EXPECT_EQ(later.DES, "Operaz. successive ->");
    EXPECT_EQ(later.DATSCAD, QDate(2011, 6, 1));
    EXPECT_EQ(later.DAPAGARE, C(0));
    // The instalment of May is paid in full.
    EXPECT_EQ(Documents(list), nonZero ? QList<qint64>({102}) : QList<qint64>({102, 103})) << nonZero;
    EXPECT_EQ(list.lines.last().DES, "Totali ->");
  }
}

TEST_F(DueDatesTest, AnInstalmentWithoutItsItemIsListedWithoutDocumentData) {
  const DueDatesList list = Load(Kind("C", "C-00013"));
  ASSERT_EQ(Documents(list), QList<qint64>({111, 999}));
  // No dates are set in this filter, so the list starts with the instalments themselves and the
  // second line is document 999.
  const DueDateLine& orphan = list.lines[1];
  EXPECT_EQ(orphan.DES, "BIANCHI SNC");
  EXPECT_EQ(orphan.TIPORATA, 13);
  EXPECT_TRUE(orphan.NRDOC.isEmpty());
  EXPECT_FALSE(orphan.DATDOC.isValid());
  EXPECT_EQ(orphan.SALDO, C(80));
}

TEST_F(DueDatesTest, ItsReadsSeekAndNeverScanTheInstalments) {
  const QStringList scans = TableScansOf(
      Db().Handle(),
      [&] {
        DueDatesFilter f = Kind("C", "C-00012");
        f.from = QDate(2011, 3, 1);
        f.to = QDate(2011, 4, 30);
        // One cleared box makes the class condition part of the query, so the plan is checked with
        // it as well.
        f.bills = false;
        DueDatesList list;
        EXPECT_TRUE(LoadDueDates(Company(), f, &list));
        // The second load reads the whole kind without an account, a different query that must not
        // scan the tables either.
        f.account.clear();
        EXPECT_TRUE(LoadDueDates(Company(), f, &list));
      },
      "NEWSCAD|NEWPART");
  EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

// A customer's due dates are few; the instalments of the kind are half the
// table. Without statistics the planner weighs the two indexes alike, so the
// reads must name the account's.
TEST_F(DueDatesTest, AnAccountsDueDatesAreReadThroughTheAccountsIndex) {
  const QStringList steps = PlanStepsOf(
      Db().Handle(),
      [&] {
        DueDatesFilter f = Kind("C", "C-00012");
        f.from = QDate(2011, 3, 1);
        f.to = QDate(2011, 4, 30);
        DueDatesList list;
        EXPECT_TRUE(LoadDueDates(Company(), f, &list));
      },
      "NEWSCAD");
  // With no steps recorded the loop below would check nothing and pass.
  ASSERT_FALSE(steps.isEmpty());
  for (const QString& step : steps) EXPECT_TRUE(step.contains("NEWSCAD_CONTODATA (KEYCONTO=?")) << step.toStdString();
}

}  // namespace
}  // namespace crv::test
