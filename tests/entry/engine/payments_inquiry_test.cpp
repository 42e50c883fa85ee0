// Payment operations of a kind: credit notes count negative (a missing
// flag counts as an ordinary operation), an operation repeated by the
// join is listed once, its lines follow with the details.
#include "entry/engine/payments_inquiry.h"

#include "inquiry_fixture.h"
#include "support/query_plans.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Three items on two accounts and three operations, small enough that each expected total can be
// worked out by hand: 400, 100 and a credit note of 50.
class PaymentsTest : public InquiryTest {
 protected:
  void SetUp() override {
    InquiryTest::SetUp();
    // The items come first because the operations' lines refer to them by id.
    Item(101, "C-00012", QDate(2011, 1, 15), 1000);
    Item(102, "C-00012", QDate(2011, 1, 20), 500);
    Item(111, "C-00013", QDate(2011, 2, 1), 100);
    // A collection on both ROSSI items, one on BIANCHI, and a credit note.
    Operation(201, QDate(2011, 2, 20), 1, {{101, "C-00012", 300}, {102, "C-00012", 100}}, false, "BON");
    Operation(202, QDate(2011, 3, 5), 1, {{111, "C-00013", 100}}, false, "CON");
    Operation(203, QDate(2011, 4, 1), 7, {{102, "C-00012", 50}}, true, "BON");
  }
  struct Settled {
    qint64 item;
    const char* key;
    double amount;
  };
  // Writes one operation as its lines plus a header whose totals are the sum of those lines. The
  // list must not be empty, since the header takes its account from the first line.
  void Operation(qint64 iddoc, const QDate& date, int tipoope, std::initializer_list<Settled> settled, bool creditNote,
                 const QString& title) {
    TPaymentLines lines;
    Currency total;
    int n = 0;
    for (const Settled& s : settled) {
      TPaymentLine l;
      // Lines are numbered from 1 in the order given, and each settles instalment 1 of its item.
      l.NRRIG = ++n;
      l.IDDOCPART = s.item;
      l.NRRATA = 1;
      l.KEYCONTO = s.key;
      l.DATPAG = date;
      l.PAGAMENTI = C(s.amount);
      total += l.PAGAMENTI;
      lines.push_back(l);
    }
    // Lines and header are committed together, so the inquiry finds the whole operation.
    NestedTransaction tx(Db());
    DocumentEdit paying(Company(), iddoc, BookContent::None);
    ASSERT_TRUE(WriteNewpagrigRows(Company(), paying, lines, false));
    TRecNewPag header;
    header.TIPOOPE = tipoope;
    header.KEYCONTO = lines.front().KEYCONTO;
    header.DATPAG = date;
    header.TOTINC = total;
    header.TOTDOC = total;
    header.CODRIF = title;
    header.CONTOPAG = "30-01-01";
    // The amounts are stored positive even for a credit note; this flag is what makes the inquiry
    // count them negative.
    header.OKNOTACRED = creditNote;
    ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteNewPag(edit, header); }));
    ASSERT_TRUE(tx.Commit());
  }
  // A failed load is reported but the list is still returned, so the caller's checks go on with
  // what it holds.
  PaymentsList Load(const PaymentsFilter& f) {
    PaymentsList list;
    const Outcome r = LoadPayments(Company(), f, &list);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return list;
  }
  static PaymentsFilter Collections(const char* account = "") {
    PaymentsFilter f;
    f.kind = "INC";
    f.account = account;
    return f;
  }
  // Keeps only the lines that stand for an operation. Brought forward, totals and further detail
  // lines do not have the flag and drop out.
  static QList<qint64> Operations(const PaymentsList& list) {
    QList<qint64> out;
    for (const PaymentLine& l : list.lines)
      if (l.operation) out << l.IDDOC;
    return out;
  }
};

