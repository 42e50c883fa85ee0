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
#include "entry/engine/vat_document_records.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
struct AutoEntry;
struct JournalEntry;
struct VatDocument;

// The receiver's year of the company in context.
PostingYear PostingYearOf(const CompanyContext& company);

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

// What a writer of some pieces of a stored document changes in the parts
// the rule reads: it is given the parts as stored and sets the values it
// writes (the rows it writes again whole included, as they will stand).
using PartsChange = std::function<void(DocumentParts&)>;

// The door of a writer of some pieces of the stored document iddoc (its
// paid mark, its withholding's payment data, the link of its
// self-invoice): a writer answers for what it writes. The document as the
// company holds it at the write, changed as the writer will change it, is
// refused for a fault the change brings, one the stored document has not
// (the rule's place and words compared, so a fault whose amounts the
// change moves is the writer's); a fault the document already had (an
// earlier release stored it so) is named by the checks, never by a
// payment of it. A stored entry keeps the OKFISC it was written with
// while the company's year moves on: both are judged in a year that gives
// its header that flag. Nothing to hold when the company has no document
// iddoc.
Outcome AgreeStoredAtWrite(CompanyContext& company, qint64 iddoc, const PartsChange& change);

// The change of a writer that writes the document's withholding record
// again (WriteCompter): its amounts as they will be written.
PartsChange WithholdingWritten(const TRecCompter& record);
// The change of the writer of a purchase's self-invoice link
// (OKLINKAUTOFT): registered or taken back.
PartsChange SelfInvoiceLinkWritten(bool linked);

}  // namespace crv
