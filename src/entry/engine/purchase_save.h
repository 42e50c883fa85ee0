#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/vat_document.h"

namespace crv {

class CompanyContext;

// The checks of a confirmed document that need no side dialog: the rule
// of a document whose parts agree (document_agreement.h) on the document
// as typed, every journal row's account looked up (*wrongRow gets the
// first bad row, 0-based): ANNO the year of DATREG, the counterpart of the
// register's kind, VAT rows against the total (unless the causal has no
// VAT rows), every journal row on a known account with an amount, the
// entry balanced and not empty on either side. An issued invoice of a
// causal kept only for the customer and supplier lists (SOLOALL) may have
// no entry; takings must have both sides whatever their total, and carry
// no ANNO of their own. What the lines owe the withholding and the open
// item is the save's to hold, once the dialogs handed their records.
Outcome ValidateEntryDocument(CompanyContext& company, const VatDocument& document, int* wrongRow = nullptr);

// Removes the document of the register whole in one transaction by the
// one removal of a VAT document (DeleteVatDocument, document_removal.h):
// journal header and rows (balances taken back), VAT rows, every side
// record it links, the open item it paid at once, the paid mark of the
// invoice it settled, its goods header and rows (a goods movement never
// outlives its invoice), the MOVIVA row, and marks the operator's flag row
// "DELETE". "Documento non trovato" for another register's document.
// A purchase linked to its self-invoice takes the self-invoice with it, in
// the same transaction, held to the self-invoice's own guards and told in
// messages; a self-invoice linked to its purchase is refused, naming the
// purchase (self_invoice_in_step.h).
// seen given, refused when another station changed it since
// (ChangedSinceSeen). messages gets what the operator is told once the
// transaction is over.
Outcome DeleteEntryDocument(CompanyContext& company, const QString& registerType, qint64 iddoc,
                            Notices* messages = nullptr, const DocumentAsSeen* seen = nullptr);

// The refusals before a change or deletion of a saved document of the
// register (printed on the register, fiscal save made, before the fiscal
// year, consolidated VAT month, open item paid or moved, assets bought
// and moved; deleting: a self-invoice linked to its purchase). A row of another
// register is refused with an empty message. informational gets the
// imported-and-paid notice of a purchase, which does not refuse.
Outcome CheckEntryDocumentGuards(CompanyContext& company, const QString& registerType, qint64 iddoc, bool deleting,
                                 QString* informational = nullptr);

// The purchase window's names for the routines above.
inline Outcome ValidatePurchaseDocument(CompanyContext& company, const VatDocument& document,
                                        int* wrongRow = nullptr) {
  return ValidateEntryDocument(company, document, wrongRow);
}
inline Outcome DeletePurchaseDocument(CompanyContext& company, qint64 iddoc) {
  return DeleteEntryDocument(company, QStringLiteral("1"), iddoc);
}
inline Outcome CheckPurchaseGuards(CompanyContext& company, qint64 iddoc, bool deleting,
                                   QString* informational = nullptr) {
  return CheckEntryDocumentGuards(company, QStringLiteral("1"), iddoc, deleting, informational);
}

}  // namespace crv
