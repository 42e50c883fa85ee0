// The import's documents left out whole, and the versions held beside the
// documents here (transfer_conflicts.h) until the run settles them.
#include "books/company_context.h"
#include "common/dates.h"
#include "exchange/engine/import_run.h"
#include "exchange/engine/listed_document.h"
#include "exchange/engine/received_rows.h"
#include "exchange/engine/transfer_conflicts.h"

namespace crv {

namespace {

// The received version held, as the list describes it.
HeldVersion HeldVersionOf(const ImportRun::Held& h, const QString& sender, const QString& discName) {
  const PlannedDocument& p = h.plan;
  const TransferRow& head = h.rows.front();
  HeldVersion v;
  v.sender = sender;
  v.theirs = p.theirs;
  v.here = p.here;
  v.table = head.table;
  v.DATREG = DateFromSql(head.Value(QStringLiteral("DATREG")));
  if (p.vat) {
    v.TIPOREG = head.Text(QStringLiteral("TIPOREG"));
    v.NRDOC = head.Text(QStringLiteral("NRDOC"));
    v.NRPROT = head.Value(QStringLiteral("NRPROT")).toLongLong();
    v.DES = head.Text(QStringLiteral("DESIVA"));
    v.TOTFATT = head.Value(QStringLiteral("TOTFATT")).toDouble();
  } else {
    v.DES = head.Text(QStringLiteral("DESMOV"));
  }
  v.reason = p.why;
  v.package = discName;
  v.vardat = p.version.vardat;
  v.order = p.version.order;
  v.rows = HeldRowsText(h.rows);
  return v;
}

}  // namespace

bool ImportRun::Refused(qint64 id, const QString& what) {
  const auto it = refused.constFind(id);
  if (it == refused.constEnd()) return false;
  leftOut.insert(id);
  report->notes << what + QStringLiteral(" non importato: ") + *it;
  return true;
}

// A document whose copy here came from a newer version: left out whole,
// and named.
Outcome ImportRun::LeaveOutOlder(qint64 id, const RowVersion& stored, qint64 dest, bool here, const QString& what) {
  leftOut.insert(id);
  versions.LeftOut(what + QStringLiteral(" non importato: già presente in una versione più recente"));
  return here ? StoreIdMap(QStringLiteral("IDDOC"), id, true, stored, dest) : Outcome::Success();
}

void ImportRun::Hold(const PlannedDocument& p, const QString& what) {
  if (!held.contains(p.theirs)) heldOrder << p.theirs;
  held.insert(p.theirs, Held{p, what, {}});
}

// The sender's version of a document stands: whatever an earlier package
// of it left waiting here (a version held, a deletion kept) is settled.
Outcome ImportRun::Settled(qint64 id) {
  if (!anythingWaits) return Outcome::Success();
  if (Outcome r = ForgetListedDocument(company, kHeldVersionsTable, sender, id); !r) return r;
  return ForgetListedDocument(company, kKeptDeletionsTable, sender, id);
}

// The versions held this run: one already here as received settles (both
// ends made the same change); one of a pair is written with the other side
// when the pair stays whole; the others are listed.
Outcome ImportRun::SettleHeld() {
  for (const qint64 id : std::as_const(heldOrder)) {
    const Held& h = held[id];
    const PlannedDocument& p = h.plan;
    if (h.rows.isEmpty()) return Outcome::Failure(h.what + QStringLiteral(": righe non lette"));
    HeldVersion v = HeldVersionOf(h, sender, discName);
    if (p.wasHere) {
      bool same = false;
      if (Outcome r = RowsAlreadyHere(Db(), p.here, h.rows, &same); !r) return r;
      if (same) {
        if (Outcome r = StoreIdMap(QStringLiteral("IDDOC"), id, true, p.version, p.here); !r) return r;
        if (Outcome r = Settled(id); !r) return r;
        continue;
      }
    }
    if (p.action == PlannedDocument::Pair) {
      QStringList told;
      const Outcome applied = ApplyHeldVersion(company, v, &told);
      if (applied) {
        lastDocumentMap.reset();
        report->notes << h.what + QStringLiteral(" variato dal trasmittente: sostituito");
        continue;
      }
      if (applied.kind() != FailureKind::Refused) return applied;
      v.pair = true;
      v.reason = QStringLiteral("acquisto e autofattura collegati: la versione ricevuta attende quella dell'altro");
      report->notes << h.what + QStringLiteral(" non sostituito: ") + applied.Message();
    } else {
      report->notes << h.what + QStringLiteral(": ") + p.why +
                           QStringLiteral(", non sostituito (elenco \"Documenti variati in entrambe le sedi\")");
    }
    if (Outcome r = HoldReceivedVersion(company, v); !r) return r;
  }
  return Outcome::Success();
}

}  // namespace crv
