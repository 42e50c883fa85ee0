#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class DocumentEdit;

// The reconciliation ticks (MOVCON.OKSPUNTA) of a document's journal lines
// survive a rewrite of its lines: a line written again is still the same
// line when its account, date and amounts are those of a ticked one.
// Both run inside the writer's transaction: Keep before the old lines go,
// Restore once the new ones are written.
struct TickedJournalLine {
  QString KEYCONTO;
  QDate DATREG;
  Currency DARE, AVERE;
  QString OKSPUNTA;
};
using TickedJournalLines = std::vector<TickedJournalLine>;

// The ticked lines of iddoc, in IDRIG order.
Outcome KeepJournalLineTicks(CompanyContext& company, qint64 iddoc, TickedJournalLines* ticked);

// Each kept tick goes back to one line of iddoc of the same account, date
// and amounts, one to one (a line already ticked is taken first, so that
// a tick the lines already carry is not given twice); a tick whose line
// changed is dropped.
Outcome RestoreJournalLineTicks(DocumentEdit& edit, const TickedJournalLines& ticked);

}  // namespace crv
