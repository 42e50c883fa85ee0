/*
 * Splits a causal's rows into those that take an amount and the balancing one, then totals and
 * groups the former.
 */
#include "ledger/engine/causal_amounts.h"

namespace crv {

CausalAmounts PrepareCausalAmounts(const QList<JournalCausalRow>& rows) {
  CausalAmounts out;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].side == QLatin1String("X")) {
      // One balancing row: the last one wins, as each replaces the one before.
      out.balancingPosition = i + 1;
      // The position counts all the rows: for sides D, X, A it is 2, while two rows remain.
      out.balancingAccount = rows[i].account;
      out.balancingNote = rows[i].note;
      continue;
    }
    out.rows.append({rows[i], Currency()});
  }
  return out;
}

Currency CausalDifference(const QList<CausalAmountRow>& rows) {
  Currency debit, credit;
  for (const CausalAmountRow& r : rows) {
    if (r.row.side == QLatin1String("D")) debit = debit + r.amount;
    if (r.row.side == QLatin1String("A")) credit = credit + r.amount;
  }
  // Negative when credits exceed debits: 100 less 120 gives -20.
  return debit - credit;
}

QList<int> RowsSharingAmount(const QList<CausalAmountRow>& rows, int from) {
  QList<int> out;
  if (from < 0 || from >= rows.size()) return out;
  const QString label = rows[from].row.label;
  // Earlier rows are left out: labels a, b, a, a from index 2 give 2 and 3.
  for (int i = from; i < rows.size(); ++i)
    if (rows[i].row.label == label) out.append(i);
  return out;
}

}  // namespace crv
