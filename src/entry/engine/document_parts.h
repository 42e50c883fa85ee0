#pragma once
// The parts of the documents the writers are about to write, as the rule
// of document_agreement.h reads them: each writer builds its document's
// parts before anything is written and is refused, the document named,
// when they disagree.
#include <optional>

#include "common/outcome.h"
#include "entry/engine/document_agreement.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
struct AutoEntry;
struct DueDateDocument;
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

// What the due dates of a VAT document are computed from: its header and
// totals, less the withholding and deductions when it has them.
DueDateDocument DueDateDocumentOf(const VatDocument& document, const TRecCompter* withholding);

// The open item of a document paid at once: everything down, no
// instalments, the withholding and deductions left out of its total.
TRecNewPart PaidAtOnceItem(const VatDocument& document, const std::optional<TRecCompter>& withholding);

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

// The parts of the saved VAT document iddoc beside its journal entry: the
// header, VAT rows, causal, withholding and open item as the company holds
// them (a journal entry of a VAT document changed on its own is held to
// them). *found false when there is no such document.
Outcome ReadVatDocumentParts(CompanyContext& company, qint64 iddoc, DocumentParts* parts, bool* found);

// Runs the rule on parts in the company's year; the refusal names the
// document.
Outcome CheckAgreement(const CompanyContext& company, const DocumentParts& parts);

}  // namespace crv
