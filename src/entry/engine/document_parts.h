#pragma once
// The parts of the documents the writers are about to write, as the rule
// of document_agreement.h reads them, and the writers' door to the rule:
// each writer, inside its own write transaction and before it writes
// anything, holds its document's parts to the rule (AgreeAtWrite, or
// AgreeStoredAtWrite for a writer of one of a stored document's pieces)
// and is refused, the document named, when they disagree.
#include <functional>
#include <optional>

#include "common/outcome.h"
#include "entry/engine/document_agreement.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
struct AutoEntry;
struct JournalEntry;
struct VatDocument;

// The receiver's year of the company in context.
PostingYear PostingYearOf(const CompanyContext& company);

// The withholding and open item a VAT document holds once saved: those it
// gives, else those its flags keep (read from the company), and the open
// item the save writes for a document paid at once.
struct VatDocumentRecords {
  std::optional<TRecCompter> withholding;
  QString withholdingAccount;  // RITVERS (purchases) or RITSUB (sales) of its code
  std::optional<TRecNewPart> openItem;
};
Outcome VatDocumentRecordsOf(CompanyContext& company, const VatDocument& document, VatDocumentRecords* records);

// Whether the document's open item is written by the save as paid at once
// (PAGONLINE 1 on a purchase or an issued invoice of a company that keeps
// open items) rather than given with the document.
bool OpenItemPaidAtOnce(const CompanyContext& company, const VatDocument& document);

// The open item of a document paid at once: everything down, no
// instalments, the withholding and deductions left out of its total, and
// the VAT too for a purchase that owes its supplier the total less the VAT
// (lessVat, PurchaseOwesSupplierLessVat).
TRecNewPart PaidAtOnceItem(const VatDocument& document, const std::optional<TRecCompter>& withholding, bool lessVat);

// The parts of a VAT document as SaveVatDocument writes it: the header
// (its id 0 while the save is to draw it), VAT rows, the journal entry of
// its lines (those with an account or an amount; every line, the blank
// ones wrong, with everyLine), the records above and the texts it stores.
DocumentParts VatDocumentParts(const CompanyContext& company, const VatDocument& document, const CausalTerms& causal,
                               const VatDocumentRecords& records, bool everyLine = false);

// The parts of a journal entry as SaveJournalEntry writes it (the lines
// with an account or an amount); okiva: the entry of a VAT document.
DocumentParts JournalEntryParts(const CompanyContext& company, const JournalEntry& entry, bool okiva);

// The parts of an automatic journal entry as PostAutoEntry writes it.
DocumentParts AutoEntryParts(const CompanyContext& company, const AutoEntry& entry);

// The parts of the document iddoc as the company holds them: the VAT
// header with its rows and causal, the journal entry with its lines, the
// withholding and the open item (StoredPartsReader). *found false when the
// company has neither a VAT nor a journal header of the id.
Outcome ReadStoredDocumentParts(CompanyContext& company, qint64 iddoc, DocumentParts* parts, bool* found);

// The writers' door: the rule run on the parts a writer is about to write,
// in the company's year, from inside the writer's own write transaction
// (a failure without one), so that what it judges is what the company holds
// at the write. The refusal (FailureKind::Refused) names the document.
Outcome AgreeAtWrite(CompanyContext& company, const DocumentParts& parts);

// The door of a writer of one of the pieces of the stored document iddoc
// (its paid mark, its withholding's payment data) that leaves the parts
// the rule reads as they are: the document as the company holds it at the
// write, through AgreeAtWrite. A stored entry keeps the OKFISC it was
// written with while the company's year moves on: it is held to a year
// that gives its header that flag. Nothing to hold when the company has
// no document iddoc.
Outcome AgreeStoredAtWrite(CompanyContext& company, qint64 iddoc);
// The same for a writer of a column the rule reads (a purchase's link to
// its self-invoice): the stored document as change leaves it.
Outcome AgreeStoredAtWrite(CompanyContext& company, qint64 iddoc, const std::function<void(DocumentParts&)>& change);

}  // namespace crv
