#pragma once

namespace crv {

class CompanyContext;
class TDataSet;
class TMDBGrid;
class TMEditNum;

// The routines every entry grid of journal lines shares.

// Switches a window raises while it fills a grid's lines itself, so that
// the routines below stay quiet (the GUI thread's one copy).
struct TEntryGridFlags {
  bool EntryTotalsOff = false;
  bool EntryCheckOff = false;
};
extern TEntryGridFlags EntryGridFlags;

// Shows the debit and credit totals of the lines (each rounded to the
// company's decimals) under the grid. Nothing while
// EntryGridFlags.EntryTotalsOff is raised. The set goes back to the line it
// was on, in edit again when it was being edited or appended.
void ShowEntryLineTotals(CompanyContext& company, TDataSet& lines, TMEditNum* debit, TMEditNum* credit);

// The account check of a line. With accountChanged: the typed code is
// completed (SelectAccount); no account sends the grid back to the account
// column; a customers' or suppliers' summary account is refused with "Non è
// possibile utilizzare un conto riepilogativo clienti o riepilogativo
// fornitori" and emptied; otherwise KEYCONTO and DESCONTO are set, the
// account becomes LastAccountCode and, with an imbalance field, a line
// without amounts receives the imbalance (positive to AVERE, negative to
// DARE). Without accountChanged only DESCONTO is refreshed. Nothing while
// EntryGridFlags.EntryCheckOff is raised, nor on the calls its own edits
// cause; errors are swallowed.
void ValidateEntryLineAccount(CompanyContext& company, TMDBGrid& grid, bool accountChanged,
                              TMEditNum* imbalance);

}  // namespace crv
