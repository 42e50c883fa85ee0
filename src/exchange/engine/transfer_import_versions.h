#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/outcome.h"
#include "exchange/engine/transfer_numbers.h"

namespace crv {

class TMAdoConnection;

// Packages of one sender may be imported out of order (2 before 1, or 1
// again after 2): an older one never takes back what a newer one brought.
// What is newer is told by the sender's own count, never by a clock (its
// workstations' clocks differ, and a wrong date would stand for good):
// every row of a package is the sender's state at that package's copy, so
// its version is ordered by the package's number, which the sender's
// exports draw in turn (T-<serial>-<number>.mdb); its change stamp (the
// sender's VARDAT) only tells whether two versions are the same. The
// receiver keeps with each mapping (IMP_IDDOC, IMP_CODICI) the stamp and
// the number of the package of the version it holds (NRTRASF).
//
// A mapping stored by an earlier release has no number: it came from one
// of the packages of that sender imported so far, so it counts as the
// newest of them (the first import of this release writes that number
// into it). A package whose name carries no number is older than any
// numbered version; against a version without a number either, any other
// stamp replaces it, as the earlier release did.
struct RowVersion {
  QString vardat;     // the sender's change stamp, as stored
  qint64 order = 0;   // the number of the package it came in; 0 unknown
};

class SenderVersions {
 public:
  // Which packages of discName's sender this company imported, and this
  // package's number. A read that fails (a busy company) is a failure:
  // nothing is ordered by what could not be read.
  Outcome Read(TMAdoConnection& company, const QString& discName);

  // The number of this package; 0 when its name carries none.
  qint64 Order() const { return order_; }
  // The newest package of the same sender imported with a higher number
  // than this one; empty when none.
  const QString& NewerPackage() const { return newer_; }

  // The mappings of sender stored by an earlier release take the number
  // they count as (above). Inside the import's transaction.
  Outcome OrderEarlierMappings(TMAdoConnection& company, const QString& sender) const;

  // The incoming version (its stamp) is older than the stored one: left
  // out.
  bool Older(const QVariant& incoming, const RowVersion& stored) const;
  // The version a mapping holds once this package is through: the stored
  // one when the incoming is older or the same (the same raised to this
  // package's number), else the incoming.
  RowVersion Kept(const QVariant& incoming, const RowVersion& stored, bool found) const;
  // A document the sender deleted in package deletedIn (kDeletedBySender):
  // this package's copy of it is older than the deletion (a copy of the
  // same package or a later one is a document posted again under its id).
  bool BeforeDeletion(qint64 deletedIn) const;

  // A version that came in package number (0: unknown, the newest
  // imported) may have been changed or deleted since by a package of the
  // sender not imported yet: one numbered after it, up to this one or the
  // newest imported, is missing. What such a version settles is not held
  // against what this package brings.
  bool MayBeStale(qint64 number) const;

  // The notes on what was left out, headed by the package: empty when
  // nothing was.
  void LeftOut(const QString& what) { leftOut_ << what; }
  QStringList Notes(const QString& discName) const;

 private:
  qint64 Ordered(qint64 stored) const { return stored > 0 ? stored : earlier_; }

  qint64 order_ = 0;
  qint64 earlier_ = 0;  // the newest package of this sender imported so far
  QSet<qint64> imported_;  // the numbers of this sender imported so far
  QString newer_;
  QStringList leftOut_;
};

}  // namespace crv
