/*
 * Links a purchase to the self-invoice issued for it, either saving the self-invoice in the same
 * stroke or taking one already stored. The link lives on the purchase's MOVIVA row, and the
 * self-invoice's own row carries no pointer back. A caller first takes a snapshot with
 * PurchaseAsSeen and later hands it to SaveSelfInvoice or LinkSelfInvoice, which compare it with
 * the row inside their transaction before writing. SaveSelfInvoice wraps LinkSelfInvoice, whose
 * own transaction nests in the outer one, so a refused link also undoes the save.
 * UnlinkedSelfInvoices gives the candidates for linking by hand.
 */
#include "entry/engine/self_invoice_link.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/self_invoice_in_step.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/document_edit.h"

namespace crv {

namespace {

// The purchase may take this self-invoice: a self-invoice of its supplier
// that no other purchase is linked to.
Outcome CheckSelfInvoiceFits(CompanyContext& company, qint64 purchase, qint64 selfInvoice) {
  // Each alias is pinned to its own IDDOC, so the query gives one row when both documents exist
  // and none when either is missing.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT S.TIPOREG, S.OKAUTOFT, S.CODFOR, P.CODFOR FROM MOVIVA AS S, MOVIVA AS P "
                               "WHERE S.IDDOC = ? AND P.IDDOC = ?"));
  if (!read.Query({selfInvoice, purchase})) return Outcome::Failure(read.Error());
  // A missing purchase ends here too, under the same message as a document that is no
  // self-invoice.
  if (!read.Row() || read.Text(0).trimmed() != QLatin1String("2") || read.Int(1) == 0)
    return Outcome::Failure(FailureKind::Refused,
                            QStringLiteral("Il documento rif. %1 non è un'autofattura").arg(selfInvoice));
  if (read.Text(2).trimmed() != read.Text(3).trimmed())
    return Outcome::Failure(FailureKind::Refused,
                            QStringLiteral("L'autofattura è intestata al fornitore %1, l'acquisto al fornitore %2")
                                .arg(read.Text(2).trimmed(), read.Text(3).trimmed()));
  qint64 other = 0;
  QString name;
  if (Outcome r = PurchaseLinkedTo(company, selfInvoice, &other, &name); !r) return r;
  // Finding this very purchase is no conflict: linking the same pair again passes.
  if (other > 0 && other != purchase)
    return Outcome::Failure(FailureKind::Refused, QStringLiteral("L'autofattura è già collegata al") + name);
  return Outcome::Success();
}

}  // namespace

// Describes which columns the link rests on and lets ReadRowAsSeen fill in their values. The two
// link columns are among them, so a link written by someone else after the snapshot counts as a
// change just as a new total does.
Outcome PurchaseAsSeen(CompanyContext& company, qint64 purchase, RowAsSeen* seen) {
  *seen = RowAsSeen();
  seen->table = QStringLiteral("MOVIVA");
  seen->keyColumns = {QStringLiteral("IDDOC")};
  // LinkSelfInvoice takes the purchase's id back from the first key value, so IDDOC must stay
  // first.
  seen->keyValues = {purchase};
  seen->columns = {QStringLiteral("TIPOREG"),  QStringLiteral("CODCAU"),  QStringLiteral("CODFOR"),
                   QStringLiteral("CODATT"),   QStringLiteral("DATREG"),  QStringLiteral("TOTFATT"),
                   QStringLiteral("OKLINKAUTOFT"), QStringLiteral("IDDOCAUTOFT")};
  seen->name = QStringLiteral("l'acquisto da collegare all'autofattura");
  return ReadRowAsSeen(company.Connection(), *seen);
}

Outcome SaveSelfInvoice(CompanyContext& company, const RowAsSeen& purchase, VatDocument& d,
                        VatDocumentSaveResult* result) {
  // The caller may pass no result, yet the new IDDOC is needed for the link: a local one then
  // stands in.
  VatDocumentSaveResult local;
  VatDocumentSaveResult& out = result ? *result : local;
  out = VatDocumentSaveResult();
  // Kept to be put back on failure, so that d does not hold the id of a row that was rolled back.
  const qint64 given = d.IDDOC;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The save's proposal of a free number stays: the number is the one
  // thing the operator can mend.
  auto fail = [&](const Outcome& r) {
    d.IDDOC = given;
    out.IDDOC = 0;
    out.messages.clear();
    return r;
  };
  // Nothing is written over a purchase another station has meanwhile
  // changed or linked.
  if (Outcome r = CheckRowAsSeen(company.Connection(), purchase); !r) return fail(r);
  if (Outcome r = SaveVatDocument(company, d, &out); !r) return fail(r);
  // LinkSelfInvoice compares the same snapshot once more, after the save. Saving the self-invoice
  // must therefore leave the purchase's snapshot columns alone, or the link would be refused as
  // changed.
  if (Outcome r = LinkSelfInvoice(company, purchase, out.IDDOC, &out.messages); !r) return fail(r);
  if (Outcome r = tx.Commit(); !r) return fail(r);
  return Outcome::Success();
}

