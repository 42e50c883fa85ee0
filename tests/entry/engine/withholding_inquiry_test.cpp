// Documents subject to withholding: the unpaid-only choice narrows the
// document lines only, contributions in two parts add up, the F24 key
// comes from the tax payment record.
#include "entry/engine/withholding_inquiry.h"

#include "inquiry_fixture.h"
#include "support/query_plans.h"

namespace crv::test {
namespace {

// Seeds three documents of kind F, dated January, February and March, and one of kind C in
// February. A filter on F and February therefore has something before, inside and after its
// period. The F withholdings are 200 + 100 + 50 = 350, of which 200 is paid.
class WithholdingInquiryTest : public InquiryTest {
 protected:
  void SetUp() override {
    InquiryTest::SetUp();
    Document(301, "F-00001", "2011-01-10", 200, 200, "T001");  // paid through an F24
    Document(302, "F-00001", "2011-02-10", 100, 0, "");
    Document(303, "F-00001", "2011-03-10", 50, 0, "");
    Document(311, "C-00012", "2011-02-15", 40, 0, "");
    Exec("INSERT INTO VERSTRIB (COD, DES, CODF24, ANNO) VALUES ('T001', 'RITENUTE GENNAIO', 'F24201100017', '2011')");
  }
  // The kind is the first letter of the account and NRPROT is iddoc - 300, so 301 gets protocol 1.
  // The contributions are the same on every row, which is why the tests can expect fixed shares.
  void Document(qint64 iddoc, const char* account, const char* date, double withheld, double paid, const char* f24) {
    Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATDOC, NRDOC, NRPROT, DES, NETTO, TOTRIT, TOTRITVER, ENASARCO, "
         "ENPALS, INPS1, INPS2, ENPALSDITTA, INPSAZ, CODVERS) VALUES (?, ?, ?, ?, '7', ?, 'PRESTAZIONE', 800, ?, ?, 10, 0, "
         "12, 8, 0, 40, ?)",
         {iddoc, QString(account).left(1), account, date, iddoc - 300, withheld, paid, f24});
  }
  WithholdingList Load(const WithholdingFilter& f) {
    WithholdingList list;
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value;
    // after a failed load the caller still gets the list as it stands.
    const Outcome r = LoadWithholdingDocuments(Company(), f, &list);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return list;
  }
  // Only document lines have an empty TIPORIGA; the carried forward, following and total lines are
  // left out.
  static QList<qint64> Documents(const WithholdingList& list) {
    QList<qint64> out;
    for (const WithholdingLine& l : list.lines)
      if (l.TIPORIGA.isEmpty()) out << l.IDDOC;
    return out;
  }
};

TEST_F(WithholdingInquiryTest, UnpaidOnlyNarrowsTheDocumentLinesNotTheSums) {
  WithholdingFilter f;
  f.kind = "F";
  f.from = QDate(2011, 2, 1);
  f.to = QDate(2011, 2, 28);
  // Both choices must give the same four lines: 200 carried forward from 301, document 302, 50
  // following from 303 and the total of 350. The paid 301 still counts in the sums when only
  // unpaid documents are asked for.
  for (bool unpaid : {false, true}) {
    f.unpaidOnly = unpaid;
    const WithholdingList list = Load(f);
    EXPECT_EQ(list.TOTRIT, C(350));
    EXPECT_EQ(list.TOTRITVER, C(200));
    EXPECT_EQ(list.TOTRITDAVER, C(150));
    ASSERT_EQ(list.lines.size(), 4);
    EXPECT_EQ(list.lines[0].DES, "Riporti ->");
    EXPECT_EQ(list.lines[0].TOTRIT, C(200));
    EXPECT_EQ(Documents(list), QList<qint64>({302}));
    EXPECT_EQ(list.lines[2].DES, "Operazioni successive ->");
    EXPECT_EQ(list.lines[2].TOTRIT, C(50));
    EXPECT_EQ(list.lines[3].DES, "Totali ->");
    EXPECT_EQ(list.lines[3].TOTRIT,
              C(Value("SELECT SUM(TOTRIT) FROM COMPTER WHERE TIPOMOV = 'F'").toDouble()));
  }
  // Without dates nothing is carried forward, so 301 would be a document line of its own; it drops
  // out because its 200 is fully paid.
  f.from = f.to = QDate();
  f.unpaidOnly = true;
  EXPECT_EQ(Documents(Load(f)), QList<qint64>({302, 303}));
}

TEST_F(WithholdingInquiryTest, SharesF24KeysAndBalances) {
  WithholdingFilter f;
  f.kind = "F";
  f.account = "F-00001";
  WithholdingList list = Load(f);
  ASSERT_EQ(Documents(list), QList<qint64>({301, 302, 303}));
  EXPECT_EQ(list.lines[0].IDKEYF24, "F24201100017");
  EXPECT_TRUE(list.lines[1].IDKEYF24.isEmpty());
  EXPECT_EQ(list.lines[0].DESANA, "VERDI SPA");
  EXPECT_TRUE(list.lines[0].INPS.IsZero()) << "no supplier shares unless asked";
  f.supplierShares = true;
  f.companyShares = true;
  list = Load(f);
  // INPS1 12 + INPS2 8.
  EXPECT_EQ(list.lines[0].INPS, C(20)) << "the two parts of INPS";
  EXPECT_EQ(list.lines[0].ENASARCOAZ, C(10)) << "the company's Enasarco is the supplier's";
  EXPECT_EQ(list.lines[0].INPSAZ, C(40));

  // Balances of the open items only when the company keeps them.
  Item(302, "F-00001", QDate(2011, 2, 10), 700);
  // The open item stays in the table for both loads, so the empty balance of the second one comes
  // from the setting and not from missing data.
  Company().MutableParacon().openItemsOff = false;
  list = Load(f);
  EXPECT_TRUE(list.openItems);
  EXPECT_EQ(list.lines[1].SALDO, C(700));
  Company().MutableParacon().openItemsOff = true;
  list = Load(f);
  EXPECT_FALSE(list.openItems);
  EXPECT_TRUE(list.lines[1].SALDO.IsZero());
}

// One account's list of one page is built at once, one that fits in the
// pages kept in memory is read into them, a longer one into a table of
// pages: either way every document comes in order before the totals.
TEST_F(WithholdingInquiryTest, ListsHeldWholeAndLongerGiveEveryDocument) {
  // kHeld is the largest count that still fits in the cached pages, so kHeld + 1 is the first to
  // need the table.
  constexpr int kHeld = ListRowPages::kPageRows * ListRowPages::kCachedPages;
  int written = 0;
  for (int documents : {200, kHeld, kHeld + 1}) {
    SCOPED_TRACE(documents);
    // Inserts only the rows from written + 1 up to the new size, because those of the previous
    // size are still there. Each withholds 1, so the total equals the number of documents.
    Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                        "INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATDOC, NRDOC, NRPROT, TOTRIT, TOTRITVER) "
                        "SELECT 9000 + i, 'C', 'C-00013', '2011-05-01', i, i, 1, 0 FROM n")
             .arg(written + 1)
             .arg(documents));
    written = documents;
    WithholdingFilter f;
    f.kind = "C";
    f.account = "C-00013";
    const WithholdingList list = Load(f);
    // One line more than the documents: with no period in the filter there is only the total to
    // add.
    ASSERT_EQ(list.lines.size(), documents + 1);
    // All rows share one date, so their order shows in the protocol alone. ASSERT stops at the
    // first row out of place instead of reporting every one after it.
    for (int i = 0; i < documents; ++i) ASSERT_EQ(list.lines.at(i).NRPROT, i + 1);
    EXPECT_EQ(list.lines.last().DES, "Totali ->");
    EXPECT_EQ(list.lines.last().TOTRIT, C(documents));
  }
}

TEST_F(WithholdingInquiryTest, ItsReadsSeekOnTheWithholdingRecords) {
  // Two loads with different filters: one account with an open end, then all accounts up to a
  // closing date with open items kept.
  const QStringList scans = TableScansOf(
      Db().Handle(),
      [&] {
        WithholdingFilter f;
        f.kind = "F";
        f.account = "F-00001";
        f.from = QDate(2011, 2, 1);
        WithholdingList list;
        EXPECT_TRUE(LoadWithholdingDocuments(Company(), f, &list));
        f.account.clear();
        f.to = QDate(2011, 6, 30);
        Company().MutableParacon().openItemsOff = false;
        EXPECT_TRUE(LoadWithholdingDocuments(Company(), f, &list));
      },
      "COMPTER|NEWPART|VERSTRIB");
  EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

}  // namespace
}  // namespace crv::test
