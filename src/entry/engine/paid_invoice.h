#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/purchase_entry_lines.h"
#include "ledger/engine/document_edit.h"

namespace crv {

class CompanyContext;

// In a company with simplified accounting a payment (purchases) or a
// collection (issued invoices) is its own document that names the invoice
// it settles (IDDOCFATPAG). These are the rules around that link.

// The invoice chosen to be paid or collected, as the settling document
// takes it over: its counterpart, number, series and date, and the amount
// still due (TOTFATT less the withholding TOTRIT and the deductions
// TOTTRATT of its COMPTER row, when it has one).
struct SettledInvoice {
  qint64 IDDOC = 0;
  QString TIPOREG;
  QString CODFOR, CODCLI;
  QString NRDOC, SERIE;
  QDate DATDOC;
  Currency TOTFATT;   // as recorded
  Currency amountDue; // what the settling document carries
};
Outcome ReadSettledInvoice(CompanyContext& company, qint64 iddoc, SettledInvoice* invoice);

// The journal of the settling document: the counterpart's account
// (counterpartAccount, the settling document's CODANA) against cash for
// total, what the invoice still holds on the suspended costs (COSTISOSP,
// a purchase's DARE) or suspended revenue (COMPSOSP, a sale's AVERE;
// SuspendedHolding, which reads a moved year in its history copy) moved to
// the invoice's own cost or revenue account (the counterpart's
// CONTROPARTITA, else the invoice causal's KEYCONTO1) and, for a causal that settles
// suspended VAT (IVASOSP 3), the deductible VAT moved from suspended VAT
// to purchase or sales VAT.
Outcome SettlementEntryFor(CompanyContext& company, qint64 settledIddoc, bool collection,
                           const QString& counterpartAccount, Currency total, bool suspendedVatCausal,
                           Currency deductibleVat, PaidInvoiceEntry* entry);

// Marks the invoice paid (or no longer paid) inside the caller's
// transaction, under the invoice's edit (its parts no book shows, opened
// and closed by the caller): PAGATA of its MOVIVA row and, on a purchase that has a
// COMPTER row, that row's payment date (payDate when paid, empty when
// not), written again so its tax payment record follows
// (createWithholdingPayment is the operator's answer to
// SettledWithholdingQuestion, asked before the transaction). An issued
// invoice only changes PAGATA. A missing invoice is left alone.
Outcome MarkInvoiceSettled(CompanyContext& company, DocumentEdit& invoice, bool paid, const QDate& payDate,
                           bool createWithholdingPayment, Notices* messages);
// The same for the invoice a document pays or collects, touched by that
// document's save or removal: its edit opened (refused while another
// operator holds it, named), the mark written, its version stepped.
Outcome MarkSettledInvoice(CompanyContext& company, qint64 invoice, bool paid, const QDate& payDate,
                           bool createWithholdingPayment, Notices* messages);

// The question to ask before a payment of iddoc dated payDate is saved
// (a withholding payment record to create), else empty; a failure when
// the withholding could not be read (not asking would skip the record).
Outcome SettledWithholdingQuestion(CompanyContext& company, qint64 iddoc, const QDate& payDate, QString* question);

}  // namespace crv