TEST_F(PaymentsTest, CreditNotesCountNegativeAndAMissingFlagCountsAsOrdinary) {
  PaymentsList list = Load(Collections());
  EXPECT_EQ(Operations(list), QList<qint64>({201, 202, 203}));
  EXPECT_EQ(list.lines[2].TOTDOC, C(-50));
  // 400 and 100 less the credit note's 50 give 450, and the closing line, marked by type -3,
  // repeats it.
  EXPECT_EQ(list.TOTOPE, C(400 + 100 - 50));
  EXPECT_EQ(list.lines.last().TOTDOC, list.TOTOPE);
  EXPECT_EQ(list.lines.last().TIPOOPE, -3);
  EXPECT_EQ(list.TOTOPE, C(Value("SELECT SUM(CASE WHEN OKNOTACRED <> 0 THEN -TOTDOC ELSE TOTDOC END) FROM NEWPAG "
                                 "WHERE TOTINC <> 0")
                               .toDouble()));

  // In SQL a comparison with null is neither true nor false, so a plain test on the flag could
  // lose this operation and give 350 in place of 450.
  Exec("UPDATE NEWPAG SET OKNOTACRED = NULL WHERE IDDOC = 202");
  list = Load(Collections());
  EXPECT_EQ(list.TOTOPE, C(450)) << "the operation without a flag still counts";
  EXPECT_EQ(Operations(list), QList<qint64>({201, 202, 203}));
}

TEST_F(PaymentsTest, AnAccountsOperationIsListedOnceAndItsLinesFollowWithDetails) {
  PaymentsFilter f = Collections("C-00012");
  // Operation 201 settles two items of this account, so a join with the lines finds it twice.
  PaymentsList list = Load(f);
  EXPECT_EQ(Operations(list), QList<qint64>({201, 203})) << "two lines of ROSSI: one operation line";
  EXPECT_EQ(list.lines[0].TOTDOC, C(400)) << "the whole operation";
  // The total counts the account's lines, 300 and 100 less 50, and the closing line shows it as
  // TOTPAG. For a whole kind the closing figure is in TOTDOC.
  EXPECT_EQ(list.TOTOPE, C(400 - 50)) << "the account's share";
  EXPECT_EQ(list.lines.last().TOTPAG, list.TOTOPE);

  f.details = true;
  f.documents = true;
  list = Load(f);
  // Two lines for 201, one for 203 and the totals make at least four, which covers the indexes
  // used below.
  ASSERT_GE(list.lines.size(), 4);
  // The first settled line shares its row with the operation: the id of 201 stands beside the 300
  // paid on its first item.
  EXPECT_EQ(list.lines[0].IDDOC, 201);
  EXPECT_EQ(list.lines[0].KEYCONTO, "C-00012");
  EXPECT_EQ(list.lines[0].TOTPAG, C(300));
  EXPECT_EQ(list.lines[0].NRDOC, "1");
  EXPECT_FALSE(list.lines[1].operation) << "the second line carries only its own columns";
  EXPECT_EQ(list.lines[1].TOTPAG, C(100));
  EXPECT_EQ(list.lines[1].DATDOC, QDate(2011, 1, 20));
  EXPECT_EQ(list.lines[2].IDDOC, 203);
}

TEST_F(PaymentsTest, GroupsTitlesPeriodsAndKinds) {
  PaymentsFilter various = Collections();
  various.group = PaymentGroup::Various;
  EXPECT_EQ(Operations(Load(various)), QList<qint64>({201, 202, 203}));
  PaymentsFilter bills = various;
  bills.group = PaymentGroup::Bills;
  EXPECT_TRUE(Operations(Load(bills)).isEmpty());
  PaymentsFilter title = Collections();
  title.title = "BON";
  EXPECT_EQ(Operations(Load(title)), QList<qint64>({201, 203}));
  PaymentsFilter period = Collections();
  // March holds only operation 202. What came before it is brought forward as 400 from 201, and
  // what follows is the -50 of 203, on the line just before the totals.
  period.from = QDate(2011, 3, 1);
  period.to = QDate(2011, 3, 31);
  const PaymentsList list = Load(period);
  EXPECT_EQ(Operations(list), QList<qint64>({202}));
  EXPECT_EQ(list.lines.first().TIPOOPE, -1);
  EXPECT_EQ(list.lines.first().TOTDOC, C(400));
  EXPECT_EQ(list.lines[list.lines.size() - 2].TOTDOC, C(-50));
  PaymentsFilter payments = Collections();
  payments.kind = "PAG";
  EXPECT_TRUE(Operations(Load(payments)).isEmpty()) << "collections are no payments";
  // Negative types mark the lines the inquiry adds itself; this one is for the operations after
  // the period.
  EXPECT_EQ(PaymentOperationText(-2), "Operaz. succ ->");
  EXPECT_EQ(PaymentOperationText(7), "Nota cred. cliente");
  EXPECT_EQ(TitleStatusText(2), "Girato");
  EXPECT_EQ(TitleStatusText(-1), "");
}

