/*
 * Deals with documents of a sending branch that have a local id kept in IMP_IDDOC but have not
 * been received yet. ReadAwaitedDocuments lists those that local payments or VAT documents already
 * point to, AwaitedDocumentsNote turns that list into a message, and ClearAwaitedPayments removes
 * the payments waiting on one of them. All three rest on ReadWaiting, which collects what refers
 * to one local id. CheckAwaitedArrivals looks at a received package and refuses an awaited
 * document that comes as a plain journal entry while a local VAT document links to it.
 */
#include "exchange/engine/awaited_documents.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_removal.h"
#include "exchange/engine/transfer_table_check.h"

namespace crv {

namespace {

// An awaited document's mapping: an id kept, no package number yet.
const QString kAwaited = QStringLiteral("TABNAME = 'IDDOC' AND NRTRASF = 0 AND DESTID > 0");

// Expects d->id to be set and appends to the two lists without emptying them, so it is meant for a
// fresh AwaitedDocument.
Outcome ReadWaiting(TMAdoConnection& db, AwaitedDocument* d) {
  // Gives one line for each paying entry, however many instalment rows it has. Missing amounts
  // count as 0: payments 100, reversals none, allowances 5 and unpaid items 20 give 85. The left
  // joins keep a payment whose GIOCON or NEWPAG row is absent.
  Prepared payments(db,
                    QStringLiteral("SELECT r.IDDOC, g.DATREG, g.DESMOV, p.KEYCONTO, total(COALESCE(r.PAGAMENTI, 0) + "
                                   "COALESCE(r.STORNI, 0) + COALESCE(r.ABBUONI, 0) - COALESCE(r.INSOLUTI, 0)) FROM "
                                   "NEWPAGRIG AS r LEFT JOIN GIOCON AS g ON g.IDDOC = "
                                   "r.IDDOC LEFT JOIN NEWPAG AS p ON p.IDDOC = r.IDDOC WHERE r.IDDOCPART = ? GROUP "
                                   "BY r.IDDOC ORDER BY r.IDDOC"));
  if (!payments.Query({d->id})) return FailureWithReason(QStringLiteral("NEWPAGRIG"), payments.Error());
  for (; payments.Row(); payments.Next())
    d->payments.append({payments.Int(0), DateFromSql(payments.Value(1)), payments.Text(2).trimmed(),
                        payments.Text(3).trimmed(), Currency::FromDouble(payments.Double(4))});
  // A failed step ends the loop just as the last row does. Testing the error afterwards keeps a
  // shortened list from passing as complete.
  if (!payments.Error().isEmpty()) return FailureWithReason(QStringLiteral("NEWPAGRIG"), payments.Error());
  // ?1 stands twice for the same bound id, so a VAT document is found through either link column,
  // and once even if both hold the id.
  Prepared links(db,
                 QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE IDDOCFATPAG = ?1 OR IDDOCAUTOFT = ?1 ORDER BY IDDOC"));
  if (!links.Query({d->id})) return FailureWithReason(QStringLiteral("MOVIVA"), links.Error());
  for (; links.Row(); links.Next()) d->vatLinks.append(links.Int(0));
  if (!links.Error().isEmpty()) return FailureWithReason(QStringLiteral("MOVIVA"), links.Error());
  return Outcome::Success();
}

}  // namespace

Outcome ReadAwaitedDocuments(TMAdoConnection& company, QList<AwaitedDocument>* out) {
  out->clear();
  QList<AwaitedDocument> kept;
  {
    // The mappings are gathered into a list first, and the block ends this statement before
    // ReadWaiting runs its own queries on the same connection.
    Prepared read(company, QStringLiteral("SELECT FILIALE, ORIGID, DESTID FROM IMP_IDDOC WHERE %1 ORDER BY FILIALE, "
                                          "ORIGID")
                               .arg(kAwaited));
    if (!read.Query({})) return FailureWithReason(QStringLiteral("IMP_IDDOC"), read.Error());
    for (; read.Row(); read.Next()) {
      AwaitedDocument d;
      d.sender = read.Text(0).trimmed();
      d.theirs = read.Int(1);
      d.id = read.Int(2);
      kept.append(d);
    }
    if (!read.Error().isEmpty()) return FailureWithReason(QStringLiteral("IMP_IDDOC"), read.Error());
  }
  for (AwaitedDocument& d : kept) {
    if (Outcome r = ReadWaiting(company, &d); !r) return r;
    // Mappings that nothing refers to are left out: there is nothing waiting on them.
    if (!d.payments.isEmpty() || !d.vatLinks.isEmpty()) out->append(d);
  }
  return Outcome::Success();
}

// All removals and mapping changes share one transaction, and every failure returns before Commit.
// The notices in told are added entry by entry, so after a failure they may speak of removals that
// were not committed.
Outcome ClearAwaitedPayments(CompanyContext& company, const QString& sender, qint64 theirs, QStringList* told) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  AwaitedDocument d;
  d.sender = sender;
  d.theirs = theirs;
  {
    Prepared read(db,
                  QStringLiteral("SELECT DESTID FROM IMP_IDDOC WHERE FILIALE = ? AND ORIGID = ? AND %1").arg(kAwaited));
    if (!read.Query({sender, theirs})) return FailureWithReason(QStringLiteral("IMP_IDDOC"), read.Error());
    // The mapping is looked up again here, because the document may have arrived or been cleared
    // since the list was read.
    if (!read.Row())
      return Outcome::Failure(FailureKind::NotFound,
                              QStringLiteral("Il documento %1 della sede %2 non è più atteso").arg(theirs).arg(sender));
    d.id = read.Int(0);
  }
  if (Outcome r = ReadWaiting(db, &d); !r) return r;
  for (const AwaitingPayment& p : d.payments) {
    Notices said;
    // A paying entry with a MOVIVA row is a VAT document and needs the VAT removal; without one it
    // is removed as a journal entry.
    const bool vat =
        db.SelectValue(QStringLiteral("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?"), {p.entry}).toInt() > 0;
    DocumentEdit edit(company, p.entry, BookContent::Both);
    const Outcome removed =
        vat ? DeleteVatDocument(company, edit, &said) : DeleteJournalEntry(company, edit, nullptr, &said);
    if (!removed)
      return FailureWithReason(QStringLiteral("Movimento %1 del %2").arg(p.entry).arg(DateToDMYText(p.DATREG)),
                               removed);
    if (told) *told << NoticeTexts(said);
    // Given up here alone: the sender keeps its own. A copy of it in a
    // package up to the one that brought it stays out.
    for (const QString& sql :
         {QStringLiteral("DELETE FROM MOVCANC WHERE IDDOC = ?"),
          QStringLiteral("UPDATE IMP_IDDOC SET DESTID = -1, NOTIMPORT = 0, NRTRASF = COALESCE(NRTRASF, 0) + 1 WHERE "
                         "TABNAME = 'IDDOC' AND DESTID = ?")}) {
      // Both statements take the entry id as their only parameter. A mapping with NRTRASF 4 goes
      // to 5, a null one to 1, and DESTID becomes -1, so the row no longer counts as awaited. An
      // entry with no mapping of its own simply matches no row.
      Prepared forget(db, sql);
      if (!forget.Execute({p.entry})) return FailureWithReason(QStringLiteral("IMP_IDDOC"), forget.Error());
    }
  }
  // Nothing here names the id any more: the document takes a new one if it
  // ever comes.
  if (d.vatLinks.isEmpty()) {
    // With VAT links the mapping stays, because those MOVIVA rows still hold the local id and the
    // document must arrive under it.
    Prepared drop(db, QStringLiteral("DELETE FROM IMP_IDDOC WHERE FILIALE = ? AND ORIGID = ? AND %1").arg(kAwaited));
    if (!drop.Execute({sender, theirs})) return FailureWithReason(QStringLiteral("IMP_IDDOC"), drop.Error());
  }
  return tx.Commit();
}

QString AwaitedDocumentsNote(TMAdoConnection& company) {
  QList<AwaitedDocument> awaited;
  // A failed read gives the same empty text as having nothing awaited, so an empty note is no
  // proof that nothing is waiting.
  if (!ReadAwaitedDocuments(company, &awaited) || awaited.isEmpty()) return {};
  return QStringLiteral(
             "Pagamenti in attesa: %1 documenti del trasmittente non ancora ricevuti hanno pagamenti o "
             "collegamenti in questa sede (Importazione dati contabilità, \"Pagamenti in attesa\")")
      .arg(awaited.size());
}

// An empty result lets the package through; any text is the reason to refuse it.
FailureText CheckAwaitedArrivals(TMAdoConnection& company, TMAdoConnection& received) {
  // Most companies await nothing: the package is not read then.
  bool read = false;
  const QVariant any =
      company.SelectValue(QStringLiteral("SELECT 1 FROM IMP_IDDOC WHERE %1 LIMIT 1").arg(kAwaited), {}, &read);
  // A null value alone can't tell a failed query from an empty one, so the read flag is tested
  // before it.
  if (!read) return ReasonWith(QStringLiteral("tabella IMP_IDDOC della ditta non leggibile"), company.LastError());
  if (any.isNull()) return {};
  QList<QVariantList> entries;
  // Picks the entries of the package that are plain journal entries: OKIVA 0 or null and no MOVIVA
  // row. Each comes with the SEDE of the package, which is matched against FILIALE, since an id of
  // the sender means something only together with its branch.
  if (!received.Select(
          QStringLiteral("SELECT g.IDDOC, (SELECT SEDE FROM INFO WHERE COD = '01') FROM GIOCON AS g WHERE "
                         "COALESCE(g.OKIVA, 0) = 0 AND NOT EXISTS (SELECT 1 FROM MOVIVA AS m WHERE m.IDDOC "
                         "= g.IDDOC) ORDER BY g.IDDOC"),
          {}, &entries))
    return PackageUnreadable(QStringLiteral("GIOCON"), QStringLiteral("IDDOC"), received.LastError());
  if (entries.isEmpty()) return {};
  Prepared awaited(
      company, QStringLiteral("SELECT DESTID FROM IMP_IDDOC WHERE FILIALE = ? AND ORIGID = ? AND %1").arg(kAwaited));
  // When both columns hold the id, IDDOCAUTOFT is the one named. One linked document is enough to
  // refuse the package, hence the limit.
  Prepared linked(company,
                  QStringLiteral("SELECT IDDOC, CASE WHEN IDDOCAUTOFT = ?1 THEN 'IDDOCAUTOFT' ELSE 'IDDOCFATPAG' "
                                 "END FROM MOVIVA WHERE IDDOCFATPAG = ?1 OR IDDOCAUTOFT = ?1 ORDER BY IDDOC LIMIT 1"));
  for (const QVariantList& e : entries) {
    const qint64 theirs = e[0].toLongLong();
    if (!awaited.Query({e[1].toString().trimmed(), theirs}))
      return ReasonWith(QStringLiteral("tabella IMP_IDDOC della ditta non leggibile"), awaited.Error());
    // An entry that isn't awaited is the ordinary case and needs no check.
    if (!awaited.Row()) continue;
    const qint64 kept = awaited.Int(0);
    if (!linked.Query({kept}))
      return ReasonWith(QStringLiteral("tabella MOVIVA della ditta non leggibile"), linked.Error());
    // Suppose the sender's entry 500 is kept here as 1200 and local VAT document 1300 has 1200 in
    // IDDOCAUTOFT. The message then names IDDOC=500, column IDDOCAUTOFT and document 1300. An
    // awaited entry without such a link passes.
    if (linked.Row())
      return PackageFault(QStringLiteral("GIOCON"), QStringLiteral("OKIVA"), QStringLiteral("IDDOC=%1").arg(theirs),
                          QStringLiteral("movimento contabile atteso come documento iva (colonna %1 del documento iva "
                                         "%2 di questa ditta)")
                              .arg(linked.Text(1))
                              .arg(linked.Int(0)));
  }
  return {};
}

}  // namespace crv
