#pragma once
#include <QDate>
#include <QString>

#include "books/current_records.h"
#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;

// Automatic VAT documents: the procedures without an entry window (fee
// invoices, imports, the monthly takings) build a VAT document line by line
// in a value they own and post it whole through SaveVatDocument, the
// writer the entry windows use. Nothing is shared between two documents:
// a caller may keep several under construction at once.

// An automatic VAT document under construction: the document itself, and
// what its build needs beside it.
struct AutoVatDocument : VatDocument {
  bool Active = false;
  // A VAT line was refused (unknown code, a kind wider than one letter):
  // the post fails naming it.
  QString LineRefusal;
  // Why the journal lines could not be built (an account they need is
  // missing): the post fails with it.
  QString EntryRefusal;
  TRecCauiva causal;         // loaded by the begin
  TRecCompter withholding;   // the document's withholding for its journal lines, none unless the caller sets it
};

// Begins an automatic VAT document of the causal in the activity's
// section; purchases are proposed the section's next protocol.
AutoVatDocument BeginAutoVatDocument(CompanyContext& company, const QString& activity, const QString& section,
                                     const QString& centre, const QDate& date, const QString& causal);
// Adds a VAT line, merged into the line of the same code when there is
// one; amounts are taken to the cent. A line with both amounts zero or an
// empty code is ignored; a line that cannot be added (unknown code) fails
// the post.
void AddAutoVatLine(CompanyContext& company, AutoVatDocument& document, const QString& vatCode,
                    const QString& kind, Currency taxable, Currency vat, Currency deductible);
// Appends a journal line of the caller's own to the document, as
// AddAutoEntryLine does to an entry (false: left out).
bool AddAutoVatEntryLine(CompanyContext& company, AutoVatDocument& document, const QString& account,
                         const QString& side, const QString& note, Currency amount);
// Builds the journal lines of the document into its entryLines with the
// builder every VAT document uses (ProposeEntryLines: the counterpart's
// own cost or revenue account before the causal's), on accounts of the
// chart. A refused build (an account the lines need is missing, named)
// is kept for the post, which then fails with its message.
Outcome BuildAutoVatEntryLines(CompanyContext& company, AutoVatDocument& document, bool withTaxableLines);
// Writes the document with SaveVatDocument, in its own nested transaction,
// under the causal read when the document began: the journal lines rounded
// with the last line taking up a rounding difference, a sale numbered by
// its document number, the counterpart's account defaulted from the
// supplier or customer. On success the result carries the document's
// IDDOC (the document keeps it too) and what the operator is to read; on
// failure nothing is written and the outcome says why. The document ends
// (Active false) whatever the outcome.
Outcome PostAutoVatDocument(CompanyContext& company, AutoVatDocument& document,
                            VatDocumentSaveResult* result = nullptr);

}  // namespace crv
