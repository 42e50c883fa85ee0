// The open items of a kind: per account or per item with the account's
// advances and subtotal; totals equal plain SQL sums.
#include "entry/engine/open_items_inquiry.h"

#include "common/dates.h"
#include "inquiry_fixture.h"
#include "support/query_plans.h"

namespace crv::test {
namespace {

// Adds to the base fixture a customer whose advances cover its only item, and items for customers,
// a supplier and a ledger account. The expected figures in the tests below are sums over these
// rows, so changing one changes many of them.
class OpenItemsInquiryTest : public InquiryTest {
 protected:
  void SetUp() override {
    InquiryTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00014', 'ZETA SAS', 4, '20-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00014', 'ZETA SAS', 'C-00014', 60)");
    Item(101, "C-00012", QDate(2011, 1, 15), 1000);
    Pay(201, 101, "C-00012", QDate(2011, 2, 20), 300);
    // The only item marked unpaid, which lets the unpaid filter and the text in INSOLUTO be
    // checked against a single row.
    ItemSpec unpaid;
    unpaid.unpaid = true;
    unpaid.nrdoc = "2";
    Item(102, "C-00012", QDate(2011, 3, 10), 500, unpaid);
    Item(111, "C-00013", QDate(2011, 2, 1), 100);
    Pay(211, 111, "C-00013", QDate(2011, 2, 10), 100);
    Item(121, "C-00014", QDate(2011, 4, 1), 60);  // settled by its advances only
    Item(131, "F-00001", QDate(2011, 4, 2), 90);
    Item(141, "30-01-01", QDate(2011, 4, 3), 70);
  }
  // A failed load is reported but does not stop the test, since this returns a value; the caller
  // then works on whatever the list holds.
  OpenItemsList Load(const OpenItemsFilter& f) {
    OpenItemsList list;
    const Outcome r = LoadOpenItems(Company(), f, &list);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return list;
  }
  static OpenItemsFilter Kind(const char* kind, bool details = false) {
    OpenItemsFilter f;
    f.kind = kind;
    f.details = details;
    return f;
  }
  // "DES|DAPAGARE|PAGATO|SALDO|TIPORIGA" per line, "-" for the separator.
  static QStringList Lines(const OpenItemsList& list) {
    QStringList out;
    for (const OpenItemsLine& l : list.lines)
      out << (l.blank ? QStringLiteral("-")
                      : QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(l.DES, l.DAPAGARE.ToPlainText(2), l.PAGATO.ToPlainText(2), l.SALDO.ToPlainText(2),
                                 l.TIPORIGA));
    return out;
  }
};

TEST_F(OpenItemsInquiryTest, TotalsEqualPlainSqlWithTheRegistersAdvances) {
  struct Case {
    const char* kind;
    double advances;
  } cases[] = {{"C", 110}, {"F", 20}, {"S", 0}};
  for (const Case& c : cases) {
    const OpenItemsList list = Load(Kind(c.kind));
    // Sums all items of the kind, settled ones included, because the totals also count accounts
    // that the list leaves out.
    const double due = Value("SELECT SUM(TOTPART + TOTINSOLUTI) FROM NEWPART WHERE TIPOPART = ?", {c.kind}).toDouble();
    const double paid = Value("SELECT SUM(ACCONTO + AUTORIP + ABBUONO + ANTICIPO + TOTPAGAMENTI + TOTSTORNI + TOTABBUONI) "
                              "FROM NEWPART WHERE TIPOPART = ?",
                              {c.kind})
                            .toDouble();
    EXPECT_EQ(list.TOTDAPAGARE, C(due)) << c.kind;
    // Advances are kept with the customer or supplier and not in NEWPART, so they are added by
    // hand: for customers 50 of ROSSI and 60 of ZETA make 110.
    EXPECT_EQ(list.TOTPAGATO, C(paid + c.advances)) << c.kind;
    EXPECT_EQ(list.TOTSALDO, list.TOTDAPAGARE - list.TOTPAGATO) << c.kind;
    ASSERT_FALSE(list.lines.isEmpty());
    EXPECT_EQ(list.lines.last().DES, "Totali ->");
    EXPECT_EQ(list.lines.last().SALDO, list.TOTSALDO);
  }
}

TEST_F(OpenItemsInquiryTest, OneLinePerAccountWithItsAdvances) {
  // BIANCHI is paid and ZETA settled by its advances: both left out.
  EXPECT_EQ(Lines(Load(Kind("C"))),
            QStringList({"ROSSI SRL|1500.00|350.00|1150.00|", "Totali ->|1660.00|510.00|1150.00|T"}));
  OpenItemsFilter all = Kind("C");
  // Only the lines change, not the totals: 1500 + 100 + 60 = 1660 due either way.
  all.nonZeroOnly = false;
  EXPECT_EQ(Lines(Load(all)), QStringList({"BIANCHI SNC|100.00|100.00|0.00|", "ROSSI SRL|1500.00|350.00|1150.00|",
                                           "ZETA SAS|60.00|60.00|0.00|", "Totali ->|1660.00|510.00|1150.00|T"}));
}

TEST_F(OpenItemsInquiryTest, DetailsGroupItemsByAccountWithAdvancesAndSubtotals) {
  // Here the zero balance is judged per item, before advances. ZETA's item of 60 is still open, so
  // it is listed, although the account nets to zero and is missing from the list per account.
  const OpenItemsList list = Load(Kind("C", true));
  EXPECT_EQ(Lines(list), QStringList({"ROSSI SRL|1000.00|300.00|700.00|", "|500.00|0.00|500.00|",
                                      "Residuo c/anticipi ->|0.00|50.00|-50.00|", "totale ->|1500.00|350.00|1150.00|T",
                                      "-", "ZETA SAS|60.00|0.00|60.00|", "Residuo c/anticipi ->|0.00|60.00|-60.00|",
                                      "totale ->|60.00|60.00|0.00|T", "-", "Totali ->|1660.00|510.00|1150.00|T"}))
      << "BIANCHI's only item has a zero balance: no lines at all";
  EXPECT_EQ(list.lines[0].IDDOC, 101);
  EXPECT_EQ(list.lines[0].KEYCONTO, "C-00012");
  EXPECT_TRUE(list.lines[1].KEYCONTO.isEmpty()) << "the account shows on its first line only";
  EXPECT_EQ(list.lines[1].INSOLUTO, "* Insoluto");
  EXPECT_EQ(list.lines[1].DATDOC, QDate(2011, 3, 10));

  OpenItemsFilter unpaid = Kind("C", true);
  // The total still takes off the advances of all customers, 50 + 60 = 110, though ZETA has no
  // lines left: 500 - 110 = 390.
  unpaid.unpaidOnly = true;
  EXPECT_EQ(Lines(Load(unpaid)),
            QStringList({"ROSSI SRL|500.00|0.00|500.00|", "Residuo c/anticipi ->|0.00|50.00|-50.00|",
                         "totale ->|500.00|50.00|450.00|T", "-", "Totali ->|500.00|110.00|390.00|T"}));
}

TEST_F(OpenItemsInquiryTest, LedgerAccountsHaveNoAdvancesAndPeriodsAddBroughtForwardAndLater) {
  EXPECT_EQ(Lines(Load(Kind("S", true))), QStringList({"CREDITI DIVERSI|70.00|0.00|70.00|", "totale ->|70.00|0.00|70.00|T",
                                                       "-", "Totali ->|70.00|0.00|70.00|T"}));
  OpenItemsFilter period = Kind("C");
  period.from = QDate(2011, 2, 1);
  period.to = QDate(2011, 3, 31);
  const QStringList lines = Lines(Load(period));
  // Items are placed by their own date and payments follow them: the January item is brought
  // forward with its 300, although that was paid on 20 February. BIANCHI falls in the period but
  // has a zero balance, so four lines remain with the totals.
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[0], "Riporti ->|1000.00|300.00|700.00|T");
  EXPECT_EQ(lines[1], "ROSSI SRL|500.00|50.00|450.00|");
  EXPECT_EQ(lines[2], "Operaz. successive ->|60.00|0.00|60.00|T");

