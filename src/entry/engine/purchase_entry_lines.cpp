/*
 * Proposes journal rows for a paid or collected invoice and works out the amount that balances an
 * entry. The functions hold no state and touch no database; EntryBalance gives the signed
 * difference that BalanceOnAccountEntered expects.
 */
#include "entry/engine/purchase_entry_lines.h"

namespace crv {

std::vector<ProposedEntryLine> BuildPaidInvoiceEntryLines(const PaidInvoiceEntry& e) {
  std::vector<ProposedEntryLine> lines;
  auto add = [&lines, &e](const QString& account, const char* side, Currency amount) {
    if (account.trimmed().isEmpty() || amount.IsZero()) return;
    // A collection flips the side: "D" for the supplier account becomes "A". Lines come in pairs
    // of equal amount and opposite side, so the entry balances when both accounts of a pair are
    // set.
    const bool debit = (side[0] == 'D') != e.collection;
    lines.push_back({account.trimmed(), QString::fromLatin1(debit ? "D" : "A"), amount});
  };
  add(e.supplierAccount, "D", e.total);
  add(e.cashAccount, "A", e.total);
  add(e.suspendedCosts, "A", e.suspendedCost);
  add(e.costAccount, "D", e.suspendedCost);
  if (e.suspendedVatCausal && !e.deductibleVat.IsZero()) {
    add(e.suspendedVat, "A", e.deductibleVat);
    add(e.purchaseVat, "D", e.deductibleVat);
  }
  return lines;
}

QString PurchaseCostAccount(const QString& causalAccount, const QString& supplierCounterpart) {
  return supplierCounterpart.trimmed().isEmpty() ? causalAccount : supplierCounterpart.trimmed();
}

EntryRowAmounts BalanceOnAccountEntered(EntryRowAmounts row, Currency balance) {
  // With a balance of -30 an empty row gets DARE 30, with 30 it gets AVERE 30.
  if (balance.IsZero() || !row.DARE.IsZero() || !row.AVERE.IsZero()) return row;
  if (balance < Currency())
    row.DARE = -balance;
  else
    row.AVERE = balance;
  return row;
}

Currency EntryBalance(const std::vector<EntryRowAmounts>& rows) {
  Currency balance;
  for (const EntryRowAmounts& r : rows) balance += r.DARE - r.AVERE;
  return balance;
}

}  // namespace crv
