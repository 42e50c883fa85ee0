#pragma once
// The deletions a received package carries (transfer_deletions.h), applied
// inside the import's transaction.
#include <QHash>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The documents the package says the sender deleted, removed from the
// company where it received them from sender (ApplyReceivedDeletion);
// inside the import's transaction. The deletions kept by earlier imports
// are tried again first (kept_deletions.h); one kept now joins them, with
// package. order is the package's number (transfer_import_versions.h):
// a document removed, or not here, is mapped to kDeletedBySender with it,
// so an older package never brings it back and the same or a later one
// brings a document posted again under its id; a deletion of a document
// whose copy here came in a later package stays unapplied; one naming a
// document this sender never sent here removes nothing and is named.
// notes get one line per document removed, kept or never sent, what the
// removal tells, and how many deletions wait in the list. removedCount:
// how many documents were removed. A document deleted with what kept it
// (an invoice with its collection) goes in the same import, whatever
// their order. ownDocuments: the sender's ids of this company's own
// documents (transfer_origins.h).
// bases: the package's origins' versions of this company's documents
// (transfer_origins.h), by the sender's id.
Outcome ApplyReceivedDeletions(CompanyContext& company, TMAdoConnection& transfer, const QString& sender, qint64 order,
                               const QString& package, QStringList* notes, int* removedCount = nullptr,
                               const RunProgress& progress = {}, const QHash<qint64, qint64>& ownDocuments = {},
                               const QHash<qint64, QString>& bases = {});

}  // namespace crv
