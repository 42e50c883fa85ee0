#include "exchange/engine/transfer_plan.h"

#include "books/paracon.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "data/short_reads.h"
#include "exchange/engine/sent_versions.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

using Mapping = StoredMapping;

// The company's look-ups of the plan, a few per document of the package,
// in short read transactions (data/short_reads.h).
class PlanReads {
 public:
  PlanReads(TMAdoConnection& company, const QString& sender, const QHash<qint64, qint64>& own)
      : db_(company), sender_(sender), own_(own), reads_(company) {}

  Mapping Map(qint64 theirs) {
    Mapping m;
    if (!Reading()) return m;
    if (const Outcome r = LookupDocumentMapping(db_, sender_, own_, theirs, &m); !r && failure_) failure_ = r;
    return m;
  }

  bool Has(const QString& table, qint64 id, const QString& also = {}) {
    if (id <= 0 || !Reading()) return false;
    Prepared find(db_, QStringLiteral("SELECT 1 FROM %1 WHERE IDDOC = ?%2").arg(table, also));
    if (!find.Query({id})) return Failed(find.Error()), false;
    return find.Row();
  }

  // FLAGTRASF of the document's header (its VAT header, else its journal's).
  int Mark(qint64 id, bool vat) {
    if (!Reading()) return 0;
    Prepared read(db_, QStringLiteral("SELECT COALESCE(FLAGTRASF, 0) FROM %1 WHERE IDDOC = ?")
                           .arg(vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON")));
    if (!read.Query({id})) return Failed(read.Error()), 0;
    return read.Row() ? int(read.Int(0)) : 0;
  }

  // The deletion of the document recorded here: found, and its mark.
  bool Deletion(qint64 id, int* mark) {
    *mark = 0;
    if (!hasDeletions_ || !Reading()) return false;
    Prepared read(db_, QStringLiteral("SELECT COALESCE(FLAGTRASF, 0) FROM MOVCANC WHERE IDDOC = ?"));
    if (!read.Query({id})) return Failed(read.Error()), false;
    if (!read.Row()) return false;
    *mark = int(read.Int(0));
    return true;
  }

  SentVersion LastSent(qint64 id) {
    SentVersion v;
    if (!Reading()) return v;
    if (const Outcome r = LastSentVersion(db_, id, sender_, &v); !r) failure_ = r;
    return v;
  }

  bool InsideConsolidated(const QDate& date) {
    if (!date.isValid()) return false;
    auto it = consolidated_.find(date.year());
    if (it == consolidated_.end()) {
      QDate last;
      if (!Reading()) return false;
      if (const Outcome r = ReadLastConsolidatedVat(db_, date.year(), &last); !r) failure_ = r;
      it = consolidated_.insert(date.year(), last);
    }
    return it->isValid() && date <= *it;
  }

  // The other side here of a linked purchase and self-invoice (0 when the
  // document is neither).
  qint64 PairedWith(qint64 id) {
    if (!Reading()) return 0;
    Prepared read(db_, QStringLiteral(
                           "SELECT CASE WHEN TRIM(d.TIPOREG) = '1' AND COALESCE(d.OKLINKAUTOFT, 0) <> 0 THEN (SELECT "
                           "s.IDDOC FROM MOVIVA AS s WHERE s.IDDOC = d.IDDOCAUTOFT AND TRIM(s.TIPOREG) = '2') WHEN "
                           "TRIM(d.TIPOREG) = '2' THEN (SELECT p.IDDOC FROM MOVIVA AS p WHERE p.IDDOCAUTOFT = d.IDDOC "
                           "AND COALESCE(p.OKLINKAUTOFT, 0) <> 0 AND TRIM(p.TIPOREG) = '1' ORDER BY p.IDDOC LIMIT 1) "
                           "END FROM MOVIVA AS d WHERE d.IDDOC = ?"));
    if (!read.Query({id})) return Failed(read.Error()), 0;
    return read.Row() ? read.Int(0) : 0;
  }

  void ReadsDeletions(bool has) { hasDeletions_ = has; }
  const Outcome& Failure() const { return failure_; }

 private:
  void Failed(const FailureText& error) {
    if (failure_) failure_ = FailureWithReason(QStringLiteral("Lettura della ditta non riuscita"), error);
  }

  // Before each look-up; false once a read failed.
  bool Reading() {
    if (const Outcome r = reads_.Next(); !r && failure_) failure_ = r;
    return bool(failure_);
  }

  TMAdoConnection& db_;
  QString sender_;
  const QHash<qint64, qint64>& own_;
  QHash<int, QDate> consolidated_;
  bool hasDeletions_ = false;
  Outcome failure_ = Outcome::Success();
  ShortReads reads_;
};

namespace {

// Why the version here may not be replaced by the sender's: changed here
// since it was last sent to that sender, or sent in a version the sender
// had not received when it made its own (base). Empty when it may.
QString ChangedHereSinceSent(PlanReads& read, qint64 here, bool vat, const QString& base) {
  if (read.Mark(here, vat) < kMarkSent)
    return QStringLiteral("variato in entrambe le sedi (in questa sede non ancora inviato)");
  const SentVersion sent = read.LastSent(here);
  if (sent.found && !SameStamp(sent.vardat, base))
    return QStringLiteral("variato in entrambe le sedi (inviato da questa sede dopo la versione del trasmittente)");
  return {};
}

// Why a version of a document deleted here may not bring it back: the
// sender made it before it received the deletion. Empty when it may (the
// sender kept the document knowing of the deletion, or the deletion is
// not this company's).
QString DeletedHereSinceSent(PlanReads& read, qint64 here, const QString& base) {
  int mark = 0;
  if (!read.Deletion(here, &mark)) return {};
  if (mark < kMarkSent) return QStringLiteral("eliminato in questa sede e variato dal trasmittente");
  const SentVersion sent = read.LastSent(here);
  if (sent.found && !SameStamp(sent.vardat, base))
    return QStringLiteral("eliminato in questa sede e variato dal trasmittente prima di riceverne l'eliminazione");
  return {};
}

}  // namespace

Outcome TransferPlan::Build(TMAdoConnection& company, TMAdoConnection& transfer, const QString& discName,
                            const QString& receiverSite) {
  *this = TransferPlan{};
  seen_ = OtherCommitsSeen(company);
  sender_ = transfer.SelectValue(QStringLiteral("SELECT TRIM(SEDE) FROM INFO WHERE COD = '01'")).toString();
  if (Outcome r = versions_.Read(company, discName); !r) return r;
  if (Outcome r = ReadOwnOrigins(transfer, receiverSite, &own_); !r) return r;
  if (Outcome r = ReadOriginBases(transfer, receiverSite, &bases_); !r) return r;
  PlanReads read(company, sender_, own_);
  read.ReadsDeletions(!TableColumns(company, QString::fromLatin1(kDeletionsTable)).isEmpty());
  if (Outcome r = PlanHeaders(read, transfer, true); !r) return r;
  if (Outcome r = PlanHeaders(read, transfer, false); !r) return r;
  HoldPairsApart(read);
  if (!read.Failure()) return read.Failure();
  if (Outcome r = PlanDeletions(read, transfer); !r) return r;
  if (!read.Failure()) return read.Failure();
  built_ = true;
  return Outcome::Success();
}

// The package's VAT documents, or its journal entries alone, each planned;
// one that simply comes as new is not listed.
Outcome TransferPlan::PlanHeaders(PlanReads& read, TMAdoConnection& transfer, bool vat) {
  const QString table = vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON");
  Prepared rows(transfer, QStringLiteral("SELECT IDDOC, VARDAT, DATREG, COALESCE(FLAGTRASF, 0) FROM %1%2 ORDER BY "
                                         "DATREG, IDDOC")
                              .arg(table, vat ? QString() : QStringLiteral(" WHERE COALESCE(OKIVA, 0) = 0")));
  if (!rows.Query({})) return FailureWithReason(table, rows.Error());
  for (; rows.Row(); rows.Next()) {
    PlannedDocument d = PlanHeader(read, vat, rows.Int(0), rows.Value(1), DateFromSql(rows.Value(2)), int(rows.Int(3)));
    if (!read.Failure()) return read.Failure();
    if (d.action == PlannedDocument::New && d.here == 0 && !d.mapped && !d.own && d.ownNotHere == 0) continue;
    index_.insert(d.theirs, int(documents_.size()));
    documents_.append(std::move(d));
  }
  if (!rows.Error().isEmpty()) return FailureWithReason(table, rows.Error());
  return Outcome::Success();
}

// One header: what the import will do with it.
PlannedDocument TransferPlan::PlanHeader(PlanReads& read, bool vat, qint64 theirs, const QVariant& vardat,
                                         const QDate& date, int senderMark) const {
  const QString header = vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON");
  PlannedDocument d;
  d.theirs = theirs;
  d.vat = vat;
  d.vardat = vardat.toString();
  d.base = bases_.value(theirs);
  Mapping m = read.Map(theirs);
  if (m.found && m.id == kDeletedBySender) {
    if (versions_.BeforeDeletion(m.version.order)) {
      d.action = PlannedDocument::Deleted;
      return d;
    }
    m = Mapping{};  // posted again under its id since
  }
  // A link received before it kept it an id.
  const qint64 awaited = m.awaited ? m.id : 0;
  if (m.awaited) m = Mapping{};
  // This company's own document is not here as such (gone since it was
  // sent, or of the other kind): the sender's comes as a document of its
  // own, unless this company deleted it after the version the sender
  // changed.
  if (m.own && !(read.Has(header, m.id) && (vat || !read.Has(QStringLiteral("MOVIVA"), m.id)))) {
    if (HeldAgainstOwnDeletion(read, vardat, m.id, &d)) return d;
    d.ownNotHere = m.id;
    m = Mapping{};
  }
  d.own = m.own;
  d.mapped = m.found && !m.own;
  d.stored = m.own ? RowVersion{} : m.version;
  d.here = m.found ? m.id : awaited;
  d.wasHere = read.Has(header, d.here);
  d.version = versions_.Kept(vardat, d.stored, d.mapped);
  const bool changed = d.wasHere && (m.own ? senderMark != kMarkSent : m.version.vardat != vardat.toString());
  if (d.mapped && versions_.Older(vardat, m.version)) {
    d.action = PlannedDocument::Older;
    d.version = m.version;
  } else if (vat && read.InsideConsolidated(date)) {
    d.action = PlannedDocument::Closed;
    d.why = !d.wasHere || changed ? QStringLiteral("periodo iva già consolidato") : QString();
  } else if (changed) {
    d.why = ChangedHereSinceSent(read, d.here, vat, d.base);
    d.action = d.why.isEmpty() ? PlannedDocument::Replace : PlannedDocument::Conflict;
  } else if (d.wasHere) {
    d.action = PlannedDocument::Same;
  } else if (d.mapped && d.here > 0) {
    // Mapped to a document deleted here.
    d.why = DeletedHereSinceSent(read, d.here, d.base);
    d.action = d.why.isEmpty() ? PlannedDocument::New : PlannedDocument::Conflict;
  }
  return d;
}

// This company's own document, deleted here after the version the sender
// changed: the sender's version is held beside the deletion, with the
// version it is, which the choice sends back.
bool TransferPlan::HeldAgainstOwnDeletion(PlanReads& read, const QVariant& vardat, qint64 here,
                                          PlannedDocument* d) const {
  d->why = DeletedHereSinceSent(read, here, d->base);
  if (d->why.isEmpty()) return false;
  d->action = PlannedDocument::Conflict;
  d->here = here;
  d->own = true;
  d->version = versions_.Kept(vardat, RowVersion{}, false);
  return true;
}

// A linked purchase or self-invoice whose other side the package does not
// bring as well: the pair must stay whole.
void TransferPlan::HoldPairsApart(PlanReads& read) {
  QHash<qint64, qint64> replaced;  // here -> theirs
  for (const PlannedDocument& d : std::as_const(documents_))
    if (d.vat && d.here > 0 && d.action == PlannedDocument::Replace) replaced.insert(d.here, d.theirs);
  for (PlannedDocument& d : documents_) {
    if (!d.vat || d.action != PlannedDocument::Replace) continue;
    const qint64 other = read.PairedWith(d.here);
    if (other <= 0 || replaced.contains(other)) continue;
    d.action = PlannedDocument::Pair;
    d.pairWith = other;
  }
}

// The deletions, and the document each names here.
Outcome TransferPlan::PlanDeletions(PlanReads& read, TMAdoConnection& transfer) {
  const QString table = QString::fromLatin1(kDeletionsTable);
  if (TableColumns(transfer, table).isEmpty()) return Outcome::Success();
  Prepared rows(transfer, QStringLiteral("SELECT IDDOC FROM MOVCANC ORDER BY IDDOC"));
  if (!rows.Query({})) return FailureWithReason(table, rows.Error());
  for (; rows.Row(); rows.Next()) {
    PlannedDeletion del;
    del.theirs = rows.Int(0);
    del.base = bases_.value(del.theirs);
    const Mapping m = read.Map(del.theirs);
    if (m.found && !m.awaited && m.id > 0) {
      del.here = m.id;
      del.own = m.own;
      del.later = versions_.Order() > 0 && !m.own && m.version.order > versions_.Order();
    }
    deletions_.append(del);
  }
  if (!rows.Error().isEmpty()) return FailureWithReason(table, rows.Error());
  return Outcome::Success();
}

void TransferPlan::Refuse(const QMap<qint64, QString>& refused) {
  refused_ = refused;
  for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
    auto found = index_.constFind(it.key());
    if (found == index_.constEnd()) {
      PlannedDocument d;
      d.theirs = it.key();
      found = index_.insert(it.key(), int(documents_.size()));
      documents_.append(d);
    }
    PlannedDocument& d = documents_[*found];
    d.action = PlannedDocument::Refused;
    d.why = it.value();
  }
}

PlannedDocument TransferPlan::Of(qint64 theirs, bool vat, const QVariant& vardat) const {
  if (const PlannedDocument* d = Find(theirs)) return *d;
  PlannedDocument d;
  d.theirs = theirs;
  d.vat = vat;
  d.vardat = vardat.toString();
  d.version = versions_.Kept(vardat, RowVersion{}, false);
  return d;
}

bool TransferPlan::Stale(TMAdoConnection& company) const { return !built_ || OtherCommitsSeen(company) != seen_; }

const PlannedDocument* TransferPlan::Find(qint64 theirs) const {
  const auto it = index_.constFind(theirs);
  return it == index_.constEnd() ? nullptr : &documents_[*it];
}

}  // namespace crv