// With an account given, even with details and a starting date, none of the three tables may be
// read by a full scan.
TEST_F(PaymentsTest, ItsReadsSeekWithAnAccount) {
  const QStringList scans = TableScansOf(
      Db().Handle(),
      [&] {
        PaymentsFilter f = Collections("C-00012");
        f.details = true;
        f.from = QDate(2011, 2, 1);
        PaymentsList list;
        EXPECT_TRUE(LoadPayments(Company(), f, &list));
      },
      "NEWPAG|NEWPAGRIG|NEWPART");
  EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

TEST_F(PaymentsTest, AWholeKindPeriodSeeksByDateAndOnlyTheKindsTotalReadsEveryOperation) {
  const QStringList scans = TableScansOf(
      Db().Handle(),
      [&] {
        // Runs the same period with and without details and documents, since the two forms may use
        // different queries.
        for (bool details : {false, true}) {
          PaymentsFilter f = Collections();
          f.details = f.documents = details;
          f.from = QDate(2011, 2, 1);
          f.to = QDate(2011, 3, 31);
          PaymentsList list;
          EXPECT_TRUE(LoadPayments(Company(), f, &list));
        }
      },
      "NEWPAG|NEWPAGRIG|NEWPART");
  // Scans as such are allowed here, because the kind's total needs all its operations. One that
  // mentions DATPAG would mean that the period itself is found by scanning.
  for (const QString& scan : scans) EXPECT_FALSE(scan.contains("DATPAG")) << scan.toStdString();
}

// Operations of three lines each, so that pages of rows end inside an
// operation: each operation's first line carries it wherever its page ends.
TEST_F(PaymentsTest, DetailsOverManyPagesKeepEachOperationOnItsFirstLine) {
  constexpr int kOperations = 200;
  // The recursive query counts from 1 to 200 and gives operations 1001 to 1200, each with a total
  // of 6.
  Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                      "INSERT INTO NEWPAG (IDDOC, DATPAG, TIPOOPE, KEYCONTO, TOTINC, TOTPAG, TOTINSOLUTO, TOTSTORNI, "
                      "TOTDOC, OKNOTACRED) SELECT 1000 + i, '2011-06-01', 1, 'C-00013', 6, 0, 0, 0, 6, 0 FROM n")
           .arg(kOperations));
  // Joining each operation with the numbers 1 to 3 gives lines of 1, 2 and 3, which add up to its
  // 6. The condition on the id keeps the fixture's own operations out.
  Exec("INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, STORNI, ABBUONI, INSOLUTI) "
       "SELECT IDDOC, R.NR, 111, 1, 'C-00013', DATPAG, R.NR, 0, 0, 0 FROM NEWPAG, "
       "(SELECT 1 AS NR UNION ALL SELECT 2 UNION ALL SELECT 3) R WHERE IDDOC > 1000");
  PaymentsFilter f = Collections();
  f.details = f.documents = true;
  // The starting date puts the three earlier operations into the brought forward line, which takes
  // index 0.
  f.from = QDate(2011, 6, 1);
  const PaymentsList list = Load(f);
  ASSERT_EQ(list.lines.size(), 1 + 3 * kOperations + 1) << "brought forward, three lines each, totals";
  for (int op = 0; op < kOperations; ++op)
    for (int nr = 1; nr <= 3; ++nr) {
      // Index 0 is taken, so the lines of operation op start at 3 * op + 1; the last one is at
      // 600, just before the totals at 601.
      const PaymentLine line = list.lines.at(3 * op + nr);
      ASSERT_EQ(line.operation, nr == 1) << "operation " << op << " line " << nr;
      // Only the first line has the operation's id, and the two after it show 0.
      ASSERT_EQ(line.IDDOC, nr == 1 ? 1001 + op : 0);
      ASSERT_EQ(line.TOTPAG, C(nr));
      ASSERT_EQ(line.NRDOC, "1") << "the settled document of every line";
    }
  // The closing total covers the whole kind and not just the period: the earlier 450 plus 200
  // times 6 is 1650.
  EXPECT_EQ(list.lines.last().TOTDOC,
            C(Value("SELECT Sum(TOTDOC * CASE WHEN IFNULL(OKNOTACRED, 0) <> 0 THEN -1 ELSE 1 END) FROM NEWPAG "
                    "WHERE TOTINC <> 0").toDouble()));
}

}  // namespace
}  // namespace crv::test
