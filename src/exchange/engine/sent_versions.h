#pragma once
// Which version of each document this company sent, and to which site
// (MOVINVII, data/schema/upkeep_tables.h). Two installations that change
// the same document between two packages must both find out: a package
// says, through the origins it carries (transfer_origins.h), which version
// of the receiver's document the sender had received when it made its own
// (the receiver's change stamp); the receiver compares that with the
// version it last sent to that sender. The same stamp: the sender had seen
// the receiver's change, and its version follows it. Another, or none
// while one was sent: both changed it, and neither version may replace the
// other unasked (transfer_conflicts.h).
#include <QList>
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// The site an export of kind goes to, made at ownSite: the client's head
// office for the office's kinds (1, 3), the office for the head office's
// kind 2 and the head office for a secondary site's; kind 4 goes to the
// site each document came from (empty here).
QString DestinationSite(int kind, const QString& ownSite);

// Inside a write of the export's marks: the documents and deletions of ids
// from..to of the sent transfer (attached to company as "sent") that took
// the mark, recorded as sent to the kind's destination in package number,
// each with the change stamp its header went out with.
Outcome RecordSentVersions(TMAdoConnection& company, int kind, int number, qint64 from, qint64 to);

// The sends of the document here to site, the latest (by package number)
// first: the one routine that reads the record of sends.
struct SentVersion {
  bool found = false;
  QString vardat;
  qint64 number = 0;
};
Outcome SentVersionsOf(TMAdoConnection& company, qint64 here, const QString& site, QList<SentVersion>* out);

// The version of the document here last sent to site; found false when
// none was.
Outcome LastSentVersion(TMAdoConnection& company, qint64 here, const QString& site, SentVersion* out);

// Whether the document here was ever sent to site with the stamp (with
// any stamp, when stamp is empty); *recorded says whether any send of it
// to site is recorded at all (an earlier release recorded none).
Outcome WasSentWith(TMAdoConnection& company, qint64 here, const QString& site, const QString& stamp, bool* sent,
                    bool* recorded);

// Whether any send to site is recorded here.
Outcome AnySentTo(TMAdoConnection& company, const QString& site, bool* any);

// Two change stamps as stored are the same version (the same moment,
// whatever text they were stored in).
bool SameStamp(const QString& a, const QString& b);

}  // namespace crv
