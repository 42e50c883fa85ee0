/*
 * Turns lists of account balances into automatic year-end journal entries of one kind. Each run
 * first obtains the kind's id, after removing the earlier entries if asked, and then feeds the
 * lines to a writer that opens, fills, balances and posts entries as needed. Accounts missing from
 * the chart and entries that do not balance are noted as omissions and the run goes on, while a
 * failed removal, id or posting stops it. A kind may be generated by several calls, of which only
 * the first should remove earlier entries, or by a single call for the whole kind.
 */
#include "yearend/engine/year_end_entries.h"

#include "data/mem_dataset.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/register_services.h"
#include "yearend/engine/year_end_ids.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// The progress title of a kind: its column without the run's prefix.
QString KindTitle(const QString& column) {
  // The lengths 7 and 6 are those of the two prefixes and must change with them.
  if (column.startsWith(QLatin1String("IDCLOSE"))) return column.mid(7);
  if (column.startsWith(QLatin1String("IDOPEN"))) return column.mid(6);
  return column;
}

// Holds at most one open entry. Add opens it on the first non-zero amount and closes it when full;
// the caller must call Close once more at the end, or the last partial entry is lost. The plan and
// the omissions are held by reference and must outlive the writer.
class EntryWriter {
 public:
  EntryWriter(CompanyContext& company, const YearEndEntryPlan& plan, qint64 id, YearEndOmissions& omissions,
              YearEndPosted* tally)
      : company_(company), plan_(plan), id_(id), omissions_(omissions), tally_(tally),
        column_(AutoOperationIdField(plan.kind)) {}

  Outcome Add(const QString& account, Currency amount) {
    if (amount.IsZero()) return Outcome::Success();
    if (!open_) {
      entry_ = BeginAutoEntry(plan_.description, plan_.centre, id_, plan_.date, plan_.kind);
      entry_.OKINI = plan_.opening;
      open_ = true;
      count_ = 0;
    }
    // The sign chooses the side and the line carries the absolute amount: DARE 30 and AVERE 100
    // arrive as -70 and become an "A" line of 70.
    const bool debit = amount > Currency();
    // A line the chart refuses still counts towards the entry's length.
    if (!AddAutoEntryLine(company_, entry_, account, debit ? QStringLiteral("D") : QStringLiteral("A"), QString(),
                          amount.Abs()))
      omissions_.Add(column_ + QStringLiteral(": conto ") + account.trimmed() +
                     QStringLiteral(" non presente in archivio"));
    ++count_;
    // An entry with a counter account closes at 49 lines, which leaves the fiftieth for the
    // counter line; an opening one closes at 50. With neither, it is not split, since nothing
    // would balance the pieces.
    const bool split = plan_.opening || !plan_.counter.trimmed().isEmpty();
    if (split && count_ >= (plan_.opening ? 50 : 49)) return Close();
    return Outcome::Success();
  }

  Outcome Close() {
    if (!open_) return Outcome::Success();
    // Cleared before anything can return, so a second Close does nothing and the next Add starts a
    // new entry.
    open_ = false;
    const QString counter = plan_.counter.trimmed();
    // The counter account takes the difference on the opposite side: with 500 in TotDare and 420
    // in TotAvere it gets an "A" line of 80.
    const Currency difference = entry_.TotDare - entry_.TotAvere;
    if (!counter.isEmpty() && !difference.IsZero() &&
        !AddAutoEntryLine(company_, entry_, counter, difference > Currency() ? QStringLiteral("A") : QStringLiteral("D"),
                          QString(), difference.Abs()))
      omissions_.Add(column_ + QStringLiteral(": conto di contropartita ") + counter +
                     QStringLiteral(" non presente in archivio"));
    if (AutoEntryIsEmpty(entry_) || !AutoEntryRefusal(entry_).isEmpty()) {
      omissions_.Add(column_ + QStringLiteral(": scrittura \"") + plan_.description +
                     QStringLiteral("\" non quadrata o vuota, non registrata"));
      return Outcome::Success();
    }
    if (Outcome r = PostAgreeingAutoEntry(company_, entry_); !r)
      return FailureWithReason(
          QStringLiteral("Errore durante la registrazione della scrittura \"") + plan_.description + QStringLiteral("\""), r);
    // Stays true once any entry of the list has been posted, even if a later one is omitted.
    posted_ = true;
    if (tally_) {
      ++tally_->entries;
      tally_->amount += entry_.TotDare;
    }
    return Outcome::Success();
  }

