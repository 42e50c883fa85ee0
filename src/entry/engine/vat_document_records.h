#pragma once
// The withholding and open item a VAT document holds once saved, read or
// made as its save keeps or writes them: the save hands them to the rule
// with the document's parts (document_parts.h) and writes the same ones.
#include <QString>

#include <optional>

#include "common/outcome.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
struct VatDocument;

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

// The account of the withholding code on the document's side: RITVERS
// (purchases) or RITSUB (sales); none for an empty code.
Outcome WithholdingCodeAccount(CompanyContext& company, const QString& code, bool purchase, QString* account);

}  // namespace crv
