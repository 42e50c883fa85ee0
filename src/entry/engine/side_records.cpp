/*
 * Deletes or writes the withholding, open item, payment operation and accrual attached to one
 * edited document. Both functions refuse an edit that was not opened, then let the link flags
 * choose which record kinds to pass to their own writers. The first failure ends the run and
 * returns that writer's reason under a message naming the record. Nothing is undone here: steps
 * already done stay in the caller's transaction, which has to be rolled back.
 */
#include "entry/engine/side_records.h"

#include "data/failure_reason.h"
#include "entry/engine/accrual_rules.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

namespace {

// Joins a writer's own reason under the record's message.
Outcome RecordFailed(const char* text, const Outcome& why) {
  return FailureWithReason(QString::fromUtf8(text), why, QStringLiteral("\r"));
}

}  // namespace

Outcome RemoveEntrySideRecords(CompanyContext& company, DocumentEdit& edit, const SideRecordLinks& f,
                               Notices* messages) {
  if (!edit.Opened()) return edit.Refusal();
  if (f.OKCOMPTER)
    if (Outcome r = DeleteCompter(edit, messages); !r)
      return RecordFailed("Errore durante cancellazione dati ritenuta", r);
  if (f.OKRATE)
    if (Outcome r = DeleteDueDates(edit); !r)
      return RecordFailed("Errore durante cancellazione dati partita ed eventuali scadenze", r);
  if (f.OKPAGAME)
    if (Outcome r = DeletePaymentOperationIfAny(company, edit); !r)
      return RecordFailed("Errore durante cancellazione dati dettaglio pagamenti", r);
  if (f.OKRATEI)
    if (Outcome r = DeleteAccrual(edit); !r) return RecordFailed(kAccrualDeleteFailed, r);
  return Outcome::Success();
}

Outcome WriteEntrySideRecords(CompanyContext& company, DocumentEdit& edit, const SideRecordLinks& f,
                              EntrySideRecords& s, Notices* messages) {
  if (!edit.Opened()) return edit.Refusal();
  // Flag and record are both needed: a flag alone leaves the stored record as it is, and a record
  // without its flag is ignored.
  if (f.OKCOMPTER && s.withholding) {
    EntrySideRecords::Withholding& w = *s.withholding;
    // With seen, the write is checked against the row the dialog showed; without it, the record is
    // written as given. Both take w.record by reference, so the caller's copy can change.
    const Outcome r = w.seen ? WriteWithholdingAsSeen(edit, *w.seen, w.createPayment, messages, w.record)
                             : WriteCompter(edit, w.createPayment, messages, w.record);
    if (!r) return RecordFailed("Errore durante memorizzazione dati ritenuta", r);
  }
  if (f.OKRATE && s.openItem)
    if (Outcome r = WriteDueDates(edit, s.openItem->item, s.openItem->instalments); !r)
      return RecordFailed("Errore durante memorizzazione partita ed eventuali scadenze", r);
  if (f.OKPAGAME && s.payments)
    if (Outcome r = WritePaymentOperation(company, edit, s.payments->operation, s.payments->rows); !r)
      return RecordFailed("Errore durante memorizzazione dati dettaglio pagamenti", r);
  if (f.OKRATEI && s.accrual)
    if (Outcome r = SaveAccrual(edit, s.accrual->record, s.accrual->callerDate); !r)
      return RecordFailed(kAccrualWriteFailed, r);
  return Outcome::Success();
}

}  // namespace crv
