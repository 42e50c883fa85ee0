#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace crv {

class TMAdoConnection;

// Packages of one sender may be imported out of order (2 before 1, or 1
// again after 2): an older one never takes back what a newer one brought.
// The version of a row the package brings is older than the receiver's
// copy when its change stamp (the sender's VARDAT) is older than the one
// stored with the copy's mapping; where the two stamps cannot be put in
// order (one missing, or equal to the second but written otherwise), when
// the package is older than one of the same sender already imported.
class SenderVersions {
 public:
  // Which packages of discName's sender this company imported.
  void Read(TMAdoConnection& company, const QString& discName);

  // The newest package of the same sender imported with a higher number
  // than this one; empty when none.
  const QString& NewerPackage() const { return newer_; }
  bool Older(const QVariant& incoming, const QString& stored) const;

  // The notes on what was left out, headed by the package: empty when
  // nothing was.
  void LeftOut(const QString& what) { leftOut_ << what; }
  QStringList Notes(const QString& discName) const;

 private:
  QString newer_;
  QStringList leftOut_;
};

// The sender's installation serial and transfer number a package's file
// name carries ("T-<serial>-<number>.mdb"); false for any other name.
bool ParseTransferName(const QString& name, QString* serial, int* number);

}  // namespace crv
