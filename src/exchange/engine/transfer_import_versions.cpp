/*
 * Orders what a package brings against what the company already took from the same sender, by
 * package number. Read fills the counters and the set of imported numbers that the comparisons
 * rest on, so it has to run first. OrderEarlierMappings then numbers the unnumbered mappings, and
 * Notes words what LeftOut collected.
 */
#include "exchange/engine/transfer_import_versions.h"
#include "exchange/engine/received_packages.h"

#include <QList>

#include <algorithm>

#include "data/failure_reason.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome SenderVersions::Read(TMAdoConnection& company, const QString& discName) {
  order_ = 0;
  earlier_ = 0;
  imported_.clear();
  newer_.clear();
  leftOut_.clear();
  QString serial;
  int number = 0;
  if (!ParseTransferName(discName, &serial, &number)) return Outcome::Success();
  order_ = number;
  QList<ReceivedPackage> received;
  if (Outcome r = ReadReceivedPackages(company, &received); !r) return r;
  for (const ReceivedPackage& row : received) {
    QString theirs;
    int taken = 0;
    if (!ParseTransferName(row.name, &theirs, &taken) ||
        theirs.compare(serial, Qt::CaseInsensitive) != 0)
      continue;
    earlier_ = std::max<qint64>(earlier_, taken);
    imported_.insert(taken);
    if (taken <= number) continue;
    // The running maximum: package 2 with 3 and 5 already received ends with the name of 5 in
    // newer_.
    number = taken;
    newer_ = row.name;
  }
  return Outcome::Success();
}

// Only NULL numbers are filled, so a repeat changes nothing.
Outcome SenderVersions::OrderEarlierMappings(TMAdoConnection& company, const QString& sender) const {
  if (earlier_ <= 0) return Outcome::Success();
  for (const char* table : {"IMP_IDDOC", "IMP_CODICI"}) {
    Prepared order(company, QStringLiteral("UPDATE %1 SET NRTRASF = ? WHERE FILIALE = ? AND NRTRASF IS NULL")
                                .arg(QLatin1String(table)));
    if (!order.Execute({earlier_, sender}))
      return FailureWithReason(QLatin1String(table), order.Error());
  }
  return Outcome::Success();
}

// An equal stamp is never older, whatever the numbers. Package 2 against an unnumbered version,
// with 3 the newest imported, compares 2 < 3 and is older.
bool SenderVersions::Older(const QVariant& incoming, const RowVersion& stored) const {
  if (incoming.toString() == stored.vardat) return false;
  const qint64 theirs = Ordered(stored.order);
  if (order_ == 0) return theirs > 0;
  return order_ < theirs;
}

RowVersion SenderVersions::Kept(const QVariant& incoming, const RowVersion& stored, bool found) const {
  if (!found) return {incoming.toString(), order_};
  if (Older(incoming, stored)) return {stored.vardat, Ordered(stored.order)};
  if (incoming.toString() == stored.vardat) return {stored.vardat, stored.order > 0 ? stored.order : order_};
  return {incoming.toString(), order_};
}

// With either number unknown the copy counts as older than the deletion; equal numbers do not.
bool SenderVersions::BeforeDeletion(qint64 deletedIn) const {
  const qint64 deletion = Ordered(deletedIn);
  if (deletion == 0 || order_ == 0) return true;
  return order_ < deletion;
}

bool SenderVersions::MayBeStale(qint64 number) const {
  const qint64 from = number > 0 ? number : earlier_;
  const qint64 latest = std::max(order_, earlier_);
  // This package's own number is no gap, since it is being imported now. For a version from 2,
  // this package 5 and only 3 imported in between, 4 is missing and the answer is true.
  for (qint64 k = from + 1; k <= latest; ++k)
    if (k != order_ && !imported_.contains(k)) return true;
  return false;
}

QStringList SenderVersions::Notes(const QString& discName) const {
  if (leftOut_.isEmpty()) return {};
  const QString head =
      newer_.isEmpty()
          ? QStringLiteral("Trasferimento %1: documenti già importati in una versione più recente, non sostituiti:")
                .arg(discName)
          : QStringLiteral("Trasferimento %1 precedente a %2, già importato: i documenti già importati in una "
                           "versione più recente non sono stati sostituiti:")
                .arg(discName, newer_);
  return QStringList{head} + leftOut_;
}

}  // namespace crv
