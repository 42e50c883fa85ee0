#pragma once
#include <QString>

#include "ledger/engine/entry_lines.h"

namespace crv {

class CompanyContext;
class TCustomMemDataSet;

// The journal lines of a VAT document, built into an entry-line set (the
// tpMOVCON shape) from the posting records: the document (RecFattAcq,
// RecFattVen, RecCorrisp), the causal (RecCauiva), the VAT totals
// (VatLineTotals), the withholding (RecCompter), the down payment and the
// allowance of the open item (RecNewPart), and the company's parameter
// accounts.
//
// Every builder does nothing unless enabled, and nothing once when
// PostingFlags.EntryBuildSkipOnce is raised (lowering it). Otherwise it
// empties the set and appends the lines in a fixed order with the set's
// display frozen and EntryTotalsOff / EntryCheckOff raised. The main side
// is "D" when the causal's SEGNO is 1, else "A"; a negative amount goes to
// the other column; a zero amount makes no line. The net of a document is
// TOTFATT less the withholding (TOTRIT) and the other deductions
// (TOTTRATT). note goes on the taxable-amount lines; totals, when given,
// receive the set's debit and credit totals for the window to show.
//
// A line no account can take is never dropped in silence: an amount whose
// parameter account (or withholding code account) is empty or not in the
// chart of accounts fails the build with a message naming that account
// and where it is filled in. The other lines are built all the same, so
// the operator sees them; the document must not be saved.
Outcome BuildPurchaseEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled,
                                const QString& note = QString(), EntryLineTotals* totals = nullptr);
Outcome BuildSaleEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled,
                            const QString& note = QString(), EntryLineTotals* totals = nullptr);
Outcome BuildReceiptsEntryLines(CompanyContext& company, TCustomMemDataSet& lines, bool enabled,
                                EntryLineTotals* totals = nullptr);

// The journal description of the document in RecFattAcq ("Ric " ... " del
// dd/mm/yyyy"), RecFattVen ("Em " ...) and RecCorrisp ("CORRISPETTIVI "
// ...).
QString PurchaseJournalDescription();
QString SaleJournalDescription();
QString ReceiptsJournalDescription();

}  // namespace crv
