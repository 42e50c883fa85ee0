#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The rules a VAT causal (CAUIVA) follows, without a window.

// The document kind (TIPODOC) of a register type (TIPOREG 1 purchases,
// 2 sales, 3 takings) and side (SEGNO 1 "Dare", 2 "Avere"): 1 invoice,
// 2 credit note, 3 takings, 4 reversal of takings, 0 for anything else.
int CausalDocumentKind(int registerType, int side);
// The open-item handling (MODAGGPART) a document kind calls for: 1 new open
// item for invoices and takings, 2 reversal for credit notes and reversals,
// 0 without a document kind.
int CausalOpenItemMode(int documentKind);
// The side proposed for a register type: purchases "Avere" (2), sales and
// takings "Dare" (1); 0 for any other type (the side is left alone).
int CausalProposedSide(int registerType);
// A causal with a document kind must handle open items.
Outcome CheckCausalOpenItems(int documentKind, int openItemMode);

// The causal a purchase causal names for the self-invoice that follows it
// (AUTOFTCOD) must be a sales causal (TIPOREG "2") recording self-invoices
// (OKAUTOFT); a code CAUIVA does not hold passes. A check that cannot run
// refuses the code.
Outcome CheckSelfInvoiceCausal(CompanyContext& company, const QString& code);

// A self-invoice of kind 0 (TIPOAUTOFT) from a foreign supplier goes to
// the register of EU or San Marino self-invoices ("B", "C"), which no
// settlement sums: its VAT would be owed nowhere. The warning for a sales
// causal recording self-invoices (OKAUTOFT) of kind 0; empty otherwise.
QString SelfInvoiceKindWarning(int registerType, bool selfInvoice, int kind);
// The warning for a purchase causal that names (AUTOFTCOD) a self-invoice
// causal of kind 0; empty when it names none, or one of a kind.
Outcome NamedSelfInvoiceKindWarning(CompanyContext& company, const QString& code, QString* warning);

inline constexpr const char* kOpenItemsModeMessage = "Modalità gestione partite errata";
inline constexpr const char* kSelfInvoiceCausalMessage = "Selezionare una causale di tipo autofattura";

}  // namespace crv