  bool Posted() const { return posted_; }

 private:
  CompanyContext& company_;
  const YearEndEntryPlan& plan_;
  qint64 id_;
  YearEndOmissions& omissions_;
  YearEndPosted* tally_;
  QString column_;
  AutoEntry entry_;
  bool open_ = false;
  bool posted_ = false;
  int count_ = 0;
};

}  // namespace

Outcome PrepareYearEndKind(CompanyContext& company, int year, int kind, bool removeEarlier, qint64* id) {
  // The removal comes before the id is asked for. Passing true on a later call for the same kind
  // would delete what the earlier calls posted.
  if (removeEarlier)
    if (Outcome r = RemoveYearEndEntries(company, year, kind); !r) return r;
  return AutoIdForRun(company, year, kind, id);
}

Outcome GenerateEntries(CompanyContext& company, int year, const YearEndEntryPlan& plan, TMemDataSet& lines,
                        const RunProgress& lineProgress, YearEndOmissions& omissions, bool* posted,
                        YearEndPosted* tally) {
  *posted = false;
  qint64 id = 0;
  if (Outcome r = PrepareYearEndKind(company, year, plan.kind, plan.first, &id); !r) return r;
  lineProgress.Phase(KindTitle(AutoOperationIdField(plan.kind)), lines.RecordCount());
  EntryWriter writer(company, plan, id, omissions, tally);
  for (lines.First(); !lines.Eof(); lines.Next()) {
    lineProgress.Step();
    const Currency amount = lines.FieldByName(QStringLiteral("DARE"))->AsCurrency() -
                            lines.FieldByName(QStringLiteral("AVERE"))->AsCurrency();
    if (Outcome r = writer.Add(lines.FieldByName(QStringLiteral("KEYCONTO"))->AsString(), amount); !r) return r;
  }
  // Posts the last entry, which did not reach the line limit. A failure up to here returns with
  // *posted false even if full entries were already posted and counted in the tally.
  if (Outcome r = writer.Close(); !r) return r;
  *posted = writer.Posted();
  return Outcome::Success();
}

Outcome GenerateWholeKind(CompanyContext& company, int year, YearEndEntryPlan plan, TMemDataSet& lines,
                          const RunProgress& lineProgress, YearEndOmissions& omissions, YearEndPosted* tally) {
  bool posted = false;
  plan.first = true;
  // An empty list still has to clear the kind's earlier entries, which otherwise happens inside
  // GenerateEntries because plan.first was set above.
  if (lines.RecordCount() == 0) {
    if (Outcome r = RemoveYearEndEntries(company, year, plan.kind); !r) return r;
  } else if (Outcome r = GenerateEntries(company, year, plan, lines, lineProgress, omissions, &posted, tally); !r) {
    return r;
  }
  if (posted) return Outcome::Success();
  // With nothing posted, -1 replaces the id the run may have obtained, so the kind does not keep
  // the id of entries that do not exist.
  return StoreAutoId(company, year, plan.kind, -1);
}

// Sums DARE less AVERE, so a positive result is a debit balance and an empty list gives zero. It
// moves the list's cursor to the end.
Currency LinesBalance(TMemDataSet& lines) {
  Currency balance;
  for (lines.First(); !lines.Eof(); lines.Next())
    balance += lines.FieldByName(QStringLiteral("DARE"))->AsCurrency() -
               lines.FieldByName(QStringLiteral("AVERE"))->AsCurrency();
  return balance;
}

}  // namespace crv
