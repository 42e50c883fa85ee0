/*
 * Checks the ledger cards built from the journal: their rows, running balances and totals, the
 * choice of accounts, and the text lines for continuous paper. The tests build cards through
 * Card(), with dates from Period(), over the shared books plus the customers and the entry posted
 * in SetUp. Expected balances come straight from MOVCON through JournalBalance(), so they do not
 * depend on the code under test. Other expectations are fixed amounts that follow from the seeded
 * entries, so a change to those entries changes them too.
 */
#include <gtest/gtest.h>

#include "accounting_books_fixture.h"
#include "printing/engine/ledger_cards.h"

namespace crv {
namespace {

class LedgerCardsTest : public test::AccountingBooksTest {
 protected:
  void SetUp() override {
    AccountingBooksTest::SetUp();
    // The codes and the names sort in opposite orders, ALFA being C-00002, so a list by name
    // cannot be mistaken for one by code. Only ZETA has an address, which gives the heading both
    // of its shapes.
    Exec("INSERT OR REPLACE INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR, KEYCONTO, CONTORIEP) VALUES "
         "('00001', 'ZETA SRL', 'VIA ROMA 1', '00100', 'ROMA', 'RM', 'C-00001', '20-01-01'), "
         "('00002', 'ALFA SRL', '', '', '', '', 'C-00002', '20-01-01')");
    // One entry with three lines: the first has several counter-accounts.
    test::PostEntry(Ctx(), QDate(2011, 6, 1), {{"01-01-01", 100, 0}, {"60-01-01", 0, 60}, {"70-01-01", 0, 40}});
  }
  LedgerCardChoice Period(const QDate& from, const QDate& to) {
    LedgerCardChoice c;
    c.SELMODE = 1;
    c.DAT1 = from;
    c.DAT2 = to;
    return c;
  }
  // A failed build is reported but does not stop the test, and the card is returned as it stands.
  // Callers that index into rows check the size first wherever a missing row is possible.
  LedgerCard Card(const LedgerCardChoice& c, const QString& key, bool* empty = nullptr) {
    LedgerCard card;
    bool none = false;
    Outcome built = BuildLedgerCard(Ctx(), c, {key, 0, QString()}, &card, &none);
    EXPECT_TRUE(built) << built.Message().toStdString();
    if (empty) *empty = none;
    return card;
  }
  // Debit minus credit, both dates included. A SUM without grouping yields one row even when no
  // line matches, so an account without lines comes out as zero.
  Currency JournalBalance(const QString& key, const QDate& from, const QDate& to) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT SUM(DARE) - SUM(AVERE) FROM MOVCON WHERE KEYCONTO = ? AND DATREG >= ? AND DATREG <= ?",
                            {key, from, to}, &rows));
    return Currency::FromDouble(rows[0][0].toDouble());
  }
};

TEST_F(LedgerCardsTest, TheLastRunningBalanceIsTheBalanceAtTheEndOfThePeriod) {
  for (const char* key : {"01-01-01", "01-01-02", "60-01-01", "70-01-01", "C-00001"}) {
    for (const QDate& from : {QDate(2011, 1, 1), QDate(2011, 2, 15), QDate(2011, 5, 1)}) {
      // The three starting dates must give the same final balance: whatever falls before the
      // period enters through the carried-forward row. That is why the expected value is summed
      // from 1 January and not from `from`.
      const LedgerCard card = Card(Period(from, QDate(2011, 12, 31)), key);
      ASSERT_FALSE(card.rows.empty()) << key;
      const Currency expected = JournalBalance(key, QDate(2011, 1, 1), QDate(2011, 12, 31));
      EXPECT_EQ(card.rows.back().SALDO, expected) << key << " " << from.toString().toStdString();
      // The totals count the carried-forward amounts as well, otherwise they would match only for
      // the period starting on 1 January.
      EXPECT_EQ(card.totalDebit - card.totalCredit, expected) << key;
    }
  }
}

TEST_F(LedgerCardsTest, ThePeriodBeforeIsCarriedForwardTheDayBefore) {
  const LedgerCard card = Card(Period(QDate(2011, 2, 1), QDate(2011, 12, 31)), "70-01-01");
  ASSERT_GE(card.rows.size(), 2u);
  const CardRow& carried = card.rows[0];
  // The carried row is dated one day before the period: from 1 February it falls on 31 January.
  // The account has 1220 of credit by then and no net debit, so its balance is 0 - 1220 = -1220.
  EXPECT_EQ(carried.DATREG, QDate(2011, 1, 31));
  EXPECT_EQ(carried.DES, QStringLiteral("Riporto periodo precedente ..."));
  EXPECT_EQ(carried.AVERE, Currency::FromUnits(1220));
  EXPECT_EQ(carried.SALDO, Currency::FromUnits(-1220));
  // From the first day of the year: nothing to carry.
  EXPECT_NE(Card(Period(QDate(2011, 1, 1), QDate(2011, 12, 31)), "70-01-01").rows[0].DES,
            QStringLiteral("Riporto periodo precedente ..."));
  // A period of an earlier year carries from 1 January of that year.
  const LedgerCard old = Card(Period(QDate(2010, 12, 31), QDate(2010, 12, 31)), "01-01-01");
  // The single row is the line of 31 December itself and not a carried one, as its counter-account
  // shows.
  ASSERT_EQ(old.rows.size(), 1u);
  EXPECT_EQ(old.rows[0].DARE, Currency::FromUnits(1000));
  EXPECT_EQ(old.rows[0].CONTRO, QStringLiteral("70-01-01"));
  EXPECT_EQ(old.rows[0].DESCONTRO, QStringLiteral("MERCI C/VENDITE"));
}

