#pragma once
#include <QList>
#include <QString>

#include "common/currency.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

// One row of a journal causal with the amount the operator typed for it.
struct CausalLineAmount {
  QString account, side, note;  // side "D" debit, anything else credit
  Currency amount;
};

// The lines a confirmed causal gives, in the causal's order: each row with
// an amount other than 0 (a negative amount on the other side), and the
// balancing row at its position (1-based among the causal's rows, 0: none)
// with the difference in credit when positive, in debit when negative.
TEntryLines EntryLinesFromCausal(const QList<CausalLineAmount>& rows, int balancingPosition,
                                 const QString& balancingAccount, const QString& balancingNote, Currency difference);

// The balancing proposal for a line whose account was just typed: the
// amounts to put in when both are 0 and the entry does not balance
// (balance = debit total less credit total).
struct LineAmounts {
  Currency dare, avere;
};
LineAmounts ProposeBalancingAmounts(const LineAmounts& line, Currency balance);

}  // namespace crv
