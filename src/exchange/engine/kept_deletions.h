#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "exchange/engine/listed_document.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;
struct AppliedDeletion;

// The received deletions this company kept (MOVCANCRIC,
// data/schema/upkeep_tables.h): a document the sender deleted that the
// import could not remove here (printed definitively, changed here, held
// by the rules of a deletion). The sender has marked the deletion sent and
// never sends it again: the list keeps it until the operator resolves it.
// Every import tries each again; the operator removes one once its
// obstacle is gone, or dismisses it and keeps the document.
// The deletion the import kept (applied.result Kept), listed or its
// reason brought up to date; package the one that brought it, stamp the
// deletion's change stamp at the sender.
Outcome KeepReceivedDeletion(CompanyContext& company, const QString& sender, qint64 theirs,
                             const AppliedDeletion& applied, const QString& package, const QString& stamp = {});

// Every listed deletion tried again, inside the caller's transaction: one
// removed (or whose document is gone) leaves the list with a line in
// notes, one still kept gets its reason up to date. *left: how many stay.
// together: the documents here deleted at once with them (a package's
// deletions), each with the version the sender had received: a linked
// purchase and self-invoice go when both are deleted.
Outcome RetryKeptDeletions(CompanyContext& company, QStringList* notes, int* left,
                           const QHash<qint64, QString>& together = {});

// The report's line on the deletions waiting in the list.
QString KeptDeletionsNote(int count);

// The operator's removal of a listed document, confirmed by him (a change
// made here no longer keeps it): removed and off the list, or refused with
// what still keeps it (its reason updated in the list). told: what the
// removal tells.
Outcome RemoveKeptDeletion(CompanyContext& company, const QString& sender, qint64 theirs, QStringList* told = nullptr);

// The operator keeps the document: the deletion leaves the list, and the
// document goes back to the sender with the next export, saying that this
// site saw the deletion, so that the sender holds it again and both books
// end equal.
Outcome DismissKeptDeletion(CompanyContext& company, const QString& sender, qint64 theirs);

// A later version of the document from the sender settles the deletion
// kept: it leaves the list (nothing on a company without the table).
// Inside the caller's transaction.
Outcome ForgetKeptDeletion(CompanyContext& company, const QString& sender, qint64 theirs);

}  // namespace crv
