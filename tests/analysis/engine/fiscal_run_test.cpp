// The whole fiscal reclassification run on a company with sample tables:
// the examples of the primary and secondary lists, the balance modes, and
// the invariants over random balances.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include "analysis/engine/fiscal_run.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

Currency U(double v) { return Currency::FromDouble(v); }

class FiscalRunTest : public AnalysisTest {
 protected:
  void SubAccount(const QString& cod, const QString& codfisc, const QString& second = QString(), double percind = 0,
                  const QString& ricapluri = QString()) {
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CODFISC, RICAFISCIND, PERCIND, RICAPLURI) VALUES "
         "(?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {cod, cod.left(2), cod.mid(3, 2), cod.right(2), "Conto " + cod, codfisc, second, percind, ricapluri});
  }
  void Saved(const QString& year, const QString& key, double debit, double credit) {
    Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES (?, ?, 0, ?, ?)",
         {year, key, debit, credit});
  }
  FiscalRun Run(const QString& year, bool saved) {
    FiscalRun run;
    EXPECT_TRUE(PrepareFiscalRun(Tables(), 0, &run).Ok());
    FiscalRunOptions options;
    options.source = {year, saved};
    const Outcome r = ComputeSimulation(Company(), Tables(), options, &run);
    EXPECT_TRUE(r.Ok()) << r.Message().toStdString();
    return run;
  }
  static const ReclassifiedRow* RowOf(const ReclassifiedList& list, const QString& cod) {
    for (const ReclassifiedGroup& g : list.groups)
      for (const ReclassifiedRow& r : g.rows)
        if (r.COD == cod) return &r;
    return nullptr;
  }
  static const FiscalItem* ItemOf(const FiscalRun& run, const QString& cod) {
    for (const FiscalItem& i : run.items)
      if (i.COD == cod) return &i;
    return nullptr;
  }
};

TEST_F(FiscalRunTest, SharesSignsAndTotalsOfThePrimaryAndSecondaryLists) {
  SubAccount("20-01-01", "K200");                         // revenue
  SubAccount("30-02-01", "K240", "K241", 93.33);          // 300.00: 20.00 and 280.00
  SubAccount("30-02-02", "K240", "K241", 93.34);          // 19.98 and 280.02
  SubAccount("30-02-03", "K240");                         // a cost with a credit balance
  SubAccount("30-02-04", "K243", "K246", 0);              // a secondary code without a share
  SubAccount("30-02-05", "K244", "K245", 0, "PLU-40");    // multi-year: the year goes through the schedule
  SetBalance("20-01-01", 0, 1000);
  SetBalance("30-02-01", 300, 0);
  SetBalance("30-02-02", 300, 0);
  SetBalance("30-02-03", 0, 50);
  SetBalance("30-02-04", 70, 0);
  SetBalance("30-02-05", 400, 0);
  Saved("2010", "30-02-05", 120, 0);  // the year before
  Saved("2010", "30-02-01", 150, 0);
  const FiscalRun run = Run("2011", false);
  ASSERT_TRUE(run.computed);

  EXPECT_EQ(RowOf(run.primary, "20-01-01")->SALDO, U(1000));
  EXPECT_EQ(RowOf(run.primary, "30-02-01")->SALDO, U(20));
  EXPECT_EQ(RowOf(run.secondary, "30-02-01")->SALDO, U(280));
  EXPECT_EQ(RowOf(run.primary, "30-02-01")->SALDOPREC, U(10));
  EXPECT_EQ(RowOf(run.secondary, "30-02-01")->SALDOPREC, U(140));
  EXPECT_EQ(RowOf(run.primary, "30-02-02")->SALDO, U(19.98));
  EXPECT_EQ(RowOf(run.secondary, "30-02-02")->SALDO, U(280.02));
  EXPECT_EQ(RowOf(run.primary, "30-02-03")->SALDO, U(-50));
  const ReclassifiedRow* noShare = RowOf(run.secondary, "30-02-04");
  ASSERT_TRUE(noShare);
  EXPECT_TRUE(noShare->SALDO.IsZero());
  EXPECT_EQ(noShare->QUOTAPERC, 0);
  EXPECT_EQ(RowOf(run.primary, "30-02-04")->SALDO, U(70));
  const ReclassifiedRow* multiYear = RowOf(run.primary, "30-02-05");
  EXPECT_TRUE(multiYear->SALDO.IsZero());
  EXPECT_EQ(multiYear->SALDO_BIL, U(400));
  EXPECT_EQ(multiYear->SALDOPREC, U(120));

  // K241 is reached by secondary codes only: its totals whole.
  const ReclassifiedGroup* k241 = const_cast<ReclassifiedList&>(run.secondary).Find("K241");
  EXPECT_EQ(k241->rows.first().TOTALE, U(560.02));
  EXPECT_EQ(k241->rows.first().CODFISC_DES, "Spese di rappresentanza");
  EXPECT_EQ(ItemOf(run, "K240")->SALDO, U(-10.02));  // 20.00 + 19.98 - 50.00
  // The multi-year item posts its whole balance (no assets, no ceiling) to the residue.
  EXPECT_EQ(ItemOf(run, "K245")->SALDO, U(400));
  EXPECT_EQ(run.IMPRED, run.TOTCIV + run.VARAUM + run.VARDIM);
}

