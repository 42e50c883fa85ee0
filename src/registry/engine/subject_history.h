#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "registry/engine/registry_rows.h"

namespace crv {

class RegistryContext;
struct SubjectData;

// The three blocks of a subject whose past values are kept: the legal seat,
// the fiscal domicile and the legal representative. Values are held as
// ComparableValue texts (dates "yyyy-MM-dd").
struct HistoryBlocks {
  RegistryRow legal, domicile, representative;
};

// Which blocks changed in a way that is kept: the block's change date is
// set and differs from the one taken at load, and a value of the block
// differs too (for the representative, only when one was kept).
struct HistoryMarks {
  bool legal = false, domicile = false, representative = false;
  bool Any() const { return legal || domicile || representative; }
};

// The LEG address columns, the DOM address columns (without DOMDIV, CODREG
// and CODENTE) and the history tables.
const QStringList& LegalSeatColumns();
const QStringList& DomicileColumns();
inline const char kLegalSeatHistory[] = "STOLEG";
inline const char kDomicileHistory[] = "STODOM";
inline const char kRepresentativeHistory[] = "STORAP";

HistoryBlocks TakeHistoryBlocks(const SubjectData& data);
HistoryMarks ComputeHistoryMarks(const HistoryBlocks& kept, const HistoryBlocks& current);

// Writes one history row per mark, inside the caller's transaction: key
// (IKANA = code, FINOAL = the new change date less one day), holding the
// kept values (a kept empty date is NULL). A row with that key is
// rewritten.
Outcome WriteHistoryRows(const RegistryContext& context, const QString& code, const HistoryBlocks& kept,
                         const HistoryBlocks& current, const HistoryMarks& marks);

// Whether the subject has rows in the history table.
Outcome HasHistoryRows(TMAdoConnection& db, const QString& table, const QString& code, bool* any);
// Deletes the history row (IKANA, FINOAL).
Outcome DeleteHistoryRow(TMAdoConnection& db, const QString& table, const QString& code, const QDate& until);
// The message shown after a history row was deleted from its list.
QString HistoryRowDeletedMessage(const QString& table);

}  // namespace crv
