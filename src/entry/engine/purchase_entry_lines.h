#pragma once
#include <QString>

#include <vector>

#include "common/currency.h"

namespace crv {

// A journal row as the purchase window proposes it.
struct ProposedEntryLine {
  QString KEYCONTO;
  QString side;  // "D" or "A"
  Currency amount;
  friend bool operator==(const ProposedEntryLine&, const ProposedEntryLine&) = default;
};

// The payment of a (suspended) invoice: the supplier is paid in cash, the
// cost held on the suspended-costs account moves to the invoice's cost
// account, and with a suspended-VAT causal the deductible VAT moves from
// suspended VAT to purchase VAT. Zero amounts and empty accounts are left
// out. The collection of an issued invoice is the same entry with every
// side turned (customer, COMPSOSP, revenue account, IVAVEN in place of
// supplier, COSTISOSP, cost account, IVAACQ).
struct PaidInvoiceEntry {
  bool collection = false;   // an issued invoice collected
  QString supplierAccount;   // CODANA
  QString cashAccount;       // PARACON CASSA
  QString suspendedCosts;    // PARACON COSTISOSP
  QString costAccount;       // the paid invoice's causal KEYCONTO1 or the supplier's CONTROPARTITA
  QString suspendedVat;      // PARACON IVASOSP
  QString purchaseVat;       // PARACON IVAACQ
  Currency total;            // TOTFATT
  Currency suspendedCost;    // DARE of the paid invoice's row on COSTISOSP
  bool suspendedVatCausal = false;  // causal IVASOSP 3
  Currency deductibleVat;    // TOTIVADET
};
std::vector<ProposedEntryLine> BuildPaidInvoiceEntryLines(const PaidInvoiceEntry& entry);

// The first counterpart account of a purchase: the supplier's own
// CONTROPARTITA when set, else the causal's KEYCONTO1.
QString PurchaseCostAccount(const QString& causalAccount, const QString& supplierCounterpart);

// A journal row whose account was just entered while the entry does not
// balance takes the difference: DARE for a credit excess (balance < 0),
// AVERE for a debit excess. A row that already has an amount keeps it.
struct EntryRowAmounts {
  Currency DARE, AVERE;
  friend bool operator==(const EntryRowAmounts&, const EntryRowAmounts&) = default;
};
EntryRowAmounts BalanceOnAccountEntered(EntryRowAmounts row, Currency balance);

// TOTDARE - TOTAVERE of a set of rows.
Currency EntryBalance(const std::vector<EntryRowAmounts>& rows);

}  // namespace crv
