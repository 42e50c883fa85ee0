/*
 * Runs the trial balance on a small set of 2011 books and checks both of its stages.
 * CollectTrialBalance turns a choice of period and filters into one balance per account, and
 * BuildTrialBalanceLines turns those balances into print lines with headings, subtotals and a
 * grand total. The second stage needs the rows of the first, so the fixture's Lines() runs them in
 * that order, while tests of exact sums or of failures call a stage directly. The expected figures
 * rest on the entries the base fixture posts, whose debits and credits both come to 2.570,00 for
 * the year. The last test looks at the query plan instead of the figures.
 */
#include <gtest/gtest.h>

#include "accounting_books_fixture.h"
#include "data/schema/upkeep_indexes.h"
#include "support/query_plans.h"
#include "printing/engine/trial_balance.h"

namespace crv {
namespace {

class TrialBalanceTest : public test::AccountingBooksTest {
 protected:
  // The whole of 2011 with the other choices left at their defaults. Tests start from this and
  // change the one or two fields they are about.
  TrialBalanceChoice Year() {
    TrialBalanceChoice c;
    c.DAT1 = QDate(2011, 1, 1);
    c.DAT2 = QDate(2011, 12, 31);
    return c;
  }
  // Runs both stages and returns the print lines. The checks are EXPECT and not ASSERT because a
  // fatal assertion cannot be used in a function that returns a value, so after a failure the
  // caller still gets whatever was built.
  TrialBalanceLines Lines(const TrialBalanceChoice& c) {
    AccountBalances rows;
    TrialBalanceLines lines;
    Outcome collected = CollectTrialBalance(Ctx(), c, &rows);
    EXPECT_TRUE(collected) << collected.Message().toStdString();
    Outcome built = BuildTrialBalanceLines(Ctx(), c, rows, &lines);
    EXPECT_TRUE(built) << built.Message().toStdString();
    return lines;
  }
  // Joins the five columns with a bar, so that a print line becomes one string and an empty cell
  // can be told from a cell holding a blank.
  static QStringList Texts(const TrialBalanceLines& lines) {
    QStringList out;
    for (const TrialBalanceLine& l : lines) out << QStringList{l.CONTO, l.DES, l.DARE, l.AVERE, l.SALDO}.join('|');
    return out;
  }
};

TEST_F(TrialBalanceTest, PrintsHeadingsDetailsAndTotalsOfTheYear) {
  const QString rule8(8, '-'), rule36(36, '-'), dash(15, '-'), eq(15, '=');
  const QString conto = QStringLiteral("Totale conto ->").rightJustified(36);
  const QString mastro = QStringLiteral("Totale mastro ->").rightJustified(36);
  // The customers follow their descriptions and not their codes: C-00002 ALFA comes before C-00001
  // ZETA. Totals add up level by level. Cash 0 and bank 500 give 500 in debit, 300 and 50 give 350
  // in credit, balance 150. The grand total is 500 + 1.720 + 350 + 0 = 2.570 in debit and 350 +
  // 500 + 0 + 1.720 = 2.570 in credit.
  const QStringList expected = {
      "01|ATTIVITA| | | ",
      "01-01|   CASSA E BANCHE| | | ",
      "01-01-01|      CASSA|0,00|300,00|-300,00",
      "01-01-02|      BANCA|500,00|50,00|450,00",
      rule8 + "|" + rule36 + "|" + dash + "|" + dash + "|" + dash,
      " |" + conto + "|500,00|350,00|150,00",
      " | |" + eq + "|" + eq + "|" + eq,
      " |" + mastro + "|500,00|350,00|150,00",
      "20|CREDITI| | | ",
      "20-01|   CLIENTI| | | ",
      "C-00002|      ALFA SRL|500,00|500,00|0,00",
      "C-00001|      ZETA SRL|1.220,00|0,00|1.220,00",
      rule8 + "|" + rule36 + "|" + dash + "|" + dash + "|" + dash,
      " |" + conto + "|1.720,00|500,00|1.220,00",
      " | |" + eq + "|" + eq + "|" + eq,
      " |" + mastro + "|1.720,00|500,00|1.220,00",
      "60|COSTI| | | ",
      "60-01|   ACQUISTI| | | ",
      "60-01-01|      MERCI C/ACQUISTI|350,00|0,00|350,00",
      rule8 + "|" + rule36 + "|" + dash + "|" + dash + "|" + dash,
      " |" + conto + "|350,00|0,00|350,00",
      " | |" + eq + "|" + eq + "|" + eq,
      " |" + mastro + "|350,00|0,00|350,00",
      "70|RICAVI| | | ",
      "70-01|   VENDITE| | | ",
      "70-01-01|      MERCI C/VENDITE|0,00|1.720,00|-1.720,00",
      rule8 + "|" + rule36 + "|" + dash + "|" + dash + "|" + dash,
      " |" + conto + "|0,00|1.720,00|-1.720,00",
      " | |" + eq + "|" + eq + "|" + eq,
      " |" + mastro + "|0,00|1.720,00|-1.720,00",
      " | |" + eq + "|" + eq + "|" + eq,
      " |" + QStringLiteral("Totale generale ->").rightJustified(36) + "|2.570,00|2.570,00|0,00",
  };
  // Compared as one text so that a failure shows the differing lines in context.
  EXPECT_EQ(Texts(Lines(Year())).join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(TrialBalanceTest, GrandTotalsEqualTheJournalSumsOfThePeriod) {
  // Three periods with the same start and a later end, so that a date bound applied wrongly on
  // either column shows up as a difference from the journal.
  for (const QDate& to : {QDate(2011, 2, 28), QDate(2011, 4, 30), QDate(2011, 12, 31)}) {
    TrialBalanceChoice c = Year();
    c.DAT2 = to;
    const TrialBalanceLines lines = Lines(c);
    ASSERT_FALSE(lines.empty());
    QList<QVariantList> sums;
    // The reference sum comes straight from the journal lines, without the account tables. An
    // account lost or counted twice by the grouping would make the grand total differ from it.
    ASSERT_TRUE(Db().Select("SELECT SUM(DARE), SUM(AVERE) FROM MOVCON WHERE DATREG >= ? AND DATREG <= ?",
                            {c.DAT1, c.DAT2}, &sums));
    const TrialBalanceLine& grand = lines.back();
    EXPECT_EQ(grand.DES.trimmed(), QStringLiteral("Totale generale ->"));
    EXPECT_EQ(grand.DARE, ReportAmount(Currency::FromDouble(sums[0][0].toDouble()), 2)) << to.toString().toStdString();
    EXPECT_EQ(grand.AVERE, ReportAmount(Currency::FromDouble(sums[0][1].toDouble()), 2));
  }
}

TEST_F(TrialBalanceTest, TheChoicesSelectTheAccounts) {
  struct Case {
    const char* name;
    std::function<void(TrialBalanceChoice&)> choose;
    QStringList keys;  // detail lines in print order
  };
  // Every case starts from the whole year. Leaving out zero balances drops ALFA (500 against 500),
  // and collective totals replace the two customers with their account 20-01-01. A centre code
  // holding a quote must come back as a plain value that matches nothing: an empty print, not an
  // SQL error.
  const std::vector<Case> cases = {
      {"all", [](TrialBalanceChoice&) {},
       {"01-01-01", "01-01-02", "C-00002", "C-00001", "60-01-01", "70-01-01"}},
      {"balance not zero", [](TrialBalanceChoice& c) { c.SELSALDO = 1; },
       {"01-01-01", "01-01-02", "C-00001", "60-01-01", "70-01-01"}},
      {"collective totals", [](TrialBalanceChoice& c) { c.SELDITTE = 1; },
       {"01-01-01", "01-01-02", "20-01-01", "60-01-01", "70-01-01"}},
      {"definitive only", [](TrialBalanceChoice& c) { c.SELOKPROVV = 1; },
       {"01-01-01", "01-01-02", "C-00002", "C-00001", "60-01-01", "70-01-01"}},
      {"provisional only", [](TrialBalanceChoice& c) { c.SELOKPROVV = 2; }, {"01-01-02", "60-01-01"}},
      {"centre", [](TrialBalanceChoice& c) { c.CODCENTRO = "C1"; }, {"01-01-01", "60-01-01"}},
      {"centre with a quote", [](TrialBalanceChoice& c) { c.CODCENTRO = "C\"1"; }, {}},
  };
  for (const Case& k : cases) {
    TrialBalanceChoice c = Year();
    k.choose(c);
    QStringList keys;
    // Keeps the detail lines. Headings such as 01 and 01-01 have at most five characters, the
    // blank cells of total lines are shorter still, and the dashed rule has eight characters but
    // starts with a dash.
    for (const TrialBalanceLine& l : Lines(c))
      if (l.CONTO.size() > 5 && !l.CONTO.startsWith('-')) keys << l.CONTO;
    EXPECT_EQ(keys, k.keys) << k.name;
  }
}

// The two customers fold into one row: debits 1.220 + 500 = 1.720, credits 0 + 500 = 500, balance
// 1.220.
TEST_F(TrialBalanceTest, CollectiveTotalsCarryTheSumsOfTheirCustomers) {
  TrialBalanceChoice c = Year();
  c.SELDITTE = 1;
  AccountBalances rows;
  ASSERT_TRUE(CollectTrialBalance(Ctx(), c, &rows));
  auto it = std::find_if(rows.begin(), rows.end(), [](const AccountBalance& b) { return b.KEYCONTO == "20-01-01"; });
  // Asserted before the iterator is used, since the lines below would otherwise dereference the
  // end.
  ASSERT_NE(it, rows.end());
  EXPECT_EQ(it->DES, QStringLiteral("CLIENTI ITALIA"));
  EXPECT_EQ(it->TOTDARE, Currency::FromUnits(1720));
  EXPECT_EQ(it->TOTAVERE, Currency::FromUnits(500));
  EXPECT_EQ(it->SALDO, Currency::FromUnits(1220));
}

TEST_F(TrialBalanceTest, ABalanceZeroAtTheCompanyDecimalsIsLeftOutWithBalancesOnly) {
  // Two lines that leave 0,004 on the account: not zero, but zero at two decimals.
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, KEYCONTO, DARE, AVERE, OKPROVV) VALUES "
       "(900, 1, '2011-07-01', '70-01-01', 1720.004, 0, 0)");
  TrialBalanceChoice c = Year();
  c.SELSALDO = 1;
  for (const TrialBalanceLine& l : Lines(c)) EXPECT_NE(l.CONTO, QStringLiteral("70-01-01"));
  // With the filter off the account must be there again, which shows that rounding to two decimals
  // dropped it above and not a missing row.
  c.SELSALDO = 0;
  bool found = false;
  for (const TrialBalanceLine& l : Lines(c)) found = found || l.CONTO == QStringLiteral("70-01-01");
  EXPECT_TRUE(found);
}

// Lines of the largest amounts a document takes, up to the largest
// balance: each account's sums are the exact sums of its lines, to the
// ten-thousandth (a line read as its double times 10,000 comes out a
// ten-thousandth or two off up there), and every total prints them whole.
TEST_F(TrialBalanceTest, TheLargestAmountsAreSummedExactly) {
  const double amounts[] = {900092858109.81, 600081295660.57, 999999999999.99, 300075885990.34,
                            900092858109.81, 600081295660.57, 999999999999.99, 300075885990.34,
                            900092858109.81, 600081295660.57, 999999999999.99};
  // The expected sums are built from the two-decimal text of each amount, so they do not carry the
  // error of a double into the comparison. Indexes 0, 3, 6 and 9 go to the customer and the other
  // seven to the bank.
  Currency bank, customer;
  for (size_t i = 0; i < std::size(amounts); ++i) {
    const char* debited = i % 3 ? "01-01-02" : "C-00002";
    test::PostEntry(Ctx(), QDate(2011, 5, 2), {{debited, amounts[i], 0}, {"70-01-01", 0, amounts[i]}});
    (i % 3 ? bank : customer) += Currency::FromText(QString::number(amounts[i], 'f', 2));
  }
  AccountBalances rows;
  ASSERT_TRUE(CollectTrialBalance(Ctx(), Year(), &rows));
  // A key that is not found gives a default balance, so a missing account fails the comparison
  // below instead of dereferencing the end.
  const auto row = [&](const char* key) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const AccountBalance& b) { return b.KEYCONTO == key; });
    return it == rows.end() ? AccountBalance() : *it;
  };
  // The added 500 is what the fixture's own entries already debit to the bank, and likewise to the
  // customer below. Sales start from 1.720 in credit.
  EXPECT_EQ(row("01-01-02").TOTDARE.ToPlainText(4), (bank + Currency::FromUnits(500)).ToPlainText(4));
  EXPECT_EQ(row("C-00002").TOTDARE.ToPlainText(4), (customer + Currency::FromUnits(500)).ToPlainText(4));
  const Currency sales = bank + customer + Currency::FromUnits(1720);
  EXPECT_EQ(row("70-01-01").TOTAVERE.ToPlainText(4), sales.ToPlainText(4));
  const TrialBalanceLines lines = Lines(Year());
  ASSERT_FALSE(lines.empty());
  // The eleven amounts come to 8.100.674.233.291,79, and the 2.570,00 of the fixture's entries
  // brings them to this figure.
  EXPECT_EQ(lines.back().DARE, QStringLiteral("8.100.674.235.861,79"));
  EXPECT_EQ(lines.back().DARE, lines.back().AVERE);
}

