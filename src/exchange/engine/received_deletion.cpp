#include "exchange/engine/received_deletion.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/self_invoice_in_step.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/listed_document.h"
#include "exchange/engine/sent_versions.h"
#include "exchange/engine/transfer_parameters.h"
#include "ledger/engine/document_edit.h"

namespace crv {

namespace {

// The document a received deletion names, as this company holds it.
QString Described(const SentDocument& doc, qint64 id) {
  const QString date = DateToDMYText(doc.DATREG);
  if (doc.vat)
    return doc.NRDOC.isEmpty() ? QStringLiteral("Documento iva del %1 (id %2)").arg(date).arg(id)
                               : QStringLiteral("Documento iva n. %1 del %2 (id %3)").arg(doc.NRDOC, date).arg(id);
  return QStringLiteral("Movimento contabile del %1 \"%2\" (id %3)").arg(date, doc.DES).arg(id);
}

QString ChangedHereReason(bool own) {
  return own ? QStringLiteral("variato in questa sede dopo l'invio")
             : QStringLiteral("variato in questa sede dopo l'importazione");
}

// Why this company cannot remove a received document it holds; empty
// when it can.
// confirmed: the operator chose to remove it although it was changed here.
// own: the document is this company's own, sent and changed by the sender
// since: changed here is changed since it was sent (FLAGTRASF 2 or below).
// Where this site recorded what it sent the sender (sent_versions.h), a
// document sent after the version the sender had received when it deleted
// it (base) is changed here too: the sender deleted what it had, not this
// site's change.
Outcome WhyKept(CompanyContext& company, const SentDocument& doc, qint64 id, bool confirmed, bool own,
                const QString& sender, const QString& base, QString* why) {
  SentVersion sent;
  if (Outcome r = LastSentVersion(company.Connection(), id, sender, &sent); !r) return r;
  const auto changedHere = [&](int flag, bool restamped) {
    if (confirmed) return false;
    if (sent.found) return flag < kMarkSent || !SameStamp(sent.vardat, base);
    return own ? flag < kMarkSent : flag == kMarkChangedSent || restamped;
  };
  why->clear();
  TMAdoConnection& db = company.Connection();
  // Printed definitively: on a stamped book it stays.
  if (doc.vat) {
    Prepared vat(db, QStringLiteral("SELECT COALESCE(OKBOLL, 0), COALESCE(NRPAGUNI, 0), COALESCE(FLAGTRASF, 0), "
                                    "VARDAT IS NOT NEWDATA FROM MOVIVA WHERE IDDOC = ?"));
    if (!vat.Query({id})) return Outcome::Failure(vat.Error());
    if (vat.Row()) {
      if (vat.Int(0) != 0) *why = QStringLiteral("già stampato in definitivo sul registro iva");
      else if (vat.Int(1) != 0) *why = QStringLiteral("già stampato in definitivo sul registro unico");
      else if (changedHere(int(vat.Int(2)), vat.Int(3) != 0))
        *why = ChangedHereReason(own);
    }
  }
  if (why->isEmpty()) {
    Prepared journal(db, QStringLiteral("SELECT COALESCE(OKBOLL, 0), COALESCE(FLAGTRASF, 0), VARDAT IS NOT NEWDATA "
                                        "FROM GIOCON WHERE IDDOC = ?"));
    if (!journal.Query({id})) return Outcome::Failure(journal.Error());
    if (journal.Row()) {
      if (journal.Int(0) != 0) *why = QStringLiteral("già stampato in definitivo sul libro giornale");
      else if (changedHere(int(journal.Int(1)), journal.Int(2) != 0))
        *why = ChangedHereReason(own);
    }
  }
  if (!why->isEmpty()) return Outcome::Success();
  // The rules of a deletion from the document's own window.
  const Outcome guards = doc.vat ? CheckEntryDocumentGuards(company, doc.TIPOREG, id, true, nullptr)
                                 : CheckJournalGuards(company, id, true, nullptr);
  if (!guards) *why = guards.Message().isEmpty() ? QStringLiteral("eliminazione non consentita") : guards.Message();
  return Outcome::Success();
}

// How the document here that a deletion names came: whether the sender
// sent it (mapped), whether it is this company's own, and the number of
// the package that brought the copy here.
struct DeletionTarget {
  bool mapped = false, own = false;
  qint64 copiedIn = 0;
};

// Only what came from this sender is this sender's to take back, and what
// it got from here (ownDocument: named by the package's origins, mapped so
// that a deletion kept is tried again as such).
Outcome FindDeletionTarget(CompanyContext& company, const QString& sender, qint64 theirs, qint64 order,
                           qint64 ownDocument, qint64* here, DeletionTarget* t) {
  StoredMapping m;
  if (Outcome r = ReadMapping(company.Connection(), sender, QStringLiteral("IDDOC"), theirs, &m); !r) return r;
  // An id kept for a document a received link named stands for nothing the
  // sender sent.
  if (m.found && !m.awaited) {
    t->mapped = true;
    *here = m.id;
    t->copiedIn = m.version.order;
    // Mapped by an earlier deletion of one of this company's own documents
    // (no version of the sender's).
    t->own = m.id > 0 && m.version.vardat.isEmpty() && t->copiedIn > 0;
  }
  if (t->mapped || ownDocument <= 0) return Outcome::Success();
  t->mapped = t->own = true;
  *here = ownDocument;
  t->copiedIn = order;
  return StoreMapping(company.Connection(),
                      {sender, QStringLiteral("IDDOC"), theirs, ownDocument, RowVersion{QString(), order > 0 ? order : 1}});
}

// A purchase linked to its self-invoice goes only with it, when the sender
// deleted both (deletedTogether: the documents here the deletions name,
// each with its base); a self-invoice alone is held by its own guards.
// *selfInvoice: the self-invoice that goes with it (0: none).
Outcome KeptForItsPair(CompanyContext& company, const QString& sender, bool confirmed,
                       const QHash<qint64, QString>& deletedTogether, AppliedDeletion* out, qint64* selfInvoice) {
  *selfInvoice = 0;
  if (!out->why.isEmpty() || !out->doc.vat || out->doc.TIPOREG != QLatin1String("1")) return Outcome::Success();
  QString name;
  if (Outcome r = SelfInvoiceLinkedTo(company, out->id, selfInvoice, &name); !r) return r;
  if (*selfInvoice <= 0) return Outcome::Success();
  if (!deletedTogether.contains(*selfInvoice)) {
    out->why = QStringLiteral("collegato al") + name + QStringLiteral(", che il trasmittente non elimina: si eliminano insieme");
    return Outcome::Success();
  }
  SentDocument self;
  if (Outcome r = ReadSentDocument(company, *selfInvoice, &self); !r) return r;
  QString selfWhy;
  if (Outcome r = WhyKept(company, self, *selfInvoice, confirmed, false, sender, deletedTogether.value(*selfInvoice),
                          &selfWhy);
      !r)
    return r;
  // Its own guards, but for the pair's (the pair goes together here).
  if (selfWhy.startsWith(QStringLiteral("L'autofattura è collegata"))) selfWhy.clear();
  if (!selfWhy.isEmpty()) out->why = QStringLiteral("autofattura collegata ") + selfWhy;
  return Outcome::Success();
}

// The document removed with the program's own remover (a linked purchase
// with its self-invoice).
Outcome RemoveReceived(CompanyContext& company, qint64 selfInvoice, AppliedDeletion* out) {
  Notices said;
  Outcome removed = Outcome::Success();
  if (selfInvoice > 0) {
    removed = DeleteEntryDocument(company, QStringLiteral("1"), out->id, &said);
  } else {
    DocumentEdit edit(company, out->id, BookContent::Both);
    removed = out->doc.vat ? DeleteVatDocument(company, edit, &said) : DeleteJournalEntry(company, edit, nullptr, &said);
  }
  if (!removed)
    return FailureWithReason(QStringLiteral("%1 IDDOC=%2: eliminazione non riuscita")
                                 .arg(out->doc.vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON"))
                                 .arg(out->id),
                             removed);
  out->result = AppliedDeletion::Removed;
  out->told = NoticeTexts(said);
  return Outcome::Success();
}

}  // namespace

Outcome ApplyReceivedDeletion(CompanyContext& company, const QString& sender, qint64 theirs, qint64 order,
                              bool confirmed, AppliedDeletion* out, qint64 ownDocument, const QString& base,
                              const QHash<qint64, QString>& deletedTogether) {
  *out = AppliedDeletion{};
  DeletionTarget target;
  if (Outcome r = FindDeletionTarget(company, sender, theirs, order, ownDocument, &out->id, &target); !r) return r;
  // The copy here came in a later package than this deletion: a document
  // the sender posted again under the id since.
  if (out->id > 0 && order > 0 && target.copiedIn > order) {
    out->result = AppliedDeletion::Later;
    return Outcome::Success();
  }
  if (out->id > 0)
    if (Outcome r = ReadSentDocument(company, out->id, &out->doc); !r) return r;
  // Not here (never received, removed here, or by an earlier import of
  // the same package): remembered as deleted, so that an older package
  // imported afterwards does not bring it back; a later one brings a
  // document posted again under the id. A version of it held waits no
  // more.
  if (!out->doc.found) {
    out->result = target.mapped ? AppliedDeletion::Absent : AppliedDeletion::NeverSent;
    if (Outcome r = ForgetListedDocument(company, kHeldVersionsTable, sender, theirs); !r) return r;
    return RememberDeletedBySender(company.Connection(), sender, theirs, order);
  }
  // A VAT document's entry without its document is not one the sender
  // sent alone.
  if (!out->doc.vat && !out->doc.journalOnly) {
    out->result = AppliedDeletion::NotAlone;
    return Outcome::Success();
  }
  out->what = Described(out->doc, out->id) + QStringLiteral(" cancellato dal trasmittente: ");
  if (Outcome r = WhyKept(company, out->doc, out->id, confirmed, target.own, sender, base, &out->why); !r) return r;
  qint64 selfInvoice = 0;
  if (Outcome r = KeptForItsPair(company, sender, confirmed, deletedTogether, out, &selfInvoice); !r) return r;
  if (!out->why.isEmpty()) {
    out->result = AppliedDeletion::Kept;
    return Outcome::Success();
  }
  if (Outcome r = RemoveReceived(company, selfInvoice, out); !r) return r;
  if (Outcome r = RememberDeletedBySender(company.Connection(), sender, theirs, order); !r) return r;
  return ForgetListedDocument(company, kHeldVersionsTable, sender, theirs);
}

}  // namespace crv
