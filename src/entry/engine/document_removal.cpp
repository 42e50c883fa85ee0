/*
 * Deletes a posted document and the records tied to it, in one path for plain journal entries and
 * one for VAT documents. Both take an edit the caller has opened, read the header's links first,
 * then delete rows and linked records inside a nested transaction. The links must be read early
 * because the headers that carry them are deleted along the way. Notices gather in a local list
 * and reach the caller only after the commit, so a failed removal reports nothing as done.
 */
#include "entry/engine/document_removal.h"

#include "books/company_context.h"
#include "common/run_progress.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/settled_item_change.h"
#include "entry/engine/side_records.h"
#include "entry/engine/vat_document_sides.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/side_record_kinds.h"
#include "ledger/engine/vat_lines.h"

namespace crv {
namespace {

Outcome Failed(const QString& text, const Outcome& why) {
  return FailureWithReason(text, why, QStringLiteral("\r"));
}

// The removal done: its edit closed (nothing left to step) and its level
// committed.
Outcome Closed(DocumentEdit& edit, NestedTransaction& tx) {
  // Closing comes before the commit, so an edit that refuses to close leaves the deletion
  // uncommitted.
  if (Outcome r = edit.Close(); !r) return r;
  return tx.Commit();
}

}  // namespace

Outcome DeleteJournalEntry(CompanyContext& company, DocumentEdit& edit, const RunProgress* progress,
                           Notices* messages, DocumentRemoval removal) {
  if (!edit.Opened()) return edit.Refusal();
  const qint64 iddoc = edit.Iddoc();
  // The document gone, its edit is done: nothing is left to step.
  if (iddoc == 0) return edit.Close();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (progress) progress->Phase(QStringLiteral("Storno operazione precedente ..."), 14);
  SideRecordLinks had;
  bool found = false;
  // The link flags are kept in had, because RemoveEntrySideRecords needs them after the lines are
  // gone and DeleteGiocon then removes the header itself.
  if (Outcome r = ReadDocumentLinks(company, iddoc, true, &had, &found); !r)
    return Failed(QStringLiteral("Cancellazione interrotta"), r);
  // Without a header nothing is deleted, yet the edit is still closed and the level committed, so
  // the caller sees an ordinary success.
  if (!found) return Closed(edit, tx);
  if (removal == DocumentRemoval::Deleted)
    if (Outcome r = CheckSettledItemChange(company, iddoc, false); !r) return r;
  Notices said;
  if (Outcome r = DeleteMovconRows(edit); !r)
    return Failed(QStringLiteral("Errore durante la cancellazione dei righi contabili precedenti"), r);
  if (Outcome r = RemoveEntrySideRecords(company, edit, had, &said); !r)
    return Failed(QStringLiteral("Cancellazione interrotta"), r);
  if (Outcome r = DeleteGiocon(edit, nullptr, removal); !r)
    return Failed(QStringLiteral("Errore durante la cancellazione della testata giornale"), r);
  if (progress) progress->Step();
  if (Outcome r = Closed(edit, tx); !r) return r;
  if (messages) *messages << said;
  return Outcome::Success();
}

Outcome DeleteVatDocument(CompanyContext& company, DocumentEdit& edit, Notices* messages, const QString& lastFlag,
                          DocumentRemoval removal) {
  if (!edit.Opened()) return edit.Refusal();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc == 0) return edit.Close();
  SavedVatDocumentLinks saved;
  // Taken while the MOVIVA row still exists: the register, flags, settled invoice, paid-at-once
  // mark and year used further down all come from this copy.
  if (Outcome r = ReadSavedVatDocumentLinks(company, iddoc, &saved); !r) return r;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Read while the document is whole. What was settled on its open item
  // refuses a deletion; a document written again keeps its item.
  if (removal == DocumentRemoval::Deleted)
    if (Outcome r = CheckSettledItemChange(company, iddoc, false); !r) return r;
  // Only a real deletion is recorded for the next transfer, and it is done before the first row
  // goes. A replacement keeps the id in use, so it skips this.
  if (removal == DocumentRemoval::Deleted)
    if (Outcome r = RecordSentDeletion(company, iddoc, false); !r) return Failed(QStringLiteral("Cancellazione interrotta"), r);
  Notices said;
  // The three deletions below add the periods they touch to one set, which ApplyPeriodMarks
  // applies once after the last of them. A new deletion that affects periods must come before that
  // call and be given the same set.
  PeriodMarks marks;
  if (Outcome r = DeleteGiocon(edit, &marks, removal); !r)
    return Failed(QStringLiteral("Errore durante la cancellazione della testata giornale"), r);
  if (Outcome r = DeleteRigivaRows(edit, &marks); !r)
    return Failed(QStringLiteral("Errore durante la cancellazione dei righi iva precedenti"), r);
  if (Outcome r = DeleteMovconRows(edit, &marks); !r)
    return Failed(QStringLiteral("Errore durante la cancellazione dei righi contabili precedenti"), r);
  if (Outcome r = ApplyPeriodMarks(company, marks); !r) return Failed(QStringLiteral("Cancellazione interrotta"), r);
  // What follows depends on values of the MOVIVA row, so without one the work ends here, with the
  // journal and VAT rows already deleted.
  if (!saved.found) return Closed(edit, tx);
  // Every side record the document links goes with it.
  if (Outcome r = RemoveVatDocumentSides(company, edit, saved.TIPOREG, saved.flags, &said); !r) return r;
  // IDDOCFATPAG names another document, the invoice this one paid. That invoice stays; only its
  // paid mark is taken off, with an empty date.
  if (saved.IDDOCFATPAG > 0)
    if (Outcome r = MarkSettledInvoice(company, saved.IDDOCFATPAG, false, QDate(), false, &said); !r)
      return Failed(QStringLiteral("Errore durante l'aggiornamento della fattura pagata"), r);
  // The open item of a document paid at once hangs on no flag.
  if (saved.PAGONLINE == 1)
    if (Outcome r = DeleteDueDates(edit); !r)
      return Failed(QStringLiteral("Errore durante cancellazione dati partita ed eventuali scadenze"), r);
  if (Outcome r = DeleteGoodsOfDocument(edit); !r)
    return Failed(QStringLiteral("Errore durante la cancellazione dei dati di magazzino"), r);
  Prepared remove(company.Connection(), QStringLiteral("DELETE FROM MOVIVA WHERE IDDOC = ?"));
  if (!remove.Execute({iddoc}))
    return Failed(QStringLiteral("Cancellazione interrotta"), Outcome::Failure(remove.Error()));
  // The flag belongs to the year stored on the deleted document, which need not be the year the
  // company is working in. The id travels as a double, exact for whole numbers up to 2^53.
  if (Outcome r = SetCompanyFlagValue(company, saved.ANNO, lastFlag, QStringLiteral("DELETE"), double(iddoc)); !r)
    return Failed(QStringLiteral("Cancellazione interrotta"), r);
  if (Outcome r = Closed(edit, tx); !r) return r;
  if (messages) *messages << said;
  return Outcome::Success();
}

}  // namespace crv