TEST_F(LedgerCardsTest, ACounterAccountIsShownOnlyWhenItIsTheOnlyOne) {
  const LedgerCardChoice c = Period(QDate(2011, 6, 1), QDate(2011, 6, 1));
  // In the entry of SetUp cash has 100 in debit against two credits, 60 and 40, so no single
  // counter-account exists and the card shows "*". Seen from 60-01-01 the only line on the
  // opposite side is cash; the other credit, on 70-01-01, does not count.
  const LedgerCard cash = Card(c, "01-01-01");
  ASSERT_EQ(cash.rows.size(), 2u);  // carried forward and the line
  EXPECT_EQ(cash.rows[1].CONTRO, QStringLiteral("*"));
  EXPECT_EQ(cash.rows[1].DESCONTRO, QStringLiteral("diversi ..."));
  const LedgerCard costs = Card(c, "60-01-01");
  EXPECT_EQ(costs.rows.back().CONTRO, QStringLiteral("01-01-01"));
  EXPECT_EQ(costs.rows.back().DESCONTRO, QStringLiteral("CASSA"));
  // A line with neither amount matches any other line of its entry.
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, KEYCONTO, DARE, AVERE) VALUES "
       "(901, 1, '2011-07-01', '01-01-02', 0, 0), (901, 2, '2011-07-01', '60-01-01', 0, 0)");
  QString counter;
  ASSERT_TRUE(FindCounterAccount(Ctx(), 901, "01-01-02", Currency(), Currency(), &counter));
  EXPECT_EQ(counter, QStringLiteral("60-01-01"));
}

TEST_F(LedgerCardsTest, BalanceTestSkipsAccountsAtZero) {
  LedgerCardChoice c = Period(QDate(2011, 1, 1), QDate(2011, 12, 31));
  bool empty = false;
  // C-00002 is debited 500 in February and credited 500 in March, so it ends at zero. It has a
  // card because it has lines, and loses it only once TESTSALDO is set.
  Card(c, "C-00002", &empty);
  EXPECT_FALSE(empty);
  c.TESTSALDO = 1;
  Card(c, "C-00002", &empty);
  EXPECT_TRUE(empty);
  Card(c, "C-00001", &empty);
  EXPECT_FALSE(empty);
  // No carried-forward and no line: no card.
  Card(Period(QDate(2011, 8, 1), QDate(2011, 12, 31)), "C-00002", &empty);
  // Period() makes a fresh choice, so TESTSALDO plays no part here. The 500 and 500 before August
  // cancel out, and a zero carry-forward produces no row.
  EXPECT_TRUE(empty);
}

TEST_F(LedgerCardsTest, PassesTakeGeneralAccountsByKeyThenCustomersByName) {
  const LedgerCardChoice c = Period(QDate(2011, 1, 1), QDate(2011, 12, 31));
  QString first, last;
  ASSERT_TRUE(LedgerCardKeyRange(Ctx(), c, &first, &last));
  // Keeps the order in which the pass returns the accounts, so the comparisons below check the
  // sorting as well as the content.
  auto keys = [&](CardPass pass, const LedgerCardChoice& choice, const QString& a, const QString& b) {
    std::vector<CardAccount> accounts;
    EXPECT_TRUE(CardAccountsOfPass(Ctx(), choice, a, b, pass, &accounts));
    QStringList out;
    for (const CardAccount& x : accounts) out << x.KEYCONTO;
    return out;
  };
  // The probe takes both kinds together: four general accounts and two customers.
  EXPECT_EQ(keys(CardPass::Probe, c, first, last).size(), 6);
  EXPECT_EQ(keys(CardPass::GeneralAccounts, c, first, last),
            (QStringList{"01-01-01", "01-01-02", "60-01-01", "70-01-01"}));
  EXPECT_EQ(keys(CardPass::Customers, c, first, last), (QStringList{"C-00002", "C-00001"}));
  // Customers from a name on, compared without regard to case.
  LedgerCardChoice named = c;
  named.SELMODE = 4;
  named.SELCONTO1 = "C-00001";
  named.SELCONTO1_DES = "zeta srl";
  ASSERT_TRUE(LedgerCardKeyRange(Ctx(), named, &first, &last));
  EXPECT_EQ(first, QStringLiteral("C-00001"));
  // The key range is wide enough for both customers, so it is the name alone that leaves out ALFA
  // SRL.
  EXPECT_EQ(keys(CardPass::Customers, named, "C-00000", "C-99999"), QStringList{"C-00001"});
  // A name with a double quote is a plain value.
  named.SELCONTO1_DES = "ZETA SRL\"";
  // With the quote added the name sorts after "ZETA SRL", so no customer is left from there on.
  EXPECT_TRUE(keys(CardPass::Customers, named, "C-00000", "C-99999").isEmpty());
  // Ledger kind 2 covers the sub-accounts of a ledger.
  Exec("INSERT OR REPLACE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES "
       "('60-01-01', '60', '01', '01', 'MERCI C/ACQUISTI'), ('60-02-01', '60', '02', '01', 'SERVIZI')");
  LedgerCardChoice ledger = c;
  ledger.SELMODE = 2;
  ledger.MASTRO = "60";
  ASSERT_TRUE(LedgerCardKeyRange(Ctx(), ledger, &first, &last));
  // 60-02-01 was only just added to the chart and no line here posts to it, yet it closes the
  // range: the bounds come from the accounts of the ledger, not from their movements.
  EXPECT_EQ(first + " " + last, QStringLiteral("60-01-01 60-02-01"));
}