// An empty period prints nothing at all, not even a grand total of zero.
TEST_F(TrialBalanceTest, NoLinesInThePeriodGiveNoRows) {
  TrialBalanceChoice c = Year();
  c.DAT1 = QDate(2012, 1, 1);
  c.DAT2 = QDate(2012, 12, 31);
  EXPECT_TRUE(Lines(c).empty());
}

TEST_F(TrialBalanceTest, ProvisionalEntriesAreCountedAndNoted) {
  // Starts at -1 so that a count left unset cannot pass for a result.
  int n = -1;
  ASSERT_TRUE(CountProvisionalEntries(Ctx(), QDate(2011, 1, 1), QDate(2011, 12, 31), &n));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ProvisionalEntriesMessage(1), QStringLiteral("nel periodo è presente una scrittura provvisoria"));
  EXPECT_EQ(ProvisionalEntriesMessage(3), QStringLiteral("nel periodo sono presenti 3 scritture provvisorie"));
  EXPECT_EQ(ProvisionalEntriesMessage(0), QString());
  // The first argument is the same choice as SELOKPROVV: 1 leaves the provisional entries out, 2
  // prints them alone, and 0 takes both, so there is nothing to note.
  EXPECT_EQ(ProvisionalEntriesNote(1, 3), QStringLiteral(" ( esc. nr. 3 mov. provv. )"));
  EXPECT_EQ(ProvisionalEntriesNote(2, 3), QStringLiteral(" ( solo nr. 3 mov. provv. )"));
  EXPECT_EQ(ProvisionalEntriesNote(0, 3), QString());
  TrialBalanceChoice c = Year();
  c.CODCENTRO = "C1";
  // The title's lines are separated by a carriage return. The centre line shows the name passed
  // in, as the choice holds just the code.
  EXPECT_EQ(TrialBalanceTitle(c, ProvisionalEntriesNote(1, 1), "CENTRO UNO"),
            QStringLiteral("BILANCIO DI VERIFICA ( esc. nr. 1 mov. provv. )\rdalla data: 01/01/2011 alla data: "
                           "31/12/2011\rCentro di costo: CENTRO UNO"));
}

