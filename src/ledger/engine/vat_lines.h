#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "books/current_records.h"
#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_line_values.h"
#include "ledger/engine/vat_registers.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
struct PeriodMarks;
class TCustomMemDataSet;
class TDataSet;

// The VAT lines of a document (RIGIVA, key IDDOC and IDRIG): one row per
// line of the document's VAT-line set (the tpRIGIVA shape), in the
// register and VAT period of the document, with the deductible and the
// non-deductible share of the taxable amount and of the VAT split out.

// Writes the lines as RIGIVA rows 1, 2, ... of the edit's document: TIPOREG
// resolved once (ResolveVatRegisterKind) on the countries of the
// document's own counterparts, read from their registers (a purchase's
// supplier; an issued invoice's customer, and its supplier only with a
// self-invoice causal), never on records left by an earlier document; the
// caller's RecCodFor / RecCodCli stay as they are. The VAT period of
// VatPeriodOf the document's facts (VatPeriodFactsOf). With the causal's sign s (-1 for credit notes): IMPDET =
// round(IMP x s x DET / 100), IVADET likewise, IMPIND = round(IMP x s -
// IMPDET), IVAIND likewise, SEGNOOPE s. A self-invoice (an issued invoice
// of a self-invoice causal) owes all its VAT: its rows are stored with DET
// 100 whatever deductibility its lines copied from the purchase. Then
// lowers the register prints and the VAT calculations from the document's periods. The caller has
// deleted the document's old rows. resolved gets the register written.
// The periods written go to marks when given (the caller applies them),
// else they are applied before the rows commit.
Outcome WriteRigivaRows(DocumentEdit& edit, const TVatDocumentRows& document, const TVatLines& lines,
                        const TRecCauiva& causal = RecCauiva, QString* resolved = nullptr,
                        PeriodMarks* marks = nullptr);
// What decides the period of the document's rows under the causal.
VatPeriodFacts VatPeriodFactsOf(const TVatDocumentRows& document, const TRecCauiva& causal);
// The same from a header dataset (IDDOC drawn with EnsureIddoc when 0, the
// edit's document; CODFOR, CODCLI, TIPOAUTOFT and SOLOALL read when it has
// them) and a VAT-line set.
Outcome WriteRigivaRows(DocumentEdit& edit, TDataSet& header, TDataSet& lines, const QString& activity,
                        int activityType, const QString& registerCode, const QDate& documentDate,
                        const QDate& registrationDate);

// The rows of iddoc in IDRIG order.
Outcome LoadRigivaRows(CompanyContext& company, qint64 iddoc, std::vector<TRigivaRow>& rows);
// The RIGIVA rows of the header's IDDOC into a VAT-line set (emptied
// first, columns matched by name, left on its first line).
Outcome LoadRigivaLines(CompanyContext& company, TDataSet& header, TCustomMemDataSet& lines);

// Deletes the RIGIVA rows of the edit's document, after lowering the
// register prints and VAT calculations of the periods they were in.
// The periods go to marks as WriteRigivaRows sends them.
Outcome DeleteRigivaRows(DocumentEdit& edit, PeriodMarks* marks = nullptr);

// Totals of VAT lines: TOTIMP and TOTIVA; the taxable amount by VAT kind
// (1 TOTIMPONIBILE; 2, 5, 6 also TOTNONIMPONIBILE; 2 TOTNONIMP, 3
// TOTESENTE, 4 TOTESCLUSO, 5 TOTNONIMPDICH; 7 and 8 none); each line's
// deductible VAT d = round(IVA x DET / 100) to TOTIVADET and IVA - d to
// TOTIVAIND.
TVatLineTotals SumVatLines(const CompanyContext& company, const TVatLines& lines);

// The lines of a VAT-line set, the line being edited or appended included.
TVatLines VatLinesOf(TDataSet& lines);

// The causal's sign factor: -1 for a purchase causal on "Dare" or another
// causal on "Avere" (credit notes, reversals), +1 otherwise.
int CausalSign(const TRecCauiva& causal);

}  // namespace crv
