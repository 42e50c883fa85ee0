#include "exchange/engine/transfer_deletions.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/self_invoice_in_step.h"
#include "exchange/engine/sent_versions.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/transfer_conflicts.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_plan.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/transfer_validation.h"
#include "ledger/engine/sent_deletions.h"

namespace crv {

namespace {

const QString kTable = QString::fromLatin1(kDeletionsTable);

// The ids as a JSON array, for json_each(?).
QString JsonIds(const QList<qint64>& ids) {
  QStringList items;
  items.reserve(ids.size());
  for (const qint64 id : ids) items << QString::number(id);
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}


// "name/pk" of each column of the table in schema, in order.
QStringList Shape(TMAdoConnection& db, const QString& schema) {
  QList<QVariantList> rows;
  db.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, ?) ORDER BY cid"), {kTable, schema}, &rows);
  QStringList shape;
  for (const QVariantList& r : rows) shape << r[0].toString().toUpper() + QLatin1Char('/') + r[1].toString();
  return shape;
}

// The document a received deletion names, as this company holds it.
QString Described(const SentDocument& doc, qint64 id) {
  const QString date = DateToDMYText(doc.DATREG);
  if (doc.vat)
    return doc.NRDOC.isEmpty() ? QStringLiteral("Documento iva del %1 (id %2)").arg(date).arg(id)
                               : QStringLiteral("Documento iva n. %1 del %2 (id %3)").arg(doc.NRDOC, date).arg(id);
  return QStringLiteral("Movimento contabile del %1 \"%2\" (id %3)").arg(date, doc.DES).arg(id);
}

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

}  // namespace

Outcome ExtractDeletions(TMAdoConnection& company, int kind, const QString& site, QList<qint64>* ids) {
  ids->clear();
  const TransferKind& k = TransferKindOf(kind);
  QString sql = QStringLiteral("SELECT MOVCANC.IDDOC FROM MOVCANC");
  QVariantList params;
  if (k.oneSite) {
    sql += QStringLiteral(" INNER JOIN IMP_IDDOC ON IMP_IDDOC.DESTID = MOVCANC.IDDOC AND IMP_IDDOC.TABNAME = 'IDDOC' "
                          "AND IMP_IDDOC.FILIALE = ?");
    params << (site.trimmed().isEmpty() ? QString::fromLatin1(kHeadOfficeSite) : site.trimmed());
  }
  sql += QStringLiteral(" WHERE COALESCE(MOVCANC.FLAGTRASF, 0) <= ? ORDER BY MOVCANC.IDDOC");
  params << k.selectUpToMark;
  Prepared read(company, sql);
  if (!read.Query(params))
    return FailureWithReason(QStringLiteral("Estrazione dei movimenti cancellati non riuscita"), read.Error());
  for (; read.Row(); read.Next()) ids->append(read.Int(0));
  if (!read.Error().isEmpty())
    return FailureWithReason(QStringLiteral("Estrazione dei movimenti cancellati non riuscita"), read.Error());
  return Outcome::Success();
}

Outcome OpenDeletionsTable(TMAdoConnection& transfer) {
  if (Outcome made = MakeTransferTableAsCompany(transfer, kTable); !made) return made;
  if (Shape(transfer, QStringLiteral("main")) != Shape(transfer, QStringLiteral("co")))
    return TransferTableUnlikeCompany(kTable);
  return Outcome::Success();
}

Outcome CopyDeletions(TMAdoConnection& transfer, const QList<qint64>& ids, int upToMark, int* appended) {
  *appended = 0;
  if (ids.isEmpty()) return Outcome::Success();
  Prepared copy(transfer, QStringLiteral("INSERT INTO main.MOVCANC SELECT c.* FROM co.MOVCANC AS c WHERE c.IDDOC IN "
                                         "(SELECT value FROM json_each(?)) AND COALESCE(c.FLAGTRASF, 0) <= ? AND "
                                         "NOT EXISTS (SELECT 1 FROM main.MOVCANC AS m WHERE m.IDDOC = c.IDDOC) "
                                         "ORDER BY c.IDDOC"));
  if (!copy.Execute({JsonIds(ids), upToMark}))
    return FailureWithReason(QStringLiteral("Tabella ") + kTable, copy.Error());
  *appended = int(copy.Changes());
  return Outcome::Success();
}

