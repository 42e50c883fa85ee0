/*
 * Checks the balance sheet and the profit and loss statement drawn from the fixture's books. A
 * sheet takes two steps: CollectBalanceSheet gathers the account balances for a choice, then
 * BuildBalanceSheet turns them into printable two-sided rows, one list for each side and the
 * totals. Sheet runs both in that order, and the tests compare either whole rows or single amounts
 * on a side. What they expect follows from the fixture's entries plus those a test posts itself.
 */
#include <gtest/gtest.h>

#include "accounting_books_fixture.h"
#include "printing/engine/balance_sheet.h"

namespace crv {
namespace {

class BalanceSheetTest : public test::AccountingBooksTest {
 protected:
  BalanceSheetChoice Year() {
    BalanceSheetChoice c;
    // The period starts in 2011, so the fixture's entry of 31 December 2010 stays out of the sums.
    c.DAT1 = QDate(2011, 1, 1);
    c.DAT2 = QDate(2011, 12, 31);
    return c;
  }
  BalanceSheet Sheet(const BalanceSheetChoice& c) {
    AccountBalances rows;
    BalanceSheet sheet;
    Outcome collected = CollectBalanceSheet(Ctx(), c, &rows);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(collected) << collected.Message().toStdString();
    Outcome built = BuildBalanceSheet(Ctx(), c, rows, &sheet);
    EXPECT_TRUE(built) << built.Message().toStdString();
    return sheet;
  }
  static QStringList Texts(const std::vector<BalanceSheetRow>& rows) {
    // Each row becomes its eleven columns joined by semicolons, so a whole sheet can be compared
    // as text and a difference shows the row it is in.
    QStringList out;
    for (const BalanceSheetRow& r : rows)
      out << QStringList{r.SEP1, r.ID1, r.CONTO1, r.DES1, r.IMPORTO1, r.SEP2, r.ID2, r.CONTO2, r.DES2, r.IMPORTO2, r.SEP3}
                 .join(';');
    return out;
  }
  // The amount of the first row of the side whose description is the label.
  static QString AmountOf(const std::vector<BalanceSideRow>& side, const QString& label) {
    for (const BalanceSideRow& r : side)
      if (r.DES == label) return r.IMPORTO;
    // Equals no printed amount, so a missing label makes the comparison fail with a readable
    // value.
    return QStringLiteral("<none>");
  }
  static bool Lists(const std::vector<BalanceSideRow>& side, const QString& key) {
    // A blank ID marks the row of a single account; total rows carry Mastro, Conto or Totale
    // there.
    for (const BalanceSideRow& r : side)
      if (r.CONTO == key && r.ID == " ") return true;
    return false;
  }
};

TEST_F(BalanceSheetTest, AssetsAndLiabilitiesSideBySideWithTheProfit) {
  BalanceSheetChoice c = Year();
  // Section 1 is assets and liabilities alone, without costs and revenues.
  c.SELSEZIONI = 1;
  const QString rule(15, '-'), spaces(15, ' '), twin(15, '=');
  // Cash at -300 moves to the liabilities as 300, and ALFA with a zero balance is not listed.
  // Assets are 450 + 1220 = 1670, so the profit that levels the sides is 1670 - 300 = 1370. The
  // side with fewer rows is filled up with blank ones.
  const QStringList expected = {
      "|; ; ;         A T T I V O; ;|; ; ;        P A S S I V O; ;|",
      "|; ;01-01-02;BANCA;450,00;|; ;01-01-01;CASSA;300,00;|",
      "|;Mastro;01;ATTIVITA;450,00;|;Mastro;01;ATTIVITA;300,00;|",
      "|; ; ; ;" + rule + ";|; ; ; ;" + rule + ";|",
      "|; ; ; ;" + spaces + ";|; ; ; ;" + spaces + ";|",
      "|; ;C-00001;ZETA SRL;1.220,00;|; ; ; ; ;|",
      "|;Mastro;20;CREDITI;1.220,00;|; ; ; ; ;|",
      "|; ; ; ;" + rule + ";|; ; ; ; ;|",
      "|; ; ; ;" + spaces + ";|; ; ; ; ;|",
      "|; ; ; ; ;|; ;Totale;P A S S I V I T A';300,00;|",
      "|; ; ; ; ;|; ;Totale;U T I L E   di   Esercizio;1.370,00;|",
      "|; ;Totale;A T T I V I T A';1.670,00;|; ;Totale;A   P A R E G G I O;1.670,00;|",
      "|; ; ; ;" + twin + ";|; ; ; ;" + twin + ";|",
  };
  EXPECT_EQ(Texts(Sheet(c).rows).join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(BalanceSheetTest, TheProfitOfTheBalanceSheetIsTheResultOfProfitAndLoss) {
  // A loss as well: costs beyond the revenues.
  for (double extraCost : {0.0, 5000.0}) {
    // The second round turns the profit into a loss: 1720 - 350 - 5000 = -3630.
    if (extraCost > 0) test::PostEntry(Ctx(), QDate(2011, 9, 1), {{"60-01-01", extraCost, 0}, {"01-01-02", 0, extraCost}});
    const BalanceSheet sheet = Sheet(Year());
    const Currency balanceResult = sheet.totals[kAssets] - sheet.totals[kLiabilities];
    const Currency incomeResult = sheet.totals[kRevenues] - sheet.totals[kCosts];
    // Holds because debit and credit are equal in each entry: what the balance sheet accounts
    // gain, the profit and loss accounts show as result.
    EXPECT_EQ(balanceResult, incomeResult);
    const bool profit = incomeResult >= Currency();
    const QString label = profit ? QStringLiteral("U T I L E   di   Esercizio") : QStringLiteral("P E R D I T A   di   Esercizio");
    // A loss is printed without its sign; the label tells which of the two it is.
    const QString amount = ReportAmount(profit ? incomeResult : -incomeResult, 2);
    // The result goes to the lighter side of each part: a profit next to liabilities and costs, a
    // loss next to assets and revenues.
    EXPECT_EQ(AmountOf(sheet.sides[profit ? kLiabilities : kAssets], label), amount) << extraCost;
    EXPECT_EQ(AmountOf(sheet.sides[profit ? kCosts : kRevenues], label), amount) << extraCost;
    // The two sides are printed in the same rows, so their lists must have the same length.
    EXPECT_EQ(sheet.sides[kAssets].size(), sheet.sides[kLiabilities].size());
    EXPECT_EQ(sheet.sides[kCosts].size(), sheet.sides[kRevenues].size());
  }
}

TEST_F(BalanceSheetTest, CostsAndRevenuesStartOnANewPage) {
  const BalanceSheet sheet = Sheet(Year());
  int page = -1;
  for (size_t i = 0; i < sheet.rows.size(); ++i)
    if (sheet.rows[i].DES1 == "@NEWPAGE") page = int(i);
  ASSERT_GT(page, 0);
  // One heading row comes before the asset rows, so the page break stands at their number plus
  // one.
  EXPECT_EQ(size_t(page), sheet.sides[kAssets].size() + 1);
  EXPECT_EQ(sheet.rows[page + 1].DES1, QStringLiteral("          C O S T I"));
  EXPECT_EQ(sheet.rows[page + 1].DES2, QStringLiteral("         R I C A V I"));
}

TEST_F(BalanceSheetTest, SidesFollowTheLedgerKindAndTheSign) {
  // ALFA ends with a credit balance: a customer among the liabilities.
  test::PostEntry(Ctx(), QDate(2011, 6, 1), {{"01-01-02", 80, 0}, {"C-00002", 0, 80}});
  BalanceSheetChoice c = Year();
  c.SELSALDO = 1;
  const BalanceSheet sheet = Sheet(c);
  EXPECT_TRUE(Lists(sheet.sides[kAssets], "01-01-02"));
  EXPECT_TRUE(Lists(sheet.sides[kLiabilities], "01-01-01"));
  EXPECT_TRUE(Lists(sheet.sides[kLiabilities], "C-00002"));
  EXPECT_TRUE(Lists(sheet.sides[kAssets], "C-00001"));
  EXPECT_TRUE(Lists(sheet.sides[kCosts], "60-01-01"));
  EXPECT_TRUE(Lists(sheet.sides[kRevenues], "70-01-01"));
  // 500 - 500 - 80 leaves ALFA at -80, printed on the liabilities side without the sign.
  EXPECT_EQ(AmountOf(sheet.sides[kLiabilities], "ALFA SRL"), QStringLiteral("80,00"));
  // Account totals with "Stampa totale conti".
  bool accountTotal = false;
  // The total of 20-01 among the assets is ZETA's 1220 alone: ALFA's 80 stands on the other side
  // and is not taken off.
  for (const BalanceSideRow& r : sheet.sides[kAssets])
    accountTotal = accountTotal || (r.ID == "Conto" && r.CONTO == "20-01" && r.DES == "CLIENTI" && r.IMPORTO == "1.220,00");
  EXPECT_TRUE(accountTotal);
}

TEST_F(BalanceSheetTest, CollectiveTotalsReplaceTheCustomers) {
  BalanceSheetChoice c = Year();
  // Customers are folded into their collective account, here 1220 of ZETA plus 0 of ALFA.
  c.SELDITTE = 1;
  const BalanceSheet sheet = Sheet(c);
  EXPECT_FALSE(Lists(sheet.sides[kAssets], "C-00001"));
  EXPECT_EQ(AmountOf(sheet.sides[kAssets], "CLIENTI ITALIA"), QStringLiteral("1.220,00"));
}

TEST_F(BalanceSheetTest, ClosingEntriesAreLeftOutOnRequest) {
  struct Closing {
    double amount;
    QVariant codwizar;
    const char* description;
    bool stays;
  };
  // Each amount is a power of two, so a wrong sum tells which entries were taken. Codes 14 and 20
  // mark closing entries, while 13 and 21 stay whatever the description says. With no code or 0
  // the description decides, and the word utile alone is not enough.
  const std::vector<Closing> entries = {
      {1, 14, "CHIUSURA", false},          {2, 20, "CHIUSURA", false},
      {4, 13, "CHIUSURA", true},           {8, 21, "CHIUSURA", true},
      {16, QVariant(), "per UTILE ESERCIZIO 2011", false},
      {32, 0, "per PERDITA ESERCIZIO 2011", false},
      {64, QVariant(), "per utile di terzi", true},
  };
  Currency kept;
  for (const Closing& e : entries) {
    test::PostEntry(Ctx(), QDate(2011, 12, 31), {{"60-01-01", e.amount, 0}, {"01-01-01", 0, e.amount}});
    // The highest IDDOC is the entry just posted.
    Exec(QStringLiteral("UPDATE GIOCON SET DESMOV = '%1' WHERE IDDOC = (SELECT MAX(IDDOC) FROM GIOCON)").arg(e.description));
    ASSERT_TRUE(Db().Execute("UPDATE GIOCON SET CODWIZAR = ? WHERE IDDOC = (SELECT MAX(IDDOC) FROM GIOCON)", {e.codwizar}));
    if (e.stays) kept += Currency::FromDouble(e.amount);
  }
  BalanceSheetChoice c = Year();
  c.SELSEZIONI = 2;
  // With closing entries included: 350 from the fixture and 127 from the seven entries make 477.
  EXPECT_EQ(AmountOf(Sheet(c).sides[kCosts], "MERCI C/ACQUISTI"), QStringLiteral("477,00"));
  c.SELOKCHIU = 1;
  // Without them, 4 + 8 + 64 = 76 are kept, which gives 426.
  EXPECT_EQ(AmountOf(Sheet(c).sides[kCosts], "MERCI C/ACQUISTI"), ReportAmount(Currency::FromUnits(350) + kept, 2));
}

TEST_F(BalanceSheetTest, EqualSidesGiveAZeroProfit) {
  // Takes sales down to 350, equal to the costs, and the bank to 450 - 1370 = -920. Assets of 1220
  // then meet liabilities of 300 + 920.
  test::PostEntry(Ctx(), QDate(2011, 6, 1), {{"70-01-01", 1370, 0}, {"01-01-02", 0, 1370}});
  BalanceSheetChoice c = Year();
  c.SELSEZIONI = 1;
  // A result of exactly zero is labelled a profit, not a loss.
  EXPECT_EQ(AmountOf(Sheet(c).sides[kLiabilities], "U T I L E   di   Esercizio"), QStringLiteral("0,00"));
}

TEST_F(BalanceSheetTest, TitlesNameTheSectionsPeriodCentreAndUnit) {
  BalanceSheetChoice c = Year();
  EXPECT_EQ(BalanceSheetTitle(c, QString(), QString(), QString()),
            QStringLiteral("SITUAZIONE PATRIMONIALE ED ECONOMICA \rdalla data: 01/01/2011 alla data: 31/12/2011"));
  c.SELSEZIONI = 2;
  c.UNIPRO = "1";
  EXPECT_EQ(BalanceSheetTitle(c, " ( solo nr. 2 mov. provv. )", QString(), "SEDE"),
            QStringLiteral("PROSPETTO COSTI E RICAVI  ( solo nr. 2 mov. provv. )\rdalla data: 01/01/2011 alla data: "
                           "31/12/2011\rUnità produttiva: SEDE"));
  c.CODCENTRO = "C1";
  // With a cost centre chosen, the unit follows its name after a slash and no longer has a line of
  // its own.
  EXPECT_TRUE(BalanceSheetTitle(c, QString(), "CENTRO UNO", "SEDE").endsWith("\rCentro di costo: CENTRO UNO/SEDE"));
}

}  // namespace
}  // namespace crv