// Checks first, writes last: the snapshot, the purchase's edit, its present link, the
// self-invoice's fitness and the document rule all have to pass before the UPDATE. Any early
// return leaves the transaction uncommitted.
Outcome LinkSelfInvoice(CompanyContext& company, const RowAsSeen& seen, qint64 selfInvoice, Notices* said) {
  const qint64 purchase = seen.keyValues.value(0).toLongLong();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = CheckRowAsSeen(company.Connection(), seen); !r) return r;
  // Another station changing the purchase holds it: the link waits for it.
  DocumentEdit edit(company, purchase, BookContent::None);
  if (!edit.Opened()) return edit.Refusal();
  Prepared held(company.Connection(),
                QStringLiteral("SELECT OKLINKAUTOFT, IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ? AND TIPOREG = '1'"));
  if (!held.Query({purchase})) return Outcome::Failure(held.Error());
  if (!held.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Documento non trovato"));
  // A set flag alone does not refuse. If the row points to 40 and 55 is to be linked, it is
  // refused only while 40 still exists; once 40 is gone SelfInvoiceLinkedTo gives 0 and the stale
  // link is overwritten.
  if (held.Int(0) != 0 && held.Int(1) != selfInvoice) {
    qint64 linked = 0;
    QString name;
    if (Outcome r = SelfInvoiceLinkedTo(company, purchase, &linked, &name); !r) return r;
    if (linked > 0) return Outcome::Failure(FailureKind::Refused, QStringLiteral("L'acquisto è già collegato al") + name);
  }
  if (Outcome r = CheckSelfInvoiceFits(company, purchase, selfInvoice); !r) return r;
  // The purchase as it stands linked: its item, its lines and its VAT
  // must be those of a purchase whose self-invoice is registered.
  if (Outcome r = AgreeStoredAtWrite(company, purchase, SelfInvoiceLinkWritten(true)); !r) return r;
  Prepared update(company.Connection(),
                  QStringLiteral("UPDATE MOVIVA SET OKLINKAUTOFT = -1, IDDOCAUTOFT = ? WHERE IDDOC = ? AND "
                                 "TIPOREG = '1'"));
  if (!update.Execute({selfInvoice, purchase})) return Outcome::Failure(update.Error());
  if (Outcome r = edit.Close(); !r) return r;
  // Messages gather in a local list and reach the caller only after the commit, so a link that
  // fails at the end leaves no notice of something undone.
  Notices apart = edit.Released();
  // Runs after the UPDATE but before the commit: a pair apart only adds a warning, while a failure
  // to read it undoes the link.
  if (Outcome r = WarnWhenPairApart(company, purchase, selfInvoice, &apart); !r) return r;
  if (Outcome r = tx.Commit(); !r) return r;
  if (said) *said << apart;
  return Outcome::Success();
}

Outcome UnlinkedSelfInvoices(CompanyContext& company, qint64 purchase, std::vector<qint64>* ids, QStringList* names) {
  ids->clear();
  names->clear();
  // A self-invoice counts as taken when any purchase with its link flag set points to it. An
  // unknown purchase joins nothing and gives two empty lists with success.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT S.IDDOC, S.NRDOC, S.SERIE, S.NRSEZ, S.DATDOC FROM MOVIVA AS P JOIN MOVIVA AS S "
                               "ON S.CODFOR = P.CODFOR AND S.TIPOREG = '2' AND S.OKAUTOFT <> 0 WHERE P.IDDOC = ? AND "
                               "NOT EXISTS (SELECT 1 FROM MOVIVA AS L WHERE L.TIPOREG = '1' AND L.OKLINKAUTOFT <> 0 "
                               "AND L.IDDOCAUTOFT = S.IDDOC) ORDER BY S.DATREG, S.IDDOC"));
  if (!read.Query({purchase})) return Outcome::Failure(read.Error());
  std::vector<std::pair<qint64, QString>> found;
  while (read.Row()) {
    // Number and series are run together: number 5, series B, section A gives "nr. 5B sez. A del
    // 10/03/2026".
    found.push_back({read.Int(0), QStringLiteral("nr. %1 sez. %2 del %3")
                                      .arg(read.Text(1).trimmed() + read.Text(2).trimmed(), read.Text(3).trimmed(),
                                           DateToDMYText(DateFromSql(read.Value(4))))});
    if (!read.Next()) break;
  }
  // The loop ends alike on the last row and on a read error; only this check tells a complete list
  // from a cut one.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  // Those in step with the purchase first.
  std::vector<std::pair<qint64, QString>> apart;
  // Both groups keep the query's date order: from 7, 9 and 12 with only 9 in step, the result is
  // 9, 7, 12.
  for (const auto& candidate : found) {
    bool inStep = false;
    if (Outcome r = PairInStep(company, purchase, candidate.first, &inStep); !r) return r;
    if (inStep) {
      ids->push_back(candidate.first);
      *names << candidate.second;
    } else {
      apart.push_back(candidate);
    }
  }
  // ids and names are filled in pairs, so the same index in both means the same document.
  for (const auto& [id, name] : apart) {
    ids->push_back(id);
    *names << name;
  }
  return Outcome::Success();
}

}  // namespace crv
