#include "exchange/engine/received_deletions.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/received_deletion.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

namespace {

const QString kTable = QString::fromLatin1(kDeletionsTable);

// A received deletion as the sender describes it (IDDOC, TABNAME, DATREG,
// NRDOC, DES of its row), with the sender's id.
QString DescribedAsSent(const QVariantList& row) {
  const QString date = DateToDMYText(DateFromSql(row.value(2)));
  const QString number = row.value(3).toString().trimmed();
  const QString id = row.value(0).toString();
  if (row.value(1).toString().trimmed() == QLatin1String("MOVIVA"))
    return number.isEmpty() ? QStringLiteral("Documento iva del %1 (id %2 del trasmittente)").arg(date, id)
                            : QStringLiteral("Documento iva n. %1 del %2 (id %3 del trasmittente)").arg(number, date, id);
  return QStringLiteral("Movimento contabile del %1 \"%2\" (id %3 del trasmittente)")
      .arg(date, row.value(4).toString().trimmed(), id);
}

// The documents here the package's deletions name, each with the version
// the sender had received, and those the list keeps: a linked pair goes
// when both are deleted.
Outcome DeletedTogether(CompanyContext& company, const QString& sender, const QList<QVariantList>& deleted,
                        const QHash<qint64, qint64>& ownDocuments, const QHash<qint64, QString>& bases,
                        QHash<qint64, QString>* together) {
  for (const QVariantList& row : deleted) {
    const qint64 theirs = row.at(0).toLongLong();
    StoredMapping m;
    if (Outcome r = LookupDocumentMapping(company.Connection(), sender, ownDocuments, theirs, &m); !r) return r;
    if (m.found && !m.awaited && m.id > 0) together->insert(m.id, bases.value(theirs));
  }
  QList<KeptDeletion> listed;
  if (Outcome r = ReadKeptDeletions(company.Connection(), &listed); !r) return r;
  for (const KeptDeletion& k : listed)
    if (!together->contains(k.here)) together->insert(k.here, QString());
  return Outcome::Success();
}

// One deletion of the package and what became of it.
struct Pending {
  const QVariantList* row;
  AppliedDeletion applied;
};

// A document the sender deleted with what stood in its way (an invoice
// with its collection) goes in the same import: what one removal kept is
// tried again after the others, as long as a pass removes something.
// pending: in, every deletion; out, those kept.
Outcome ApplyInPasses(CompanyContext& company, const QString& sender, qint64 order, const QHash<qint64, qint64>& own,
                      const QHash<qint64, QString>& bases, const QHash<qint64, QString>& together,
                      QList<Pending>* pending, QStringList* notes, int* removed, const RunProgress& progress) {
  for (bool first = true;; first = false) {
    bool removedNow = false;
    QList<Pending> still;
    for (Pending& p : *pending) {
      if (first) progress.Step();
      const qint64 theirs = p.row->at(0).toLongLong();
      if (Outcome r = ApplyReceivedDeletion(company, sender, theirs, order, false, &p.applied, own.value(theirs),
                                            bases.value(theirs), together);
          !r)
        return r;
      if (p.applied.result == AppliedDeletion::Kept) {
        still.append(p);
      } else if (p.applied.result == AppliedDeletion::Removed) {
        removedNow = true;
        ++*removed;
        if (notes) *notes << p.applied.what + QStringLiteral("eliminato") << p.applied.told;
      } else if (p.applied.result == AppliedDeletion::NeverSent && notes) {
        *notes << DescribedAsSent(*p.row) + QStringLiteral(" cancellato dal trasmittente: non è tra i movimenti "
                                                            "ricevuti dal trasmittente, ignorato");
      }
    }
    *pending = still;
    if (!removedNow || pending->isEmpty()) return Outcome::Success();
  }
}

}  // namespace

Outcome ApplyReceivedDeletions(CompanyContext& company, TMAdoConnection& transfer, const QString& sender,
                               qint64 order, const QString& package, QStringList* notes, int* removedCount,
                               const RunProgress& progress, const QHash<qint64, qint64>& ownDocuments,
                               const QHash<qint64, QString>& bases) {
  int removed = 0;
  QList<QVariantList> deleted;
  if (!TableColumns(transfer, kTable).isEmpty() &&
      !transfer.Select(QStringLiteral("SELECT IDDOC, TABNAME, DATREG, NRDOC, DES, VARDAT FROM MOVCANC ORDER BY IDDOC"),
                       {}, &deleted))
    return FailureWithReason(kTable, transfer.LastError());
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  QHash<qint64, QString> together;
  if (Outcome r = DeletedTogether(company, sender, deleted, ownDocuments, bases, &together); !r) return r;
  // The deletions kept by earlier imports first: what stood in their way
  // may be gone.
  int kept = 0;
  if (Outcome r = RetryKeptDeletions(company, notes, &kept, together); !r) return r;
  if (!deleted.isEmpty()) progress.Phase(QStringLiteral("Importa movimenti cancellati ..."), int(deleted.size()));
  QList<Pending> pending;
  for (const QVariantList& row : deleted) pending.append(Pending{&row, {}});
  if (Outcome r = ApplyInPasses(company, sender, order, ownDocuments, bases, together, &pending, notes, &removed, progress);
      !r)
    return r;
  for (const Pending& p : pending) {
    if (Outcome r = KeepReceivedDeletion(company, sender, p.row->at(0).toLongLong(), p.applied, package,
                                         p.row->at(5).isNull() ? QString() : p.row->at(5).toString());
        !r)
      return r;
    if (notes) *notes << p.applied.what + QStringLiteral("non eliminato (") + p.applied.why + QLatin1Char(')');
  }
  // What this package removed may have been what kept an earlier one.
  if (removed > 0 && kept > 0)
    if (Outcome r = RetryKeptDeletions(company, notes, &kept, together); !r) return r;
  // Counted as listed now: a deletion received again is one entry.
  if (!pending.isEmpty())
    kept = company.Connection().SelectValue(QStringLiteral("SELECT count(*) FROM MOVCANCRIC")).toInt();
  if (kept > 0 && notes) *notes << KeptDeletionsNote(kept);
  if (removedCount) *removedCount = removed;
  return tx.Commit();
}

}  // namespace crv
