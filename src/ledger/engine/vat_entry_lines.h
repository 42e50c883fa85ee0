#pragma once
#include <QString>

#include "common/outcome.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/vat_posting.h"

namespace crv {

class CompanyContext;

// The journal lines of a VAT document, built from its posting alone: no
// window, no database, no record shared with another caller. The builder
// of the document's register (TIPOREG "1" purchase, "2" issued invoice,
// "3" takings) appends the lines in a fixed order. The main side is "D"
// when the causal's SEGNO is 1, else "A"; a negative amount goes to the
// other column; every amount is rounded to the company's decimals; a zero
// amount makes no line. The net of a document is TOTFATT less the
// withholding (TOTRIT) and the other deductions (TOTTRATT); paid at once,
// a purchase whose supplier is owed less the VAT (supplierOwedLessVat)
// pays the net less TOTIVA. The lines
// carry no account description: the caller keeps the lines on accounts of
// the chart (DescribeVatEntryLines).
//
// An amount is never dropped for want of its account: when a parameter
// account (or the withholding code's account) it needs is empty, *refusal
// gets the first such, named with where it is filled in
// (MissingParameterAccountMessage), and the other lines are built all the
// same for the operator to see. A document so refused must not be posted.
TEntryLines BuildVatEntryLines(const CompanyContext& company, const VatPosting& posting, QString* refusal = nullptr);

// The built lines kept on accounts of the chart, each with its description
// (KeepDescribedEntryLines), and the build's refusal as the outcome. A line
// whose parameter or withholding-code account is not in the chart refuses
// the document too, naming it; the other lines stay for the operator.
Outcome DescribeVatEntryLines(CompanyContext& company, const VatPosting& posting, TEntryLines& lines,
                              const QString& refusal);

// The journal description of the document: a purchase "Ric " ... " del
// dd/mm/yyyy", an issued invoice "Em " ..., takings "CORRISPETTIVI " ...
QString VatJournalDescription(const VatDocumentHeader& document);

}  // namespace crv