// A share is the exact product rounded once: rounding the product or the
// quotient on the way puts a cent on the secondary item and takes it from
// the primary one.
TEST(SecondaryShareTest, TheExactShareRoundedOnce) {
  struct Case {
    double amount, percentage, share;
  } const cases[] = {
      {7864.64, 93.34, 7340.85},    // 7,340.854976
      {79651.20, 33.33, 26547.74},  // 26,547.744960
      {-7864.64, 93.34, -7340.85},  // a credit balance the same way
      {300.00, 93.33, 280.00},      // two thirds, then 80 % of the rest
      {7864.64, 93.33, 7340.33},    // 5,243.09 + 80 % of 2,621.55
      {300.00, 93.34, 280.02},
      {0.05, 50, 0.03},             // a half goes away from zero
  };
  for (const Case& c : cases) {
    const Currency share = SecondaryShare(U(c.amount), U(c.percentage), true);
    EXPECT_EQ(share, U(c.share)) << c.amount << " at " << c.percentage;
  }
}

TEST_F(FiscalRunTest, ThePrimaryItemKeepsTheRestOfTheExactShare) {
  SubAccount("30-02-01", "K240", "K241", 93.34);
  SubAccount("30-02-02", "K243", "K246", 33.33);
  SetBalance("30-02-01", 7864.64, 0);
  SetBalance("30-02-02", 79651.20, 0);
  const FiscalRun run = Run("2011", false);
  EXPECT_EQ(RowOf(run.primary, "30-02-01")->SALDO, U(523.79));
  EXPECT_EQ(RowOf(run.secondary, "30-02-01")->SALDO, U(7340.85));
  EXPECT_EQ(RowOf(run.primary, "30-02-02")->SALDO, U(53103.46));
  EXPECT_EQ(RowOf(run.secondary, "30-02-02")->SALDO, U(26547.74));
}

// From the balances to the IRAP base for a revenue base of 250,001.15: its
// 1.3 % is 3,250.01495, a ceiling of 3,250.01, and every figure after it
// follows to the cent.
TEST_F(FiscalRunTest, TheRepresentationCeilingCarriesToTheCentUpToTheIrapBase) {
  SubAccount("20-01-01", "K200");  // revenues: the base of the ceiling
  SubAccount("30-02-01", "K241");  // representation expenses (kind 2)
  SubAccount("30-02-02", "K242");  // their food and lodging (kind 4)
  SetBalance("20-01-01", 0, 250001.15);
  SetBalance("30-02-01", 5000, 0);
  SetBalance("30-02-02", 1000.33, 0);
  const FiscalRun run = Run("2011", false);
  ASSERT_TRUE(run.computed);
  const auto saldo = [&run](const QString& cod) {
    for (const SimulationRow& r : run.simulation)
      if (r.COD == cod) return r.SALDO;
    return Currency();
  };
  EXPECT_EQ(run.TOTCIV, U(244000.82));  // 250,001.15 - 5,000.00 - 1,000.33
  // Subject to the ceiling: r0(1,000.33 x 75 %) + 5,000.00 = 5,750.00.
  EXPECT_EQ(saldo("VA-002"), U(2499.99));
  EXPECT_EQ(saldo("VA-003"), U(250.08));  // r2(250.0825)
  EXPECT_EQ(run.VARAUM, U(2750.07));
  EXPECT_EQ(run.VARDIM, Currency());
  EXPECT_EQ(run.IMPRED, U(246750.89));
  // The three items enter both IRAP bases; the non-deductible expenses only
  // that of individual firms, and out of line Q6.
  EXPECT_EQ(run.IRA, U(246750.89));
  EXPECT_EQ(run.IRASRL, U(244000.82));
  const auto q6 = std::find_if(run.irap.begin(), run.irap.end(), [](const IrapLine& l) { return l.COD == "Q6"; });
  ASSERT_NE(q6, run.irap.end());
  EXPECT_EQ(q6->SALDO, U(-2750.07));
}

