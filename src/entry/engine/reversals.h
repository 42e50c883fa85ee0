#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/reversal_document.h"
#include "entry/engine/settled_instalments.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;

// A credit note settling open instalments of its counterpart: each chosen
// instalment absorbs part of the document's total (STORNI); what is left
// goes to the counterpart's advances. It is saved as a payment operation
// of the document's own IDDOC, kind 7 (customer) or 8 (supplier).

struct ReversalTotals {
  Currency TOTSTORNI, TOTABBUONI, RESIDUO;
};
// The sums of the rows' reversed amounts and allowances, each rounded to
// the company's amount decimals, and what is left of the total.
ReversalTotals ComputeReversalTotals(const SettledInstalments& rows, Currency total, int decimals = 2,
                                     bool accountsInEuro = true);

// Why the instalment cannot be added to a reversal (empty: it can): the
// residual to reverse is used up, the instalment is already a row, it is
// paid, printed or grouped into another. The instalment must have been
// read (ReadSettledInstalment).
QString ReversalPickRefusal(const SettledInstalments& rows, Currency residual, const SettledInstalment& picked);
// What a new row reverses: the smaller of its residual and what is left.
Currency ProposedReversal(const SettledInstalment& picked, Currency residual);

// The confirmation of a reversal.
struct ReversalCheck {
  Outcome refusal = Outcome::Success();  // failed (Refused): shown, and the reversal is refused
  bool confirmable = true;  // showing, or confirmed before: the dialog may close on it
  QString notice;     // shown before the question
  bool askAdvance = false;  // "Conferma inputazione residuo a c/anticipi?" decides
  bool valid() const { return refusal.Ok() && confirmable; }
};
// showing: the operator is confirming the dialog; confirmed: it was
// confirmed before.
ReversalCheck CheckReversal(const ReversalTotals& totals, bool showing, bool confirmed);

// Fills the header: kind 7 for a customer (always with customerReversal),
// 8 for a supplier; a residual goes to the account as an advance.
void FillReversalRecNewPag(TRecNewPag& record, const ReversalDocument& document, const ReversalTotals& totals,
                           bool vatDocumentMode, bool journalMode, bool customerReversal);

// The header of a VAT document's reversal: FillReversalRecNewPag with the
// rows' totals in the company's decimals.
TRecNewPag ReversalHeader(CompanyContext& company, const ReversalDocument& document, const SettledInstalments& rows,
                          bool customerReversal);
// Writes the reversal of the credit note in one transaction: the rows as payment
// lines (their STORNI and ABBUONI move the instalments and items), then
// the header (ReversalHeader) computed here from the document and its
// rows. It is removed as every payment operation is
// (DeletePaymentOperation).
Outcome WriteReversal(CompanyContext& company, DocumentEdit& note, const ReversalDocument& document,
                      const SettledInstalments& rows, bool customerReversal);
// Reads the rows and header of iddoc's reversal; rows filled from their
// instalments.
Outcome LoadReversal(CompanyContext& company, qint64 iddoc, SettledInstalments* rows, TRecNewPag& header);

}  // namespace crv
