/*
 * Turns the amounts typed on a causal into debit and credit lines, with an optional balancing
 * line, and proposes the amount that balances an entry. Signs pick the side, so the amounts
 * produced are positive.
 */
#include "entry/engine/journal_entry_lines.h"

namespace crv {

TEntryLines EntryLinesFromCausal(const QList<CausalLineAmount>& rows, int balancingPosition,
                                 const QString& balancingAccount, const QString& balancingNote, Currency difference) {
  TEntryLines lines;
  auto balancing = [&] {
    if (difference.IsZero()) return;
    TEntryLine l;
    l.KEYCONTO = balancingAccount;
    l.NOTE = balancingNote;
    if (difference > Currency()) l.AVERE = difference;
    else l.DARE = -difference;
    lines.push_back(l);
  };
  int position = 0;
  for (const CausalLineAmount& r : rows) {
    if (++position == balancingPosition) {
      balancing();
      ++position;
    }
    // Skipped only after being counted, so a row at 0 still holds its position.
    if (r.amount.IsZero()) continue;
    TEntryLine l;
    l.KEYCONTO = r.account;
    l.NOTE = r.note;
    const bool debit = r.side.trimmed() == QLatin1String("D");
    const bool positive = r.amount > Currency();
    const Currency size = positive ? r.amount : -r.amount;
    // A "D" row of -30 becomes 30 in credit.
    if (debit == positive) l.DARE = size;
    else l.AVERE = size;
    lines.push_back(l);
  }
  // With two rows, position 3 or beyond puts the balancing line last.
  if (balancingPosition > position) balancing();
  return lines;
}

LineAmounts ProposeBalancingAmounts(const LineAmounts& line, Currency balance) {
  if (!line.dare.IsZero() || !line.avere.IsZero() || balance.IsZero()) return line;
  LineAmounts proposed;
  if (balance < Currency()) proposed.dare = -balance;
  else proposed.avere = balance;
  return proposed;
}

}  // namespace crv