TEST_F(FiscalRunTest, SavedModeTakesOnlySubAccountsSavedForTheYear) {
  SubAccount("20-01-01", "K200");
  SubAccount("20-01-02", "K200");
  Saved("2010", "20-01-01", 0, 500);
  SetBalance("20-01-02", 0, 900);  // current balances are not read in saved mode
  const FiscalRun run = Run("2010", true);
  EXPECT_TRUE(RowOf(run.primary, "20-01-01"));
  EXPECT_FALSE(RowOf(run.primary, "20-01-02"));
  EXPECT_EQ(ItemOf(run, "K200")->SALDO, U(500));

  // In current mode the forecast columns count.
  Exec("UPDATE SALDI SET AVERENOTE = 100 WHERE KEYCONTO = '20-01-02'");
  const FiscalRun current = Run("2011", false);
  EXPECT_EQ(RowOf(current.primary, "20-01-02")->SALDO, U(1000));
}

TEST_F(FiscalRunTest, AFailedReadLeavesTheRunNotComputed) {
  SubAccount("20-01-01", "K200");
  Exec("DROP TABLE CESPITINEW");
  FiscalRun run;
  ASSERT_TRUE(PrepareFiscalRun(Tables(), 0, &run).Ok());
  FiscalRunOptions options;
  options.source = {"2011", false};
  EXPECT_FALSE(ComputeSimulation(Company(), Tables(), options, &run).Ok());
  EXPECT_FALSE(run.computed);
}

TEST_F(FiscalRunTest, InvariantsOverRandomBalances) {
  const QStringList primaries = {"K200", "K210", "K230", "K240", "K241", "K250", "K270", "K280", "K290", "K291", "K050",
                                 "K150", "K999"};
  const QStringList seconds = {"", "", "K241", "K246", "K280.1", "K245"};
  const double percentages[] = {0, 0, 25, 50, 93.33, 66.66, 100, 12.5};
  QRandomGenerator random(20110615);
  struct Whole {
    QString cod, primary, second;
    Currency balance;
    bool multiYear;
  };
  QList<Whole> wholes;
  for (int i = 1; i <= 60; ++i) {
    const QString cod = QString("30-%1-%2").arg(i / 10, 2, 10, QChar('0')).arg(i % 10 + 10);
    const QString second = seconds[random.bounded(seconds.size())];
    const double percentage = second.isEmpty() ? 0 : percentages[random.bounded(8)];
    const bool multiYear = random.bounded(10) == 0;
    const QString primary = primaries[random.bounded(primaries.size())];
    SubAccount(cod, primary, second, percentage, multiYear ? QStringLiteral("PLU-40") : QString());
    const double debit = random.bounded(1000000) / 100.0, credit = random.bounded(1000000) / 100.0;
    SetBalance(cod, debit, credit);
    Saved("2010", cod, random.bounded(500000) / 100.0, 0);
    wholes.append({cod, primary, second, U(debit) - U(credit), multiYear});
  }
  QFile file(Company().Connection().FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  file.close();

  const FiscalRun run = Run("2011", false);
  ASSERT_TRUE(run.computed);
  // Each list shows its share in its item's presentation sign (+1 for an
  // item the table lacks).
  auto sign = [&run](const QString& code) {
    const FiscalItem* item = ItemOf(run, code);
    return item ? item->PresentationSign() : 1;
  };
  for (const Whole& w : wholes) {
    if (w.multiYear) continue;
    const ReclassifiedRow* p = RowOf(run.primary, w.cod);
    const ReclassifiedRow* s = RowOf(run.secondary, w.cod);
    ASSERT_TRUE(p) << w.cod.toStdString();
    ASSERT_EQ(s != nullptr, !w.second.isEmpty()) << w.cod.toStdString();
    const Currency shares = p->SALDO * sign(w.primary) + (s ? s->SALDO * sign(w.second) : Currency());
    EXPECT_EQ(shares, w.balance) << w.cod.toStdString();
    EXPECT_EQ(p->SALDO_BIL * sign(w.primary), w.balance) << w.cod.toStdString();
  }
  Currency listsTotal;
  for (const ReclassifiedList* list : {&run.primary, &run.secondary})
    for (const ReclassifiedGroup& g : list->groups) {
      Currency rows;
      for (const ReclassifiedRow& r : g.rows) rows += r.SALDO;
      if (!ItemOf(run, g.code)) continue;  // a code the table lacks adds to no total
      EXPECT_EQ(g.rows.first().TOTALE, rows) << g.code.toStdString();
      listsTotal += rows;
    }
  Currency itemsTotal;
  for (const FiscalItem& i : run.items) itemsTotal += i.SALDO;
  EXPECT_EQ(itemsTotal, listsTotal);
  EXPECT_EQ(run.IMPRED, run.TOTCIV + run.VARAUM + run.VARDIM);

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before) << "the run writes nothing";
}

}  // namespace
}  // namespace crv::test
