/*
 * Checks the rows proposed for paying a suspended invoice, the choice of cost account, and the
 * amount a row takes when its account is entered. The payment tests start from one filled entry
 * and add the suspended cost or VAT under test, then compare the whole list, so row order counts
 * as well as content.
 */
#include "entry/engine/purchase_entry_lines.h"

#include <gtest/gtest.h>

namespace crv {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// Leaves suspendedCost, deductibleVat and suspendedVatCausal at their defaults, which yields just
// the supplier and cash rows.
PaidInvoiceEntry Payment() {
  PaidInvoiceEntry e;
  e.supplierAccount = QStringLiteral("F-00001");
  e.cashAccount = QStringLiteral("05010001");
  e.suspendedCosts = QStringLiteral("07010009");
  e.costAccount = QStringLiteral("07010001");
  e.suspendedVat = QStringLiteral("04020009");
  e.purchaseVat = QStringLiteral("04020001");
  e.total = C(976);
  return e;
}

TEST(PurchaseEntryLines, PaymentOfASuspendedInvoiceMovesTheCost) {
  PaidInvoiceEntry e = Payment();
  e.suspendedCost = C(800);
  // Two pairs that balance separately: 976 settles the supplier, 800 moves from the suspended to
  // the final cost account.
  const std::vector<ProposedEntryLine> want = {
      {"F-00001", "D", C(976)}, {"05010001", "A", C(976)}, {"07010009", "A", C(800)}, {"07010001", "D", C(800)}};
  EXPECT_EQ(BuildPaidInvoiceEntryLines(e), want);
}

TEST(PurchaseEntryLines, SuspendedVatMovesOnlyWithItsCausal) {
  PaidInvoiceEntry e = Payment();
  e.deductibleVat = C(176);
  EXPECT_EQ(BuildPaidInvoiceEntryLines(e).size(), 2u);  // no suspended cost, causal without IVASOSP 3
  // The VAT amount was already set above and gave two rows; this switch is what adds the other
  // two.
  e.suspendedVatCausal = true;
  const std::vector<ProposedEntryLine> want = {
      {"F-00001", "D", C(976)}, {"05010001", "A", C(976)}, {"04020009", "A", C(176)}, {"04020001", "D", C(176)}};
  EXPECT_EQ(BuildPaidInvoiceEntryLines(e), want);
  Currency balance;
  for (const ProposedEntryLine& l : want) balance += l.side == "D" ? l.amount : -l.amount;
  EXPECT_TRUE(balance.IsZero());
}

TEST(PurchaseEntryLines, SupplierCounterpartReplacesTheCausalAccount) {
  EXPECT_EQ(PurchaseCostAccount("07010001", ""), "07010001");
  EXPECT_EQ(PurchaseCostAccount("07010001", "07030002"), "07030002");
}

TEST(PurchaseEntryLines, AnEnteredAccountTakesTheBalance) {
  struct Case {
    double dare, avere, balance, wantDare, wantAvere;
  } cases[] = {
      {0, 0, -50, 50, 0},  // short in debit by 50
      {0, 0, 30, 0, 30},
      {0, 0, 0, 0, 0},
      {10, 0, -50, 10, 0},  // a typed amount stays
      {0, 7, 50, 0, 7},
  };
  for (const Case& c : cases) {
    // The balance is debit less credit, so -50 is filled in as 50 of debit and 30 as 30 of credit.
    const EntryRowAmounts got = BalanceOnAccountEntered({C(c.dare), C(c.avere)}, C(c.balance));
    EXPECT_EQ(got, (EntryRowAmounts{C(c.wantDare), C(c.wantAvere)})) << c.balance;
  }
  EXPECT_EQ(EntryBalance({{C(1220), C(0)}, {C(0), C(1000)}, {C(0), C(220)}}), C(0));
}

}  // namespace
}  // namespace crv
