/*
 * Lists a sender's deletions that could not be applied here and settles them by retry, by the
 * operator's removal or by dismissal. Retry and removal both go through ApplyReceivedDeletion,
 * whose result decides: Kept leaves the entry with a fresh reason, any other result drops it
 * through ForgetKeptDeletion. Retry, removal and dismissal open a NestedTransaction, so the
 * document and its list entry change together; keeping and forgetting open none and rely on the
 * caller's. An entry is found by the sender's site and the sender's document id together, never by
 * the id alone.
 */
#include "exchange/engine/kept_deletions.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "exchange/engine/received_deletion.h"
#include "exchange/engine/transfer_import_versions.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/document_edit.h"

#include <algorithm>

namespace crv {

namespace {

// The row is written only when the reason differs, so repeated retries with the same obstacle
// leave VAROP and VARDAT alone. IS NOT also matches a null MOTIVO, which <> would miss. The
// comparison uses the same 120-character cut that was stored; with the full text, a 150-character
// reason would look changed on each retry.
Outcome UpdateReason(CompanyContext& company, const QString& sender, qint64 theirs, const QString& reason) {
  Prepared update(company.Connection(), QStringLiteral("UPDATE MOVCANCRIC SET MOTIVO = ?, VAROP = ?, VARDAT = ? WHERE "
                                                       "FILIALE = ? AND ORIGID = ? AND MOTIVO IS NOT ?"));
  if (!update.Execute({reason.left(120), company.OperatorCode(), SqlDateTime(company.Now()), sender, theirs, reason.left(120)}))
    return FailureWithReason(QStringLiteral("MOVCANCRIC"), update.Error());
  return Outcome::Success();
}

// The number of the package that brought a deletion: a copy of the
// document received in a later package is not the one it deleted.
qint64 PackageOrder(const QString& package) { return TransferNumberOf(package); }

}  // namespace

Outcome KeepReceivedDeletion(CompanyContext& company, const QString& sender, qint64 theirs,
                             const AppliedDeletion& applied, const QString& package, const QString& stamp) {
  const SentDocument& doc = applied.doc;
  ListedDocument listed;
  listed.sender = sender;
  listed.theirs = theirs;
  listed.here = applied.id;
  listed.table = doc.vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON");
  listed.TIPOREG = doc.TIPOREG;
  listed.NRDOC = doc.NRDOC;
  listed.DES = doc.DES;
  listed.DATREG = doc.DATREG;
  listed.NRPROT = doc.NRPROT;
  listed.reason = applied.why;
  listed.package = package;
  // An empty stamp is passed as null, and VARRIC is named among the columns a null leaves as they
  // were: listing the same deletion again without a stamp does not wipe the one already known.
  return WriteListedDocument(company, kKeptDeletionsTable, listed, {QStringLiteral("VARRIC")},
                             {stamp.isEmpty() ? QVariant() : QVariant(stamp)}, {QStringLiteral("VARRIC")});
}

// Each entry is applied with the whole set of deletions at hand, so the order of the list does not
// decide whether a linked pair can go. With three entries of which one is still held, *left ends
// at 1 and two leave the list. The first error stops the loop before Commit.
Outcome RetryKeptDeletions(CompanyContext& company, QStringList* notes, int* left,
                           const QHash<qint64, QString>& deletedAlso) {
  *left = 0;
  QList<KeptDeletion> listed;
  if (Outcome r = ReadKeptDeletions(company.Connection(), &listed); !r) return r;
  if (listed.isEmpty()) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // A linked pair whose deletions both wait goes together.
  QHash<qint64, QString> together = deletedAlso;
  // The caller's entries win: they carry the version the sender had received, which an empty
  // string from the list must not replace.
  for (const KeptDeletion& k : listed)
    if (!together.contains(k.here)) together.insert(k.here, QString());
  for (const KeptDeletion& k : listed) {
    AppliedDeletion applied;
    if (Outcome r = ApplyReceivedDeletion(company, k.sender, k.theirs, PackageOrder(k.package), false, &applied, 0,
                                          QString(), together);
        !r)
      return r;
    if (applied.result == AppliedDeletion::Kept) {
      ++*left;
      if (Outcome r = UpdateReason(company, k.sender, k.theirs, applied.why); !r) return r;
      continue;
    }
    // Reached for a document removed now and for one no longer here; only the removed one adds
    // lines to notes.
    if (Outcome r = ForgetKeptDeletion(company, k.sender, k.theirs); !r) return r;
    if (applied.result == AppliedDeletion::Removed && notes)
      *notes << applied.what + QStringLiteral("eliminato (cancellazione sospesa)") << applied.told;
  }
  return tx.Commit();
}

QString KeptDeletionsNote(int count) {
  return QStringLiteral("Cancellazioni ricevute sospese: %1 documenti cancellati dal trasmittente restano in questa "
                        "sede (menu Trasferimento, \"Cancellazioni ricevute sospese\")")
      .arg(count);
}

Outcome RemoveKeptDeletion(CompanyContext& company, const QString& sender, qint64 theirs, QStringList* told) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool read = false;
  // The package name is read from the list because the caller passes only the key; its number goes
  // to ApplyReceivedDeletion as the order of the deletion.
  const qint64 order = PackageOrder(
      company.Connection()
          .SelectValue(QStringLiteral("SELECT DISCNAME FROM MOVCANCRIC WHERE FILIALE = ? AND ORIGID = ?"), {sender, theirs},
                       &read)
          .toString());
  if (!read) return FailureWithReason(QStringLiteral("MOVCANCRIC"), company.Connection().LastError());
  AppliedDeletion applied;
  if (Outcome r = ApplyReceivedDeletion(company, sender, theirs, order, true, &applied); !r) return r;
  // A refusal still commits, then returns a failure carrying the reason; told is filled only when
  // the document was removed.
  if (applied.result == AppliedDeletion::Kept) {
    // The reason as it stands now, kept even though the removal is refused.
    if (Outcome r = UpdateReason(company, sender, theirs, applied.why); !r) return r;
    if (Outcome r = tx.Commit(); !r) return r;
    return Outcome::Failure(applied.what + QStringLiteral("non eliminato (") + applied.why + QLatin1Char(')'));
  }
  if (Outcome r = ForgetKeptDeletion(company, sender, theirs); !r) return r;
  if (told) *told = applied.told;
  return tx.Commit();
}

