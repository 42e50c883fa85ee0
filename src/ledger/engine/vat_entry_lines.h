#pragma once
#include <QString>

#include "ledger/engine/journal_rows.h"
#include "ledger/engine/vat_posting.h"

namespace crv {

class CompanyContext;

// The journal lines of a VAT document, built from its posting alone: no
// window, no database, no record shared with another caller. The builder
// of the document's register (TIPOREG "1" purchase, "2" issued invoice,
// "3" takings) appends the lines in a fixed order. The main side is "D"
// when the causal's SEGNO is 1, else "A"; a negative amount goes to the
// other column; every amount is rounded to the company's decimals; a line
// on an empty account or of a zero amount is left out. The net of a
// document is TOTFATT less the withholding (TOTRIT) and the other
// deductions (TOTTRATT). The lines carry no account description: the
// caller keeps the lines on accounts of the chart (KeepDescribedEntryLines).
TEntryLines BuildVatEntryLines(const CompanyContext& company, const VatPosting& posting);

// The journal description of the document: a purchase "Ric " ... " del
// dd/mm/yyyy", an issued invoice "Em " ..., takings "CORRISPETTIVI " ...
QString VatJournalDescription(const VatDocumentHeader& document);

}  // namespace crv