// Renaming a table makes the queries on it fail. The rows are collected again between the two
// renames, so the second failure belongs to the line building, which needs MASTRI, and not to the
// collection.
TEST_F(TrialBalanceTest, ADatabaseErrorStopsTheRun) {
  AccountBalances rows;
  Exec("ALTER TABLE MOVCON RENAME TO MOVCON_OLD");
  EXPECT_FALSE(CollectTrialBalance(Ctx(), Year(), &rows));
  Exec("ALTER TABLE MOVCON_OLD RENAME TO MOVCON");
  ASSERT_TRUE(CollectTrialBalance(Ctx(), Year(), &rows));
  Exec("ALTER TABLE MASTRI RENAME TO MASTRI_OLD");
  TrialBalanceLines lines;
  EXPECT_FALSE(BuildTrialBalanceLines(Ctx(), Year(), rows, &lines));
}


// With the statistics of a year of 1,000,000 lines on 2,000 accounts
// (those below, as ANALYZE gathers them) SQLite would rather seek every
// account's lines of the period in turn, which is three times slower than
// reading the year's lines by date and looking each account up. The program
// gathers no statistics, but a copied or repaired file may carry them.
TEST_F(TrialBalanceTest, TheJournalIsReadByDateRangeEvenWithStatistics) {
  ASSERT_TRUE(EnsureCompanyIndexes(Db()));
  Exec("ANALYZE");
  // ANALYZE is run first because it creates sqlite_stat1, which cannot be created by hand. What it
  // gathered from the few test rows is then replaced with the figures of a large year.
  Exec("DELETE FROM sqlite_stat1 WHERE tbl IN ('MOVCON', 'DESCONTI', 'GIOCON')");
  const QList<QStringList> gathered = {
      {"DESCONTI", "sqlite_autoindex_DESCONTI_1", "2000 1"}, {"GIOCON", "GIOCON_DATREG", "250000 685"},
      {"GIOCON", "GIOCON_IDWIZAR", "250000 250000"},         {"MOVCON", "MOVCON_ANNO", "1000000 1000000"},
      {"MOVCON", "MOVCON_CONTODATA", "1000000 500 7 1 1"},   {"MOVCON", "MOVCON_DATREG", "1000000 2740"},
      {"MOVCON", "MOVCON_IDDOC", "1000000 4"},               {"MOVCON", "MOVCON_KEYCONTO2", "1000000 500"},
      {"MOVCON", "MOVCON_MESE", "1000000 1000000"},          {"MOVCON", "sqlite_autoindex_MOVCON_1", "1000000 4 1"}};
  // The first number is the row count, the next the average rows per key: 1,000,000 lines over
  // 2,000 accounts make 500, and over 365 days about 2,740. A row is inserted only if its index
  // exists in this database, hence the index name bound twice.
  for (const QStringList& row : gathered)
    ASSERT_TRUE(Db().Execute("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT ?, ?, ? WHERE EXISTS (SELECT 1 FROM "
                             "sqlite_master WHERE type = 'index' AND name = ?)",
                             {row[0], row[1], row[2], row[1]}));
  Exec("ANALYZE sqlite_schema");  // the planner reads the statistics again

  AccountBalances rows;
  // A scan of DESCONTI would mean the plan walks the accounts and seeks the lines of each, which
  // is the slow order. The assertion inside the lambda leaves just the lambda, so the checks after
  // it still run.
  const QStringList perAccount = test::TableScansOf(
      Db().Handle(), [&] { ASSERT_TRUE(CollectTrialBalance(Ctx(), Year(), &rows)); }, QStringLiteral("DESCONTI"));
  EXPECT_TRUE(perAccount.isEmpty()) << perAccount.join('\n').toStdString();
  // The other wrong plan is reading the whole journal regardless of the period.
  const QStringList fullJournal = test::TableScansOf(
      Db().Handle(), [&] { ASSERT_TRUE(CollectTrialBalance(Ctx(), Year(), &rows)); }, QStringLiteral("MOVCON"));
  EXPECT_TRUE(fullJournal.isEmpty()) << fullJournal.join('\n').toStdString();
  // Guards against the plan checks passing on a run that found no data.
  EXPECT_FALSE(rows.empty());
}

}  // namespace
}  // namespace crv
