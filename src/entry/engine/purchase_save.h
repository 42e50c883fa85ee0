#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/purchase_document_flags.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

class CompanyContext;
struct TGoodsDocument;

// A VAT document as an entry window confirms it: the header, its VAT rows
// and the journal rows built for it. One shape for the three registers:
// purchases ("1"), issued invoices ("2", NRPROT equal to the document
// number) and daily takings ("3", no number: section "A", DATDOC the
// registration date, ANNO its year).
struct EntryDocument {
  QString TIPOREG = QStringLiteral("1");
  qint64 IDDOC = 0;  // 0 while adding: drawn by the save
  QString CODATT, NRSEZ, ANNO, CODCAU, DESIVA, CODFOR, CODCLI, CODANA;
  int NRPROT = 0;
  QDate DATREG, DATDOC;
  QString NRDOC, SERIE, NOTE, CODCENTRO, UNIPRO, NRPART, RATRISC, CONTOPAG;
  // "X" marks a variation note of earlier years (OKVARPREC) and the payment
  // or collection of a suspended invoice of an earlier year (SOSPPREC, kept
  // only with a causal that settles suspended VAT).
  QString OKVARPREC, SOSPPREC;
  QString CODLEASING;  // a purchase's leased or incremented asset, when the causal calls for one
  Currency TOTFATT;
  int PAGONLINE = 0;
  qint64 IDDOCFATPAG = 0;  // the invoice this document pays or collects (simplified accounting)
  // The operator's answer to SettledWithholdingQuestion, asked before the save.
  bool createWithholdingPayment = false;
  Currency TOTRIT, TRATTENUTE;  // the withholding's, left out of an open item paid at once
  // The goods document whose invoice this is (its link active), else null:
  // the save writes its goods rows and header with the document.
  const TGoodsDocument* goods = nullptr;
  PurchaseLinkFlags flags;
  TVatLines vatLines;
  TEntryLines entryLines;
  QString CODVAL;    // currency of a self-invoice
  Currency TOTVAL;
};
using PurchaseDocument = EntryDocument;

// The checks of a confirmed document that need no side dialog, in order:
// VAT rows against the total (unless the causal has no VAT rows), every
// journal row on a known account with an amount (*wrongRow gets the first
// bad row, 0-based), the entry balanced and not empty on either side, and
// ANNO the year of DATREG. An issued invoice of a causal kept only for the
// customer and supplier lists (SOLOALL) may have no entry; takings must
// have both sides whatever their total, and carry no ANNO of their own.
Outcome ValidateEntryDocument(CompanyContext& company, const EntryDocument& document, int* wrongRow = nullptr);

// What the save tells the caller beside its outcome.
struct EntrySaveResult {
  qint64 IDDOC = 0;          // the document saved
  int proposedProtocol = 0;  // set when the protocol was taken: the next free one
  QStringList messages;      // for the operator once the transaction is over
};
using PurchaseSaveResult = EntrySaveResult;

// Whether the document's open item is written by the save as paid at once
// (PAGONLINE 1 on a purchase or an issued invoice of a company that keeps
// open items) rather than by the due-date dialog.
bool OpenItemPaidAtOnce(CompanyContext& company, const EntryDocument& document);

// Writes the document whole in one transaction or nothing: the MOVIVA row,
// its RIGIVA rows, the GIOCON header and MOVCON rows with the balances
// they move (none for a SOLOALL invoice, whose old entry is removed), the
// section's progressives (that never go back) and the operator's
// "LAST.IDDOC.IVA." flag row. A changed document has its old VAT and
// journal rows taken off first. On a purchase, a leasing instalment or
// maximum fee and an asset increment the causal calls for are written for
// CODLEASING, and the ones a changed purchase no longer has are removed.
// The invoice the document pays or collects (IDDOCFATPAG) is marked paid,
// the one a changed document no longer settles unmarked (on purchases
// with their withholding's payment date); an open item paid at once is
// written for OpenItemPaidAtOnce, and removed when a changed document is
// no longer paid at once.
// A protocol (an issued invoice's number)
// another document of the same section and year holds refuses the save
// naming that document, with the next free number in the result.
Outcome SaveEntryDocument(CompanyContext& company, EntryDocument& document, EntrySaveResult* result);

// Removes the document of the register whole in one transaction: journal
// header and rows (balances taken back), VAT rows, a purchase's leasing
// row or asset increment, the open item it paid at once, the paid mark of
// the invoice it settled, the MOVIVA row, and marks the flag row "DELETE".
// messages gets what the operator is told once the transaction is over.
// The goods header and rows of the document go with it, whichever window
// deletes it: a goods movement never outlives its invoice.
Outcome DeleteEntryDocument(CompanyContext& company, const QString& registerType, qint64 iddoc,
                            QStringList* messages = nullptr);

// The refusals before a change or deletion of a saved document of the
// register (printed on the register, fiscal save made, before the fiscal
// year, consolidated VAT month, open item paid or moved, assets bought
// and moved). A row of another
// register is refused with an empty message. informational gets the
// imported-and-paid notice of a purchase, which does not refuse.
Outcome CheckEntryDocumentGuards(CompanyContext& company, const QString& registerType, qint64 iddoc, bool deleting,
                                 QString* informational = nullptr);

// The purchase window's names for the routines above.
inline Outcome ValidatePurchaseDocument(CompanyContext& company, const PurchaseDocument& document,
                                        int* wrongRow = nullptr) {
  return ValidateEntryDocument(company, document, wrongRow);
}
inline Outcome SavePurchaseDocument(CompanyContext& company, PurchaseDocument& document, PurchaseSaveResult* result) {
  return SaveEntryDocument(company, document, result);
}
inline Outcome DeletePurchaseDocument(CompanyContext& company, qint64 iddoc) {
  return DeleteEntryDocument(company, QStringLiteral("1"), iddoc);
}
inline Outcome CheckPurchaseGuards(CompanyContext& company, qint64 iddoc, bool deleting,
                                   QString* informational = nullptr) {
  return CheckEntryDocumentGuards(company, QStringLiteral("1"), iddoc, deleting, informational);
}

}  // namespace crv
