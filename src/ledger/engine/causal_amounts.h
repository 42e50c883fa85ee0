#pragma once
#include <QList>
#include <QString>

#include "common/currency.h"
#include "ledger/engine/journal_causal_rows.h"

namespace crv {

// The amounts asked for a journal causal: its rows without the balancing
// row ("X"), which is taken out and remembered with its position (1-based
// among the causal's rows; 0 when the causal has none).
struct CausalAmountRow {
  JournalCausalRow row;
  Currency amount;
};
struct CausalAmounts {
  QList<CausalAmountRow> rows;
  int balancingPosition = 0;
  QString balancingAccount;
  QString balancingNote;
};

CausalAmounts PrepareCausalAmounts(const QList<JournalCausalRow>& rows);
// Debit rows' total less credit rows' total: what the balancing row absorbs.
Currency CausalDifference(const QList<CausalAmountRow>& rows);
// An amount typed on row `from` goes to every following row with the same
// label (the row itself included): the indexes of those rows.
QList<int> RowsSharingAmount(const QList<CausalAmountRow>& rows, int from);

}  // namespace crv
