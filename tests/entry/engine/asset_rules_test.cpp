/*
 * Checks the arithmetic behind buying and selling assets, without a database. AllotAssets compares
 * a purchase's cost with the assets entered for it, and its result feeds both the proposal for the
 * next asset and the proposed sale total. AssetGainOrLoss sets a sale price against the residual
 * value; the Asset helper uses it to build the sold assets from which PlanAssetDisposal makes
 * ledger lines. Those lines are checked one by one and as a balance that must equal the sale
 * total.
 */
#include "entry/engine/asset_rules.h"

#include <gtest/gtest.h>

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// The maximum is the taxable amount plus the non-deductible VAT, and DIFF is that maximum less the
// assets' sum: 10000 + 880 - 6000 = 4880. A positive remainder is still valid, while one cent
// over, a DIFF of -0.01, is not.
TEST(AssetRules, PurchaseCostSplitOverItsAssets) {
  struct Case {
    const char* name;
    double taxable, nonDeductible;
    QList<double> assets;
    double max, total, diff;
    bool valid;
  };
  const Case cases[] = {
      {"deductible VAT is not part of the cost", 10000, 0, {}, 10000, 0, 10000, true},
      {"non-deductible VAT is", 10000, 880, {}, 10880, 0, 10880, true},
      {"two assets take it all", 10000, 0, {6000, 4000}, 10000, 10000, 0, true},
      {"one more cent is too much", 10000, 0, {6000, 4000, 0.01}, 10000, 10000.01, -0.01, false},
      {"a short split is left to the window", 10000, 880, {6000}, 10880, 6000, 4880, true},
      {"a credit note's negative cost", -500, 0, {-500}, -500, -500, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<Currency> values;
    for (double v : c.assets) values << C(v);
    const AssetAllotment a = AllotAssets(C(c.taxable), C(c.nonDeductible), values);
    EXPECT_EQ(a.TOTCESPMAX, C(c.max));
    EXPECT_EQ(a.TOTCESPITI, C(c.total));
    EXPECT_EQ(a.DIFF, C(c.diff));
    EXPECT_EQ(a.IsValid(), c.valid);
  }
}

TEST(AssetRules, NewAssetTakesTheRestAndTheLastAssetsClass) {
  const AssetClass activity{"05", "12", ""};
  const AssetClass last{"07", "03", "45"};
  const AssetAllotment afterFirst = AllotAssets(C(10000), C(0), {C(6000)});

  // The proposed cost is what the allotment has left, 10000 - 6000 = 4000.
  NewAssetProposal second = ProposeNewAsset(afterFirst, true, last, activity);
  EXPECT_EQ(second.cost, C(4000));
  EXPECT_EQ(second.assetClass.CODGRP, "07");
  EXPECT_EQ(second.assetClass.CODSET, "03");
  EXPECT_EQ(second.assetClass.CODCAT, "45");

  // The first asset of a list, or a list whose last asset has no group,
  // takes the activity's group and sector and no category.
  for (bool hasRows : {false, true}) {
    // Without rows the last asset's class is ignored even though it is complete. With rows but an
    // empty group, its sector 09 and category 99 are dropped as well, so the class is taken whole
    // from one source and never mixed.
    SCOPED_TRACE(hasRows);
    const AssetClass unknown{"", "09", "99"};
    const NewAssetProposal p = ProposeNewAsset(AllotAssets(C(10000), C(0), {}), hasRows, hasRows ? unknown : last,
                                               AssetClass{"05", "12", "77"});
    EXPECT_EQ(p.cost, C(10000));
    EXPECT_EQ(p.assetClass.CODGRP, "05");
    EXPECT_EQ(p.assetClass.CODSET, "12");
    EXPECT_EQ(p.assetClass.CODCAT, "");
  }
}

// The sale less the residual value goes to PLUS when positive and, with its sign turned, to MINUS
// when negative: 800 - 1000 gives a MINUS of 200. The other field stays zero.
TEST(AssetRules, GainOrLossAgainstTheResidualValue) {
  struct Case {
    double residual, sale, plus, minus;
  } const cases[] = {
      {1000, 1200, 200, 0}, {1000, 800, 0, 200}, {1000, 1000, 0, 0}, {0, 300, 300, 0}, {1000, 0, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.residual << " sold for " << c.sale);
    const AssetSaleResult r = AssetGainOrLoss(C(c.residual), C(c.sale));
    EXPECT_EQ(r.PLUS, C(c.plus));
    EXPECT_EQ(r.MINUS, C(c.minus));
  }
}

// With 3500 already allotted out of 3000 the remainder is -500, and the proposal stops at zero
// instead of going negative.
TEST(AssetRules, SaleTotalProposedOnlyWhileSomethingIsLeft) {
  EXPECT_EQ(ProposedSaleTotal(AllotAssets(C(3000), C(0), {C(1000)})), C(2000));
  EXPECT_EQ(ProposedSaleTotal(AllotAssets(C(3000), C(0), {C(3000)})), C(0));
  EXPECT_EQ(ProposedSaleTotal(AllotAssets(C(3000), C(0), {C(3500)})), C(0));
}

// An asset of cost 5,000.00 with 4,000.00 depreciated (residual 1,000.00).
SoldAsset Asset(const QString& des, double sale) {
  SoldAsset a;
  a.DES = des;
  a.CONTOPATR = "10-01-01";
  a.AMMFDONOR = "11-01-01";
  a.UNIPRO = "02";
  a.VALBENE = C(5000);
  a.QUOTEAMM = C(4000);
  // The gain or loss is derived from the same cost and depreciation, which is what lets the
  // planned lines balance to the sale price.
  const AssetSaleResult r = AssetGainOrLoss(a.VALBENE - a.QUOTEAMM, C(sale));
  a.PLUS = r.PLUS;
  a.MINUS = r.MINUS;
  return a;
}

Currency CreditsLessDebits(const QList<DisposalLine>& lines) {
  Currency net;
  for (const DisposalLine& l : lines) net += l.side == "A" ? l.amount : -l.amount;
  return net;
}

// Cost credited, less fund debited, plus gain or less loss, gives the price: 5000 - 4000 + 200 =
// 1200. An asset sold at its residual value has no third line, and sign 2 swaps the sides, so the
// net turns negative.
TEST(AssetRules, DisposalLinesBalanceToTheSaleTotal) {
  struct Case {
    const char* name;
    int sign;
    QList<double> sales;
    double net;
    int lineCount;
  } const cases[] = {
      {"gain", 1, {1200}, 1200, 3},
      {"loss", 1, {800}, 800, 3},
      {"at residual value", 1, {1000}, 1000, 2},
      {"two assets", 1, {1200, 700}, 1900, 6},
      {"credit note reverses every side", 2, {1200}, -1200, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<SoldAsset> assets;
    for (double s : c.sales) assets << Asset(QString("BENE %1").arg(assets.size() + 1), s);
    const DisposalPlan plan = PlanAssetDisposal(assets, c.sign, "01", "80-01-01", "70-01-01");
    EXPECT_TRUE(plan.missing.isEmpty());
    EXPECT_EQ(plan.lines.size(), c.lineCount);
    EXPECT_EQ(CreditsLessDebits(plan.lines), C(c.net));
  }
}

TEST(AssetRules, DisposalLinesOfOneAsset) {
  const DisposalPlan plan = PlanAssetDisposal({Asset("TORNIO", 1200)}, 1, "01", "80-01-01", "70-01-01");
  ASSERT_EQ(plan.lines.size(), 3);
  struct Expected {
    const char *account, *side, *unit;
    double amount;
  } const expected[] = {
      {"10-01-01", "A", "02", 5000},  // the asset leaves at cost, on its own unit
      {"11-01-01", "D", "01", 4000},  // its fund closes on the document's unit
      {"80-01-01", "A", "02", 200},   // the gain
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan.lines[i].account, expected[i].account);
    EXPECT_EQ(plan.lines[i].side, expected[i].side);
    EXPECT_EQ(plan.lines[i].unit, expected[i].unit);
    EXPECT_EQ(plan.lines[i].amount, C(expected[i].amount));
    EXPECT_EQ(plan.lines[i].note, "TORNIO");
  }
}

// A and B both need the missing gain account, yet it is reported once. Their cost and fund lines
// are still planned, so a plan with something missing no longer balances to the sale total.
TEST(AssetRules, MissingGainOrLossAccountLeavesItsLineOutAndSaysSoOnce) {
  const DisposalPlan gain =
      PlanAssetDisposal({Asset("A", 1200), Asset("B", 1300), Asset("C", 500)}, 1, "01", "", "70-01-01");
  EXPECT_EQ(gain.missing, QStringList{kAssetGainAccountMissing});
  EXPECT_EQ(gain.lines.size(), 7);  // 3 x 2 + the loss of C

  const DisposalPlan loss = PlanAssetDisposal({Asset("A", 500)}, 1, "01", "80-01-01", "");
  EXPECT_EQ(loss.missing, QStringList{kAssetLossAccountMissing});
  EXPECT_EQ(loss.lines.size(), 2);
}

}  // namespace
}  // namespace crv::test
