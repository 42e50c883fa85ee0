#pragma once
#include <QMap>
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;
class TransferPlan;

// A received transfer database is never trusted. Before anything is asked
// or written it must be an SQLite file (a Jet file of an older installation
// is named as such) that passes the integrity check, hold every transfer
// table and the INFO row "01", carry no column the company tables lack (the
// receiver would drop data silently: it must update its program first),
// match every company table whole (each of its columns, of the same nature,
// the same primary key, no code twice as the importers compare codes,
// numbers and dates where the company keeps them, amounts it can sum,
// texts of text type within their columns' widths; the deletions and
// origins it may carry likewise, CheckReceivedDeletions,
// CheckReceivedOrigins), name of this company's own transfers only numbers
// that follow its record (CheckNumbersReceiverHolds), bear the moment it was made (INFO.DATAORA), keep
// its documents dated inside the period its INFO row declares, keep what
// the sender promises (every row with its header, every VAT document with
// its journal entry, every code and account a row names present in the
// transfer), hold its payments to the rule of a payment saved here with
// what it carries applied in order (CheckTransferPayments), give no id
// kept for an awaited VAT document to a journal entry
// (CheckAwaitedArrivals) and hold each of its documents to the rule this
// company's own writers hold theirs to, in this company's year
// (CheckTransferDocuments).
// The failure is "File specificato non valido !" and a second line naming
// the table, the column, the row and what is wrong. With refused given,
// the documents the rule refuses do not refuse the package: they are
// handed out (the sender's ids, each with its fault) for the import to
// leave out alone.
//
// transfer is opened on path by the check. The integrity check, the
// tables' checks (two connections sharing the tables, each with one of its
// own to the company for its tables' layout) and the rows' checks read path
// on connections of their own, beside the checks of the deletions and
// origins and the plan's build on transfer (path is the run's own unpacked
// copy, which nobody writes); the fault answered is still the first in the
// order above.
// receiverSite: this installation's site, whose own documents the package
// may name (transfer_origins.h). plan, when given, gets the plan the
// payments were judged on (transfer_plan.h), the refused documents marked.
Outcome ValidateTransferDatabase(TMAdoConnection& company, const QString& path, TMAdoConnection& transfer,
                                 QMap<qint64, QString>* refused = nullptr, const QString& receiverSite = {},
                                 TransferPlan* plan = nullptr);

}  // namespace crv
