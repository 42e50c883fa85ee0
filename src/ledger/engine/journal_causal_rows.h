#pragma once
#include <QList>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// One row of a journal causal (CAUCONRIG): the account, its side ("D"
// debit, "A" credit, "X" the balancing row), the label of the amount asked
// for (rows with the same label share it) and the note of the journal line.
struct JournalCausalRow {
  QString account;
  QString side;
  QString label;
  QString note;
};

// The causal's rows in NRIG order.
Outcome ReadJournalCausalRows(CompanyContext& company, const QString& causal, QList<JournalCausalRow>* rows);
// Removes every row of the causal.
Outcome DeleteJournalCausalRows(CompanyContext& company, const QString& causal);
// Rewrites the causal's rows whole, numbered 1..n in the given order, in one
// transaction: a row that cannot be written fails the save.
Outcome WriteJournalCausalRows(CompanyContext& company, const QString& causal, const QList<JournalCausalRow>& rows);

inline constexpr const char* kCausalSideMessage = "Scrivere: [D] per dare, [A] per avere\r[X] per quadratura automatica";
// Whether a side is one of "D", "A", "X".
bool IsCausalSide(const QString& side);

}  // namespace crv