Outcome ForgetKeptDeletion(CompanyContext& company, const QString& sender, qint64 theirs) {
  return ForgetListedDocument(company, kKeptDeletionsTable, sender, theirs);
}

Outcome DismissKeptDeletion(CompanyContext& company, const QString& sender, qint64 theirs) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The entry is read before it is forgotten, since its row holds the document id, stamp and
  // package needed further down. An entry not in the list is no error: nothing is mapped and the
  // call succeeds.
  QList<KeptDeletion> listed;
  if (Outcome r = ReadKeptDeletions(company.Connection(), &listed); !r) return r;
  const auto kept = std::find_if(listed.cbegin(), listed.cend(),
                                 [&](const KeptDeletion& k) { return k.sender == sender && k.theirs == theirs; });
  if (Outcome r = ForgetKeptDeletion(company, sender, theirs); !r) return r;
  if (kept != listed.cend() && kept->here > 0) {
    // The document goes back, as seen after the deletion: the sender
    // holds it again instead of asking.
    DocumentEdit edit(company, kept->here, BookContent::None);
    if (!edit.Opened()) return edit.Refusal();
    // The mapping is stored between the opening and the closing of the edit, with the deletion's
    // own stamp and package number, so it records the deletion as the last thing seen from the
    // sender.
    if (Outcome r = MapToSeenVersion(company, *kept, kept->stamp, PackageOrder(kept->package)); !r) return r;
    if (Outcome r = edit.Close(); !r) return r;
  }
  return tx.Commit();
}

}  // namespace crv