TEST_F(LedgerCardsTest, ContinuousLinesFollowTheColumns) {
  const LedgerCard card = Card(Period(QDate(2011, 2, 1), QDate(2011, 3, 31)), "C-00002");
  const QStringList lines = ContinuousCardLines(card, 2);
  ASSERT_GE(lines.size(), 9);
  EXPECT_EQ(lines[0], QString());
  EXPECT_EQ(lines[1], QStringLiteral("Cliente: C-00002 ALFA SRL"));
  EXPECT_EQ(lines[2], QString()) << "no address, no town";
  // Without address and town a single empty line follows the name, so the full-width line is
  // already at index 3. With both present, as for ZETA below, they take indexes 2 and 3.
  EXPECT_EQ(lines[3].size(), 132);
  auto row = [](const QString& date, const QString& des, const QString& d, const QString& a, const QString& s,
                const QString& co, const QString& codes) {
    // The widths with their separating spaces add up to 10+1+50+1+15+1+15+1+15+1+8+1+13 = 132.
    // Justifying does not cut longer text, so the expected description is passed already shortened
    // to 13 characters.
    return date.leftJustified(10) + " " + des.leftJustified(50) + " " + d.rightJustified(15) + " " +
           a.rightJustified(15) + " " + s.rightJustified(15) + " " + co.leftJustified(8) + " " + codes.leftJustified(13);
  };
  EXPECT_EQ(lines[5], row("01/02/2011", "SCRITTURA", "500,00", "0,00", "500,00", "70-01-01", "MERCI C/VENDI"));
  EXPECT_EQ(lines[6], row("01/03/2011", "SCRITTURA", "0,00", "500,00", "0,00", "01-01-02", "BANCA"));
  EXPECT_EQ(lines[7], lines[4]);
  // The 62 spaces are the date and description columns with their separators (10+1+50+1), which
  // puts the totals under debit and credit.
  EXPECT_EQ(lines[8], QString(62, ' ') + QStringLiteral("500,00").rightJustified(15) + " " +
                          QStringLiteral("500,00").rightJustified(15) + QString(41, ' '));
  EXPECT_EQ(lines[8].size(), 134);
  const LedgerCard zeta = Card(Period(QDate(2011, 1, 1), QDate(2011, 1, 31)), "C-00001");
  const QStringList heading = ContinuousCardLines(zeta, 2).mid(1, 3);
  EXPECT_EQ(heading, (QStringList{"Cliente: C-00001 ZETA SRL", QString(18, ' ') + "VIA ROMA 1",
                                  QString(18, ' ') + "00100 ROMA (RM)"}));
}

TEST_F(LedgerCardsTest, AnInterruptedCardEndsWithTheInterruptionRow) {
  LedgerCard card;
  bool empty = false;
  // The callback asks to stop from its first call. The build still succeeds, with one row kept
  // before the interruption row.
  ASSERT_TRUE(BuildLedgerCard(Ctx(), Period(QDate(2011, 1, 1), QDate(2011, 12, 31)), {"70-01-01", 0, QString()}, &card,
                              &empty, [] { return true; }));
  ASSERT_EQ(card.rows.size(), 2u);
  EXPECT_TRUE(card.interrupted);
  EXPECT_EQ(card.rows[1].DES, QStringLiteral("***  S T A M P A    I N T E R R O T T A  ***"));
  EXPECT_EQ(LedgerCardsTitle(Period(QDate(2011, 1, 1), QDate(2011, 12, 31)), QString(), QString()),
            QStringLiteral("Schede contabili\rDal: 01/01/2011 al: 31/12/2011"));
}

}  // namespace
}  // namespace crv