  OpenItemsList refused;
  // The start now lies after the end, 31 March, and the load must refuse it.
  period.from = QDate(2011, 4, 1);
  EXPECT_EQ(LoadOpenItems(Company(), period, &refused).Message(), "Intervallo periodo errato");
}

TEST_F(OpenItemsInquiryTest, ALongListKeepsEachAccountsLinesTogetherAcrossPages) {
  // Many customers of many items, more lines than the cached pages hold;
  // every fourth item is settled, every third customer has advances.
  constexpr int kAccounts = 300, kItems = 15;
  {
    // One transaction holds the 300 x 17 = 5100 inserts, instead of a commit for each.
    NestedTransaction tx(Db());
    for (int a = 0; a < kAccounts; ++a) {
      const QString code = QStringLiteral("1%1").arg(a, 4, 10, QChar('0'));
      const QString key = QStringLiteral("C-") + code;
      Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES (?, ?, 4)", {key, QStringLiteral("CLIENTE %1").arg(a, 3, 10, QChar('0'))});
      Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES (?, 'CLIENTE', ?, ?)", {code, key, a % 3 ? 0 : 5});
      for (int i = 0; i < kItems; ++i) {
        // Items 0, 4, 8 and 12 are paid in full, so each customer keeps 11 open ones.
        const double total = 10 + i, paid = i % 4 ? 0 : total;
        // Written straight to the table, so SALDO must be worked out here. Ids from 100000 stay
        // clear of the fixture's, and days up to 28 exist in every month.
        Exec("INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, DATDOC, NRDOC, TOTPART, TOTPAGAMENTI, SALDO) "
             "VALUES (?, 'C', ?, ?, ?, ?, ?, ?)",
             {100000 + a * kItems + i, key, SqlDate(QDate(2011, 1 + i % 12, 1 + a % 28)), QString::number(i + 1), total,
              paid, total - paid});
      }
    }
    ASSERT_TRUE(tx.Commit());
  }
  const OpenItemsList list = Load(Kind("C", true));
  int accounts = 0, items = 0;
  // True from an account's first item to its subtotal. The sums of the items read in between are
  // compared with that subtotal, so lines lost, repeated or mixed between accounts show up.
  bool inAccount = false;
  Currency due, paid;
  for (const OpenItemsLine& l : list.lines) {
    // Must come before the test on TIPORIGA: the grand total is a T line too and would be compared
    // with the last account's sums.
    if (l.DES == "Totali ->") break;
    if (l.blank) {
      EXPECT_FALSE(inAccount) << "a separator follows the subtotal";
      continue;
    }
    if (l.TIPORIGA == "T") {
      EXPECT_EQ(l.DAPAGARE, due) << accounts;
      EXPECT_EQ(l.PAGATO, paid) << accounts;
      inAccount = false;
      continue;
    }
    if (l.DES == "Residuo c/anticipi ->") {
      // The advances come before the subtotal and belong in it, but they are not an item and are
      // not counted as one.
      paid += l.PAGATO;
      continue;
    }
    // An account key must appear exactly when no account is open, both on a new account and never
    // inside one.
    EXPECT_EQ(!l.KEYCONTO.isEmpty(), !inAccount) << "the account on its first line only";
    if (!inAccount) {
      ++accounts;
      due = paid = Currency();
      inAccount = true;
    }
    EXPECT_FALSE(l.SALDO.IsZero()) << "settled items are left out";
    due += l.DAPAGARE;
    paid += l.PAGATO;
    ++items;
  }
  EXPECT_EQ(accounts, kAccounts + 2) << "ROSSI and ZETA too";
  // (15 + 3) / 4 rounds up to the 4 settled items, so 300 x 11 = 3300, plus two items of ROSSI and
  // one of ZETA.
  EXPECT_EQ(items, kAccounts * (kItems - (kItems + 3) / 4) + 3);
  // The walk above has read the whole list, yet the pages kept in memory must stay within the
  // limit.
  EXPECT_LE(list.lines.CachedPages(), ListRowPages::kCachedPages);
}

TEST_F(OpenItemsInquiryTest, ItsReadsSeekAndNeverScanTheOpenItems) {
  // Runs the loads and collects the full scans of NEWPART among their queries. They cover details
  // with a period, a ledger kind without one, and the list per account with a period.
  const QStringList scans = TableScansOf(
      Db().Handle(),
      [&] {
        OpenItemsFilter f = Kind("C", true);
        f.from = QDate(2011, 2, 1);
        f.to = QDate(2011, 3, 31);
        OpenItemsList list;
        EXPECT_TRUE(LoadOpenItems(Company(), f, &list));
        EXPECT_TRUE(LoadOpenItems(Company(), Kind("S"), &list));
        f.details = false;
        EXPECT_TRUE(LoadOpenItems(Company(), f, &list));
        // Reading the last line inside the watched block brings any query it needs under the same
        // check.
        EXPECT_FALSE(list.lines.last().DES.isEmpty());
      },
      "NEWPART");
  EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
}

}  // namespace
}  // namespace crv::test
