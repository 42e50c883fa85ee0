#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "ledger/engine/sent_deletions.h"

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

// The receiver's side.

// The first fault of a received package's deletions ("" when there is
// none, or no table): the columns, key and values measured against the
// company's table, and each row naming a document id and what it was.
FailureText CheckReceivedDeletions(TMAdoConnection& company, TMAdoConnection& transfer);

// What became of one received deletion.
struct AppliedDeletion {
  enum Result {
    Removed,   // removed here
    Kept,      // here, and kept: why says why
    Absent,    // not here (never received, or removed already)
    NotAlone,  // a VAT document's entry: not one the sender sent alone
    Later,     // the copy here came in a later package than the deletion
    NeverSent, // no document of that id ever came from the sender
  } result = Absent;
  qint64 id = 0;  // the document here
  SentDocument doc;
  QString what;      // "<the document> cancellato dal trasmittente: "
  QString why;       // Kept: the reason
  QStringList told;  // Removed: what the removal told
};

// The sender's document theirs removed from this company where it received
// it from sender, with the program's own remover. A document printed
// definitively (VAT register, single register, journal), changed here
// since it was received (unless confirmed: the operator chose to remove it
// all the same), or held by the rules of a deletion from its window (a
// saved or earlier fiscal year, a consolidated VAT period, paid
// instalments, assets moved) is kept. A document removed, or not here, is
// mapped to kDeletedBySender with order, the number of the package that
// brought the deletion (0: unknown). ownDocument: this company's own
// document the package names as the sender's theirs (transfer_origins.h),
// 0 when none; mapped to it, it is removed unless changed here since it
// was sent. Inside the caller's transaction.
// base: the version of this company's document the sender had received
// when it deleted it (the package's origins), which this site's last send
// of it is measured against (sent_versions.h). A purchase linked to its
// self-invoice is removed with it when the sender deleted both
// (deletedTogether: the documents here the deletions name, each with its
// base), else kept, named; a self-invoice alone is kept by its guards.
Outcome ApplyReceivedDeletion(CompanyContext& company, const QString& sender, qint64 theirs, qint64 order,
                              bool confirmed, AppliedDeletion* out, qint64 ownDocument = 0,
                              const QString& base = QString(), const QHash<qint64, QString>& deletedTogether = {});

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