Outcome MarkSentDeletions(TMAdoConnection& company, int mark, qint64 from, qint64 to) {
  if (!HasTableIn(company, QStringLiteral("sent"), kTable)) return Outcome::Success();
  // Every column as copied, byte for byte: a deletion recorded again since
  // is sent again.
  QList<QVariantList> columns;
  if (!company.Select(QStringLiteral("SELECT name FROM pragma_table_info(?, 'sent') ORDER BY cid"), {kTable}, &columns))
    return Outcome::Failure(company.LastError());
  QStringList same;
  for (const QVariantList& c : columns)
    same << QStringLiteral("t.%1 IS MOVCANC.%1 COLLATE BINARY").arg(c[0].toString());
  Prepared marking(company, QStringLiteral("UPDATE main.MOVCANC SET FLAGTRASF = ? WHERE IDDOC IN (SELECT IDDOC FROM "
                                           "sent.MOVCANC WHERE IDDOC BETWEEN ? AND ?) AND EXISTS (SELECT 1 FROM "
                                           "sent.MOVCANC AS t WHERE ") +
                                same.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
  if (!marking.Execute({mark, from, to}))
    return FailureWithReason(QStringLiteral("UPDATE main.") + kTable, marking.Error());
  return Outcome::Success();
}

Outcome RecordDeletionsOfSent(CompanyContext& company, qint64 from, qint64 to) {
  TMAdoConnection& db = company.Connection();
  const QString now = SqlDateTime(company.Now());
  const QString& op = company.OperatorCode();
  // A VAT document by its header; a journal entry only when it is one of
  // its own (a VAT document's goes with it).
  const QString sql = QStringLiteral(
      "INSERT INTO main.MOVCANC (IDDOC, TABNAME, TIPOREG, DATREG, NRDOC, NRPROT, DES, NEWOP, NEWDATA, VAROP, VARDAT, "
      "VARWEB, FLAGTRASF, STATMODE, STATOP) %1 ON CONFLICT (IDDOC) DO NOTHING");
  const QString vat = QStringLiteral(
      "SELECT s.IDDOC, 'MOVIVA', s.TIPOREG, s.DATREG, TRIM(s.NRDOC), COALESCE(s.NRPROT, 0), TRIM(s.DESIVA), ?1, ?2, ?1, "
      "?2, ?2, 1, 0, '' FROM sent.MOVIVA AS s WHERE s.IDDOC BETWEEN ?3 AND ?4 AND NOT EXISTS (SELECT 1 FROM "
      "main.MOVIVA AS m WHERE m.IDDOC = s.IDDOC) AND true");
  const QString journal = QStringLiteral(
      "SELECT s.IDDOC, 'GIOCON', '', s.DATREG, '', 0, TRIM(s.DESMOV), ?1, ?2, ?1, ?2, ?2, 1, 0, '' FROM sent.GIOCON AS s "
      "WHERE s.IDDOC BETWEEN ?3 AND ?4 AND COALESCE(s.OKIVA, 0) = 0 AND NOT EXISTS (SELECT 1 FROM main.GIOCON AS m "
      "WHERE m.IDDOC = s.IDDOC) AND true");
  for (const QString& select : {vat, journal}) {
    Prepared record(db, sql.arg(select));
    if (!record.Execute({op, now, from, to}))
      return FailureWithReason(QStringLiteral("Registrazione delle cancellazioni da trasferire"), record.Error());
  }
  return Outcome::Success();
}

FailureText CheckReceivedDeletions(TMAdoConnection& company, TMAdoConnection& transfer) {
  if (TableColumns(transfer, kTable).isEmpty()) return {};
  if (FailureText v = CheckCarriedTable(company, transfer, kTable); !v.isEmpty()) return v;
  QList<QVariantList> wrong;
  if (!transfer.Select(QStringLiteral("SELECT IDDOC, TABNAME FROM MOVCANC WHERE IDDOC IS NULL OR IDDOC <= 0 OR "
                                      "TABNAME IS NULL OR TABNAME NOT IN ('MOVIVA', 'GIOCON') LIMIT 1"),
                       {}, &wrong))
    return ReasonWith(QStringLiteral("tabella %1 non leggibile").arg(kTable), transfer.LastError());
  if (!wrong.isEmpty())
    return QStringLiteral("tabella %1, riga IDDOC=%2: documento cancellato non valido (%3)")
        .arg(kTable, wrong[0][0].toString(), wrong[0][1].toString());
  return {};
}

namespace {

// The sender's document theirs mapped to kDeletedBySender, with the number
// of the package that deleted it (the latest of those that did).
Outcome RememberDeletedBySender(CompanyContext& company, const QString& sender, qint64 theirs, qint64 order) {
  Prepared store(company.Connection(),
                 QStringLiteral("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT, NRTRASF) "
                                "VALUES (?, 'IDDOC', ?, ?, 0, ?) ON CONFLICT (FILIALE, TABNAME, ORIGID) DO UPDATE SET "
                                "DESTID = excluded.DESTID, NOTIMPORT = 0, NRTRASF = CASE WHEN excluded.NRTRASF IS NULL "
                                "THEN NRTRASF WHEN DESTID = excluded.DESTID THEN max(COALESCE(NRTRASF, 0), "
                                "excluded.NRTRASF) ELSE excluded.NRTRASF END"));
  if (!store.Execute({sender, theirs, kDeletedBySender, order > 0 ? QVariant(order) : QVariant()}))
    return FailureWithReason(QStringLiteral("IMP_IDDOC IDDOC %1").arg(theirs), store.Error());
  return Outcome::Success();
}

}  // namespace

Outcome ApplyReceivedDeletion(CompanyContext& company, const QString& sender, qint64 theirs, qint64 order,
                              bool confirmed, AppliedDeletion* out, qint64 ownDocument, const QString& base,
                              const QHash<qint64, QString>& deletedTogether) {
  *out = AppliedDeletion{};
  // Only what came from this sender is this sender's to take back, and
  // what it got from here.
  bool mapped = false, own = false;
  qint64 copiedIn = 0;
  {
    Prepared map(company.Connection(), QStringLiteral("SELECT DESTID, NRTRASF, VARDAT IS NULL FROM IMP_IDDOC WHERE "
                                                      "FILIALE = ? AND TABNAME = 'IDDOC' AND ORIGID = ?"));
    if (!map.Query({sender, theirs})) return FailureWithReason(QStringLiteral("IMP_IDDOC"), map.Error());
    // An id kept for a document a received link named (NRTRASF 0) stands
    // for nothing the sender sent.
    if (map.Row() && (map.Value(1).isNull() || map.Value(1).toLongLong() != 0)) {
      mapped = true;
      out->id = map.Int(0);
      copiedIn = map.Value(1).toLongLong();
      // Mapped by an earlier deletion of one of this company's own
      // documents (no version of the sender's).
      own = out->id > 0 && map.Int(2) != 0 && copiedIn > 0;
    }
  }
  if (!mapped && ownDocument > 0) {
    // One of this company's own documents, which the sender got from here:
    // mapped, so that a deletion kept is tried again as such.
    mapped = own = true;
    out->id = ownDocument;
    copiedIn = order;
    Prepared store(company.Connection(),
                   QStringLiteral("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, VARDAT, NOTIMPORT, "
                                  "NRTRASF) VALUES (?, 'IDDOC', ?, ?, NULL, 0, ?) ON CONFLICT (FILIALE, TABNAME, "
                                  "ORIGID) DO UPDATE SET DESTID = excluded.DESTID, VARDAT = NULL, NOTIMPORT = 0, "
                                  "NRTRASF = excluded.NRTRASF"));
    if (!store.Execute({sender, theirs, ownDocument, order > 0 ? QVariant(order) : QVariant(1)}))
      return FailureWithReason(QStringLiteral("IMP_IDDOC IDDOC %1").arg(theirs), store.Error());
  }
  // The copy here came in a later package than this deletion: a document
  // the sender posted again under the id since.
  if (out->id > 0 && order > 0 && copiedIn > order) {
    out->result = AppliedDeletion::Later;
    return Outcome::Success();
  }
  if (out->id > 0)
    if (Outcome r = ReadSentDocument(company, out->id, &out->doc); !r) return r;
  // Not here (never received, removed here, or by an earlier import of
  // the same package): remembered as deleted, so that an older package
  // imported afterwards does not bring it back; a later one brings a
  // document posted again under the id.
  if (!out->doc.found) {
    out->result = mapped ? AppliedDeletion::Absent : AppliedDeletion::NeverSent;
    // A version of it held here waits no more: the sender deleted it.
    if (Outcome r = ForgetHeldVersion(company, sender, theirs); !r) return r;
    return RememberDeletedBySender(company, sender, theirs, order);
  }
  // A VAT document's entry without its document is not one the sender
  // sent alone.
  if (!out->doc.vat && !out->doc.journalOnly) {
    out->result = AppliedDeletion::NotAlone;
    return Outcome::Success();
  }
  out->what = Described(out->doc, out->id) + QStringLiteral(" cancellato dal trasmittente: ");
  if (Outcome r = WhyKept(company, out->doc, out->id, confirmed, own, sender, base, &out->why); !r) return r;
  // A purchase linked to its self-invoice goes only with it: when the
  // sender deleted both (a self-invoice alone is held by its own guards).
  qint64 selfInvoice = 0;
  QString selfInvoiceName;
  if (out->why.isEmpty() && out->doc.vat && out->doc.TIPOREG == QLatin1String("1"))
    if (Outcome r = SelfInvoiceLinkedTo(company, out->id, &selfInvoice, &selfInvoiceName); !r) return r;
  if (selfInvoice > 0 && !deletedTogether.contains(selfInvoice)) {
    out->why = QStringLiteral("collegato al") + selfInvoiceName +
               QStringLiteral(", che il trasmittente non elimina: si eliminano insieme");
  } else if (selfInvoice > 0) {
    SentDocument self;
    if (Outcome r = ReadSentDocument(company, selfInvoice, &self); !r) return r;
    QString selfWhy;
    if (Outcome r = WhyKept(company, self, selfInvoice, confirmed, false, sender, deletedTogether.value(selfInvoice),
                            &selfWhy);
        !r)
      return r;
    // Its own guards, but for the pair's (the pair goes together here).
    if (selfWhy.startsWith(QStringLiteral("L'autofattura è collegata"))) selfWhy.clear();
    if (!selfWhy.isEmpty()) out->why = QStringLiteral("autofattura collegata ") + selfWhy;
  }
  if (!out->why.isEmpty()) {
    out->result = AppliedDeletion::Kept;
    return Outcome::Success();
  }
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
  if (Outcome r = RememberDeletedBySender(company, sender, theirs, order); !r) return r;
  if (Outcome r = ForgetHeldVersion(company, sender, theirs); !r) return r;
  out->result = AppliedDeletion::Removed;
  out->told = NoticeTexts(said);
  return Outcome::Success();
}

Outcome ApplyReceivedDeletions(CompanyContext& company, TMAdoConnection& transfer, const QString& sender,
                               qint64 order, const QString& package, QStringList* notes, int* removedCount,
                               const RunProgress& progress, const QHash<qint64, qint64>& ownDocuments,
                               const QHash<qint64, QString>& bases) {
  if (removedCount) *removedCount = 0;
  QList<QVariantList> deleted;
  if (!TableColumns(transfer, kTable).isEmpty() &&
      !transfer.Select(QStringLiteral("SELECT IDDOC, TABNAME, DATREG, NRDOC, DES, VARDAT FROM MOVCANC ORDER BY IDDOC"),
                       {}, &deleted))
    return FailureWithReason(kTable, transfer.LastError());
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The deletions kept by earlier imports first: what stood in their way
  // may be gone.
  // The documents here the deletions name, and those listed: a linked
  // pair goes when both are deleted.
  QHash<qint64, QString> together;
  for (const QVariantList& row : deleted) {
    const qint64 theirs = row.at(0).toLongLong();
    DocumentMapping m;
    if (Outcome r = LookupDocumentMapping(company.Connection(), sender, ownDocuments, theirs, &m); !r) return r;
    if (m.found && !m.awaited && m.dest > 0) together.insert(m.dest, bases.value(theirs));
  }
  {
    QList<KeptDeletion> listed;
    if (Outcome r = ReadKeptDeletions(company.Connection(), &listed); !r) return r;
    for (const KeptDeletion& k : listed)
      if (!together.contains(k.here)) together.insert(k.here, QString());
  }
  int kept = 0;
  if (Outcome r = RetryKeptDeletions(company, notes, &kept, together); !r) return r;
  bool keptNow = false;
  if (!deleted.isEmpty()) progress.Phase(QStringLiteral("Importa movimenti cancellati ..."), int(deleted.size()));
  // A document the sender deleted with what stood in its way (an invoice
  // with its collection) goes in the same import: what one removal kept is
  // tried again after the others, as long as a pass removes something.
  struct Pending {
    const QVariantList* row;
    AppliedDeletion applied;
  };
  QList<Pending> pending;
  for (const QVariantList& row : deleted) pending.append(Pending{&row, {}});

  bool removedAny = false;
  for (bool first = true;; first = false) {
    bool removedNow = false;
    QList<Pending> still;
    for (Pending& p : pending) {
      if (first) progress.Step();
      const qint64 theirs = p.row->at(0).toLongLong();
      if (Outcome r = ApplyReceivedDeletion(company, sender, theirs, order, false, &p.applied,
                                            ownDocuments.value(theirs), bases.value(theirs), together);
          !r)
        return r;
      switch (p.applied.result) {
        case AppliedDeletion::Kept:
          still.append(p);
          break;
        case AppliedDeletion::Removed:
          removedNow = true;
          if (removedCount) ++*removedCount;
          if (notes) *notes << p.applied.what + QStringLiteral("eliminato") << p.applied.told;
          break;
        case AppliedDeletion::NeverSent:
          if (notes)
            *notes << DescribedAsSent(*p.row) + QStringLiteral(" cancellato dal trasmittente: non è tra i movimenti "
                                                                "ricevuti dal trasmittente, ignorato");
          break;
        default:
          break;
      }
    }
    pending = still;
    removedAny = removedAny || removedNow;
    if (!removedNow || pending.isEmpty()) break;
  }
  for (const Pending& p : pending) {
    if (Outcome r = KeepReceivedDeletion(company, sender, p.row->at(0).toLongLong(), p.applied, package,
                                         p.row->at(5).isNull() ? QString() : p.row->at(5).toString());
        !r)
      return r;
    keptNow = true;
    if (notes) *notes << p.applied.what + QStringLiteral("non eliminato (") + p.applied.why + QLatin1Char(')');
  }
  // What this package removed may have been what kept an earlier one.
  if (removedAny && kept > 0)
    if (Outcome r = RetryKeptDeletions(company, notes, &kept, together); !r) return r;
  // Counted as listed now: a deletion received again is one entry.
  if (keptNow)
    kept = company.Connection().SelectValue(QStringLiteral("SELECT count(*) FROM MOVCANCRIC")).toInt();
  if (kept > 0 && notes) *notes << KeptDeletionsNote(kept);
  return tx.Commit();
}

}  // namespace crv
