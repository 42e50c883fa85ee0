#pragma once
#include <QString>

#include "ledger/engine/side_record_kinds.h"

namespace crv {

struct TRecCauiva;

// The links a VAT document has to its side records, mirrored in the
// MOVIVA columns of the same names (side_record_kinds.h).
using PurchaseLinkFlags = SideRecordLinks;

// What the flags are derived from: the causal, the counterpart (supplier,
// or customer of an issued invoice), the company and the header fields the
// operator set.
struct PurchaseFlagInputs {
  QString TIPOREG = QStringLiteral("1");  // "2": an issued invoice
  // Causal (CAUIVA).
  int TIPOOPE = 1;       // 1 normal, 2 without VAT rows, 3 payment of an invoice
  bool OKRIT = false;    // subject to withholding
  int signFactor = 1;    // -1 for credit notes
  int OKCESP = 0;        // -1 assets, 1 max leasing fee, 2 leasing instalment, 3 increment
  int OKBENI = 0;        // used goods
  int MODAGGPART = 0;    // 1 creates an open item, 2 reverses open items
  int IVASOSP = 1;       // 3: payment of suspended VAT
  QString AUTOFTCOD;     // self-invoice causal
  bool OKAUTOFT = false; // a sales causal recording a self-invoice
  // Supplier (FORNITO).
  QString STATO;
  QString NOINTRA, NOAUTOFT;
  // Company.
  bool simplifiedAccounting = false;  // accounting kind 1 or 3
  bool keepsOpenItems = false;
  // Header.
  QString RATRISC;
  int PAGONLINE = 0;
};

// The inputs a causal gives: its register, operation, withholding, asset,
// used-goods, open-item, suspended-VAT and self-invoice terms; the
// counterpart, the company and the header are the caller's to add.
PurchaseFlagInputs FlagInputsOfCausal(const TRecCauiva& causal);

// The flags and what they do to the header fields.
struct PurchaseFlagState {
  PurchaseLinkFlags flags;
  bool selfInvoiceNeeded = false;
  int PAGONLINE = 0;
  bool pagonlineEnabled = true;
  bool clearNrpart = false;     // NRPART emptied
  bool nrpartEditable = true;
  bool sospprecEnabled = false;
  // BRATE and its caption ("Rate", "Storni", "Tab." or "...").
  bool brateEnabled = false;
  QString brateCaption;
};

// The button of a document's instalments: enabled with due dates,
// reversals or a payment table, its caption naming the last of them.
struct InstalmentsButton {
  bool enabled = false;
  QString caption;  // "Rate", "Storni", "Tab." or "..."
};
InstalmentsButton InstalmentsButtonFor(const PurchaseLinkFlags& flags);

// A supplier country that makes the purchase intra-community or foreign.
bool IsForeignCountry(const QString& country);

// A purchase calls for a self-invoice when its causal names the causal the
// self-invoice is recorded with (AUTOFTCOD), or when its supplier is of
// another country and does not charge Italian VAT itself (NOAUTOFT not
// "X"): the VAT of its rows is then the company's own to pay, not the
// supplier's to be paid.
bool PurchaseCallsForSelfInvoice(const QString& causalSelfInvoice, const QString& supplierCountry,
                                 const QString& supplierNoSelfInvoice);

// Derives the link flags of a document being added or modified. The
// self-invoice link and the payment-table id come from previous and stay;
// every other flag starts false. An issued invoice has no self-invoice
// link nor asset increase; its suspended-VAT and self-invoice causals drop
// the side links, the payment table and PAGONLINE only in a company that
// keeps open items.
PurchaseFlagState DeriveDocumentFlags(const PurchaseFlagInputs& in, const PurchaseLinkFlags& previous);

}  // namespace crv
