#pragma once
// The entry generator of the year-end runs (closing and opening): the lines
// a builder put into a line set become automatic journal entries of one
// kind, all under the kind's operation id of the year, so that a later run
// finds them, removes them and posts again under the same id. It writes
// inside the caller's transaction.
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

struct YearEndEntryPlan {
  int kind = 0;
  // The first pass of the run over the kind: its earlier entries go first.
  bool first = false;
  // The account that takes each entry's difference when it is split; empty:
  // the entries are not split (their lines must balance by themselves).
  QString counter;
  QString centre;  // "*" or empty: none
  QString description;
  QDate date;
  // Opening entries: OKINI set, and split at 50 lines whatever the counter
  // (closing entries split at 49 lines, and only with a counter).
  bool opening = false;
};

// A year-end run starts outside any transaction: another window's pending
// changes are not committed (nor rolled back) along with it.
inline constexpr char kPendingWork[] = "Operazione non eseguibile: ci sono modifiche in corso non confermate";

// What the entries of a run left out, for the warning at its end: lines on
// accounts the chart does not know, entries that did not balance or were
// empty and so were not posted. Each text names the kind's IDAUTO column.
struct YearEndOmissions {
  QStringList texts;
  void Add(const QString& text) {
    if (!texts.contains(text)) texts << text;
  }
};

// The kind's year-end entries removed (the stored id's and any other entry
// of the kind in the year) and the kind's id made ready: the stored one, or
// a new one when the stored value is below 1.
Outcome PrepareYearEndKind(CompanyContext& company, int year, int kind, bool removeEarlier, qint64* id);

// What a run posted of a kind: its entries and their total (each entry's
// debit total, which its credit total equals).
struct YearEndPosted {
  int entries = 0;
  Currency amount;
};

// Posts the set's lines (KEYCONTO, DARE, AVERE; a line's side is that of
// DARE - AVERE) as entries of the kind: *posted says whether one was
// written, tally (when given) adds what was. A write that fails fails the whole; an entry that does not
// balance is left out and named in omissions. Each line is a step of
// lineProgress, whose phase is titled by the kind's column less its
// "IDCLOSE"/"IDOPEN".
Outcome GenerateEntries(CompanyContext& company, int year, const YearEndEntryPlan& plan, TMemDataSet& lines,
                        const RunProgress& lineProgress, YearEndOmissions& omissions, bool* posted,
                        YearEndPosted* tally = nullptr);

// A kind generated once in the run (accruals, depreciation, deferrals):
// its earlier entries go and its lines are posted; when none is posted
// (no line, or none balanced) -1 is stored for it.
Outcome GenerateWholeKind(CompanyContext& company, int year, YearEndEntryPlan plan, TMemDataSet& lines,
                          const RunProgress& lineProgress, YearEndOmissions& omissions,
                          YearEndPosted* tally = nullptr);

// Sum of DARE less sum of AVERE of the set.
Currency LinesBalance(TMemDataSet& lines);

}  // namespace crv
