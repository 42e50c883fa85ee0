#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The deletions a transfer carries: the documents the sender deleted after
// they went out (recorded by the removal of documents, sent_deletions.h),
// in a table of the transfer database with the company's MOVCANC shape.
// They are sent and marked as the documents are: every export carries the
// ones recorded and not yet sent by its kind, and marks exactly those its
// transfer holds, as they were copied. The receiver removes, with the
// program's own remover, the documents it received from that sender,
// matched through its id map (IMP_IDDOC); one it cannot remove stays, and
// the import's report says which and why. An import of an earlier release
// does not open the table and leaves the documents where they are; a
// package of an earlier release has no such table and carries none.
inline constexpr char kDeletionsTable[] = "MOVCANC";

// The id a document's mapping (IMP_IDDOC.DESTID) takes once the sender
// deleted it and the receiver removed it, or never had it: an older package
// of that sender imported afterwards leaves it out instead of bringing it
// back.
inline constexpr qint64 kDeletedBySender = -1;

// The sender's side.

// The deletions recorded and not sent yet by kind (FLAGTRASF at or below
// its mark), in id order; kind 4 only those of documents imported from
// site.
Outcome ExtractDeletions(TMAdoConnection& company, int kind, const QString& site, QList<qint64>* ids);

// The transfer's table, made from the company's (attached as "co") when
// the transfer lacks it (a template written by an earlier release), and
// checked to have the company's columns in the same order.
Outcome OpenDeletionsTable(TMAdoConnection& transfer);

// The listed deletions copied from the company (attached as "co") into
// the transfer, those another export sent meanwhile (FLAGTRASF above
// upToMark) left out; appended: the rows copied.
Outcome CopyDeletions(TMAdoConnection& transfer, const QList<qint64>& ids, int upToMark, int* appended);

// FLAGTRASF := mark on the company's deletions that the sent transfer
// (attached to company as "sent") holds and that are still as they were
// copied; one recorded again since is left for the next export. Inside the
// marks' write transaction.
Outcome MarkSentDeletions(TMAdoConnection& company, int mark);

// The receiver's side.

// The first fault of a received package's deletions ("" when there is
// none, or no table): the columns, key and values measured against the
// company's table, and each row naming a document id and what it was.
QString CheckReceivedDeletions(TMAdoConnection& company, TMAdoConnection& transfer);

// The documents the package says the sender deleted, removed from the
// company where it received them from sender; inside the import's
// transaction. A document printed definitively (VAT register, single
// register, journal), changed here since it was received, or held by the
// rules of a deletion from its window (a saved or earlier fiscal year, a
// consolidated VAT period, paid instalments, assets moved) is left; notes
// get one line per document removed or left, and what the removal tells.
// A document removed, or not here, is mapped to kDeletedBySender with the
// package's number (order, transfer_import_versions.h): an older package
// never brings it back, the same or a later one brings a document posted
// again under its id. A deletion of a document whose copy here came in a
// later package than this one is such a document's, and stays unapplied;
// one naming a document this sender never sent here removes nothing and
// is named in notes. removedCount: how many documents were removed.
Outcome ApplyReceivedDeletions(CompanyContext& company, TMAdoConnection& transfer, const QString& sender, qint64 order,
                               QStringList* notes, int* removedCount = nullptr, const RunProgress& progress = {});

}  // namespace crv
