/*
 * Checks the arithmetic of a fee invoice. SumFeeRows turns rows into fees and expenses by tariff
 * kind, and ComputeFeeInvoice derives CPA, VAT, withholding, total and net from those sums, the
 * billing rules and the client's switches. Both write into the same FeeInvoiceFigures, so sums
 * have to be in place before the computation.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "support/qt_print.h"

#include "invoicing/engine/fee_computation.h"

using namespace crv;

namespace {

// Amounts are read from text with a decimal comma, as in "333,33", so no binary fraction enters
// the expected values.
Currency Amount(const char* text) { return Currency::FromText(QString::fromLatin1(text)); }

}  // namespace

TEST(FeeComputation, CpaVatWithholdingAndTotals) {
  struct Case {
    const char* name;
    WithholdingBase base;
    bool cpaRule, applyCpa, applyWithholding;
    const char *fees, *expenses, *cpa, *vat, *base_, *withholding, *total, *net;
  } cases[] = {
      {"on fees", WithholdingBase::OnFees, true, true, true,  //
       "1000", "50", "40", "208", "1000", "200", "1298", "1098"},
      {"on fees and CPA", WithholdingBase::OnFeesAndCpa, true, true, true,  //
       "1000", "50", "40", "208", "1040", "208", "1298", "1090"},
      {"withholding not applied by the rules", WithholdingBase::None, true, true, true,  //
       "1000", "50", "40", "208", "0", "0", "1298", "1298"},
      {"client without withholding", WithholdingBase::OnFees, true, true, false,  //
       "1000", "50", "40", "208", "1000", "0", "1298", "1298"},
      {"no CPA in the rules", WithholdingBase::OnFees, false, true, true,  //
       "1000", "0", "0", "200", "1000", "200", "1200", "1000"},
      {"client without CPA", WithholdingBase::OnFeesAndCpa, true, false, true,  //
       "1000", "0", "0", "200", "1000", "200", "1200", "1000"},
      {"products rounded to cents", WithholdingBase::OnFeesAndCpa, true, true, true,  //
       "333,33", "0", "13,33", "69,33", "346,66", "69,33", "415,99", "346,66"},
  };
  for (const Case& c : cases) {
    FeeBillingRules rules;
    rules.withholding = c.base;
    rules.cpa = c.cpaRule;
    rules.vatRate = 20;
    rules.taxableShare = 100;
    FeeInvoiceFigures f;
    f.ONORARI = Amount(c.fees);
    f.RIMBORSI = Amount(c.expenses);
    f.OKCLICPA = c.applyCpa;
    f.PERCCPA = 4;
    f.OKCLIRIT = c.applyWithholding;
    f.PERCRIT = 20;
    // In the first case CPA is 4% of 1000 = 40 and VAT 20% of 1040 = 208; expenses bear neither.
    // The total is 1000 + 50 + 40 + 208 = 1298, and less the withholding of 200 the net is 1098.
    ComputeFeeInvoice(rules, f);
    EXPECT_EQ(f.CPA, Amount(c.cpa)) << c.name;
    EXPECT_EQ(f.IVA, Amount(c.vat)) << c.name;
    EXPECT_EQ(f.IMPIRPEF, Amount(c.base_)) << c.name;
    // A client without withholding still gets a base, 1000, but no amount is withheld.
    EXPECT_EQ(f.TOTRIT, Amount(c.withholding)) << c.name;
    EXPECT_EQ(f.TOTFATT, Amount(c.total)) << c.name;
    EXPECT_EQ(f.NETTO, Amount(c.net)) << c.name;
  }
}

TEST(FeeComputation, TaxableShareOfTheWithholdingCode) {
  FeeBillingRules rules;
  rules.withholding = WithholdingBase::OnFees;
  rules.vatRate = 22;
  rules.taxableShare = 50;
  FeeInvoiceFigures f;
  f.ONORARI = Amount("1000");
  f.OKCLIRIT = true;
  f.PERCRIT = 20;
  ComputeFeeInvoice(rules, f);
  // Half of 1000 is taxable, so 20% withholds 100; VAT stays on the full fee, and 1000 + 220 - 100
  // gives 1120.
  EXPECT_EQ(f.IMPIRPEF, Amount("500"));
  EXPECT_EQ(f.TOTRIT, Amount("100"));
  EXPECT_EQ(f.NETTO, Amount("1120"));
}

TEST(FeeComputation, RowsSumByTariffKindAndUnknownCodesCountInNeither) {
  const QMap<QString, int> tariff{{"ONO", 0}, {"SPE", 1}};
  const TariffKindOf kindOf = [&](const QString& code) -> std::optional<int> {
    if (!tariff.contains(code)) return std::nullopt;
    return tariff.value(code);
  };
  FeeInvoiceFigures f;
  f.ONORARI = Amount("999");  // earlier sums are replaced
  // Codes are trimmed before the lookup, so "SPE " counts as SPE: 30 + 20 = 50. The 77 of XXX goes
  // nowhere.
  SumFeeRows({{"ONO", Amount("600")}, {"SPE ", Amount("30")}, {"XXX", Amount("77")}, {"ONO", Amount("400")},
              {"SPE", Amount("20")}},
             kindOf, f);
  EXPECT_EQ(f.ONORARI, Amount("1000"));
  EXPECT_EQ(f.RIMBORSI, Amount("50"));
}
