#pragma once
// One deletion a sender sent, applied to what this company received from
// it (the package's deletions: received_deletions.h; those kept:
// kept_deletions.h).
#include <QHash>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "ledger/engine/sent_deletions.h"

namespace crv {

class CompanyContext;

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

}  // namespace crv
