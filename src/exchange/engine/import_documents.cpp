// The import's documents: each header as the package's plan says (left
// out, held beside the version here, marked as here already, or written
// over the version here it replaces), then their rows, each renumbered
// into this company.
#include "books/company_context.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/generator_ids.h"
#include "entry/engine/document_removal.h"
#include "exchange/engine/import_run.h"
#include "exchange/engine/transfer_import_lists.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/document_edit.h"

namespace crv {

namespace {

QString HeaderTable(bool vat) { return vat ? QStringLiteral("MOVIVA") : QStringLiteral("GIOCON"); }
QString HeaderList(bool vat) { return QString::fromLatin1(vat ? kMovivaList : kGioconList); }

bool CompanyHasDocument(ImportRun& run, const QString& table, qint64 id) {
  return id != 0 && run.CompanyHas(table, QStringLiteral("IDDOC"), id);
}

// A wizard id (automatic operations) gets an id of this company once.
Outcome MapWizard(ImportRun& run, qint64 id, const RowVersion& version) {
  if (id == 0) return Outcome::Success();
  const StoredMapping m = run.LookupIdMap(QStringLiteral("IDWIZ"), id);
  if (m.found && m.id != 0) return Outcome::Success();
  const qint64 dest = NewGeneratorId(run.Db(), QStringLiteral("IDWIZ"));
  if (dest == 0) return Outcome::Failure(QStringLiteral("IDWIZ %1: nuovo identificativo non disponibile").arg(id));
  return run.StoreIdMap(QStringLiteral("IDWIZ"), id, false, version, dest);
}

// The version here goes to make room for the sender's, under its id; the
// receiver's reconciliation ticks are kept for the new lines.
Outcome RemoveReplaced(ImportRun& run, const PlannedDocument& p) {
  if (Outcome k = KeepJournalLineTicks(run.company, p.here, &run.receiverTicks[p.here]); !k) return k;
  DocumentEdit edit(run.company, p.here, BookContent::Both);
  const Outcome del = p.vat ? DeleteVatDocument(run.company, edit, nullptr, QStringLiteral("LAST.IDDOC.IVA"),
                                                DocumentRemoval::Replaced)
                            : DeleteJournalEntry(run.company, edit, nullptr, nullptr, DocumentRemoval::Replaced);
  if (!del)
    return FailureWithReason(QStringLiteral("%1 IDDOC=%2: eliminazione della versione precedente non riuscita")
                                 .arg(HeaderTable(p.vat))
                                 .arg(p.here),
                             del);
  run.report->notes << (p.vat ? QStringLiteral("Documento iva %1 variato dal trasmittente: sostituito")
                              : QStringLiteral("Movimento contabile %1 variato dal trasmittente: sostituito"))
                           .arg(p.here);
  return Outcome::Success();
}

// The sender's version written: under the id here, the one a link written
// earlier in this run kept for it, or a new one.
Outcome WriteHeader(ImportRun& run, const PlannedDocument& p, TransferRow& row) {
  const qint64 id = p.theirs;
  // The sender's version stands: what an earlier package of it left
  // waiting here is settled.
  if (Outcome s = run.Settled(id); !s) return s;
  qint64 dest = p.here;
  if (dest == 0 && run.awaitedThisRun.contains(id)) {
    const StoredMapping m = run.LookupIdMap(QStringLiteral("IDDOC"), id);
    if (m.awaited) dest = m.id;
  }
  if (dest == 0) dest = NewGeneratorId(run.Db(), QStringLiteral("IDDOC"));
  if (dest == 0)
    return Outcome::Failure(QStringLiteral("%1 %2: nuovo identificativo non disponibile").arg(HeaderTable(p.vat)).arg(id));
  if (Outcome s = run.StoreIdMap(QStringLiteral("IDDOC"), id, false, p.version, dest); !s) return s;
  if (Outcome w = MapWizard(run, row.Value(p.vat ? QStringLiteral("IDTABPAG") : QStringLiteral("IDWIZAR")).toLongLong(),
                            p.version);
      !w)
    return w;
  if (Outcome w = run.CopyImportedRow(row, HeaderList(p.vat)); !w) return w;
  return p.vat ? run.TellRepeatedSalesNumber(dest) : Outcome::Success();
}

// One document's header as the plan says (transfer_plan.h).
Outcome ApplyPlanned(ImportRun& run, const PlannedDocument& p, TransferRow& row, const QString& what) {
  switch (p.action) {
    case PlannedDocument::Refused:
      run.Refused(p.theirs, what);
      return Outcome::Success();
    case PlannedDocument::Deleted:
      run.leftOut.insert(p.theirs);
      run.report->notes << what + QStringLiteral(" non importato: cancellato dal trasmittente");
      return Outcome::Success();
    case PlannedDocument::Older:
      return run.LeaveOutOlder(p.theirs, p.version, p.here, p.wasHere, what);
    case PlannedDocument::Closed:
      if (!p.why.isEmpty()) run.report->notes << what + QStringLiteral(" non importato: ") + p.why;
      run.leftOut.insert(p.theirs);
      return Outcome::Success();
    case PlannedDocument::Conflict:
    case PlannedDocument::Pair:
      run.Hold(p, what);
      return run.CopyImportedRow(row, HeaderList(p.vat));
    case PlannedDocument::Same:
      return run.StoreIdMap(QStringLiteral("IDDOC"), p.theirs, true, p.version, p.here);
    case PlannedDocument::Replace:
      if (Outcome r = RemoveReplaced(run, p); !r) return r;
      break;
    case PlannedDocument::New:
      if (p.ownNotHere > 0)
        run.report->notes << what + QStringLiteral(": indicato come il documento %1 di questa sede, che non vi si "
                                                   "trova: importato come nuovo")
                                        .arg(p.ownNotHere);
      break;
  }
  return WriteHeader(run, p, row);
}

// A VAT document's journal part goes as its document went (one the rule
// refuses alone, without its document, goes alone); a journal entry alone
// as the plan says.
Outcome WriteJournalHeader(ImportRun& run, TransferRow& row) {
  const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
  if (run.leftOut.contains(id)) return Outcome::Success();
  const QString what = QStringLiteral("Movimento contabile del %1 (%2)")
                           .arg(DateToDMYText(DateFromSql(row.Value(QStringLiteral("DATREG")))))
                           .arg(id);
  if (row.Value(QStringLiteral("OKIVA")).toInt() == 0)
    return ApplyPlanned(run, run.plan.Of(id, false, row.Value(QStringLiteral("VARDAT"))), row, what);
  if (run.Refused(id, what)) return Outcome::Success();
  if (run.held.contains(id)) return run.CopyImportedRow(row, HeaderList(false));
  const StoredMapping m = run.LookupIdMap(QStringLiteral("IDDOC"), id);
  const qint64 dest = m.found ? m.id : 0;
  if (dest <= 0) return Outcome::Failure(QStringLiteral("GIOCON %1: documento iva non importato").arg(id));
  if (CompanyHasDocument(run, QStringLiteral("GIOCON"), dest)) return Outcome::Success();
  if (Outcome w = MapWizard(run, row.Value(QStringLiteral("IDWIZAR")).toLongLong(), m.version); !w) return w;
  return run.CopyImportedRow(row, HeaderList(false));
}

// The rows of one table of the documents: those of a document left out,
// already here unchanged or whose header is not here are not written.
Outcome WriteRows(ImportRun& run, const ImportedRows& spec, const RunProgress& progress) {
  const QString table = QString::fromLatin1(spec.table);
  if (run.company.Paracon().openItemsOff && HeadOfficeRows(spec)) return Outcome::Success();
  const QString parent = table == QLatin1String("RIGIVA")   ? QStringLiteral("MOVIVA")
                         : table == QLatin1String("MOVCON") ? QStringLiteral("GIOCON")
                                                            : QString();
  progress.Phase(QString::fromUtf8(spec.title), 0);
  const QStringList columns = TableColumns(run.transfer, table);
  QString order = columns.contains(QLatin1String("IDRIG")) ? QStringLiteral("IDDOC, IDRIG") : QStringLiteral("IDDOC");
  if (columns.contains(QLatin1String("DATREG"))) order.prepend(QStringLiteral("DATREG, "));
  // The headers are all written by now, and the rows of a document come
  // together: the last header found here is enough.
  qint64 headerHere = 0;
  return run.ForEachRow(table, order, [&](TransferRow& row) -> Outcome {
    const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
    if (run.leftOut.contains(id)) return Outcome::Success();
    if (run.held.contains(id)) return run.CopyImportedRow(row, QString::fromLatin1(spec.list));
    const StoredMapping m = run.LookupIdMap(QStringLiteral("IDDOC"), id);
    const qint64 dest = m.found ? m.id : 0;
    if (dest <= 0 || m.notImport) return Outcome::Success();
    if (!parent.isEmpty() && headerHere != dest) {
      if (!CompanyHasDocument(run, parent, dest)) return Outcome::Success();
      headerHere = dest;
    }
    progress.Step();
    return run.CopyImportedRow(row, QString::fromLatin1(spec.list));
  });
}

}  // namespace

// Documents and their rows are written in order of registration date: the
// new ids then follow the dates, and the company's date and account
// indexes grow at their ends instead of at every date of the year at once
// (a year's journal outgrows the page cache, whose pages would be written
// out and read back again for each line). Journal headers follow the VAT
// documents (whose journal part takes the id given to the MOVIVA row) and
// come before every row, so that the rows of an entry already here are
// known as such.
Outcome WriteDocuments(ImportRun& run, const RunProgress& progress) {
  progress.Phase(QStringLiteral("Importa movimenti iva ..."), 0);
  Outcome r = run.ForEachRow(QStringLiteral("MOVIVA"), QStringLiteral("DATREG, IDDOC"), [&](TransferRow& row) {
    const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
    const QString what = QStringLiteral("Documento iva %1 del %2 (%3)")
                             .arg(row.Text(QStringLiteral("NRDOC")),
                                  DateToDMYText(DateFromSql(row.Value(QStringLiteral("DATREG")))))
                             .arg(id);
    return ApplyPlanned(run, run.plan.Of(id, true, row.Value(QStringLiteral("VARDAT"))), row, what);
  });
  if (!r) return r;
  progress.Phase(QStringLiteral("Importa movimenti contabili ..."), 0);
  r = run.ForEachRow(QStringLiteral("GIOCON"), QStringLiteral("DATREG, IDDOC"),
                     [&](TransferRow& row) { return WriteJournalHeader(run, row); });
  if (!r) return r;
  for (const ImportedRows& spec : DocumentRowsImported())
    if (Outcome w = WriteRows(run, spec, progress); !w) return w;
  if (Outcome w = WriteRows(run, kMovconRows, progress); !w) return w;
  for (auto it = run.receiverTicks.cbegin(); it != run.receiverTicks.cend(); ++it) {
    DocumentEdit edit(run.company, it.key(), BookContent::None);
    if (!edit.Opened()) return edit.Refusal();
    if (Outcome w = RestoreJournalLineTicks(edit, it.value()); !w) return w;
    if (Outcome w = edit.Close(); !w) return w;
  }
  if (Outcome w = run.openItems.Settle(run.company); !w) return w;
  if (Outcome w = run.ApplyBalanceMoves(); !w) return w;
  return run.SettleHeld();
}

}  // namespace crv
