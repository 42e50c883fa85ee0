#pragma once
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The deletions a transfer carries (the receiver applies them:
// received_deletions.h): the documents the sender deleted after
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

// FLAGTRASF := mark on the company's deletions of ids from..to that the
// sent transfer (attached to company as "sent") holds and that are still
// as they were copied; one recorded again since is left for the next
// export. Inside a write transaction of the marks.
Outcome MarkSentDeletions(TMAdoConnection& company, int mark, qint64 from, qint64 to);

// The documents of ids from..to the sent transfer (attached to company as
// "sent") holds that the company no longer has: deleted by another
// workstation while the export copied them, when their removal could not
// yet know they went out. Their deletions are recorded (FLAGTRASF 1, kept
// when already recorded) for the next export. Inside a write transaction
// of the marks.
Outcome RecordDeletionsOfSent(CompanyContext& company, qint64 from, qint64 to);

// The receiver's check: the first fault of a received package's deletions ("" when there is
// none, or no table): the columns, key and values measured against the
// company's table, and each row naming a document id and what it was.
FailureText CheckReceivedDeletions(TMAdoConnection& company, TMAdoConnection& transfer);

}  // namespace crv
