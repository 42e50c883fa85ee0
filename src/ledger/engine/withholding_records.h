#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/notice.h"
#include "common/outcome.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;

// The withholding of an invoice from or to a professional (COMPTER, one
// row per IDDOC) and the tax payment record (VERSTRIB, tax_payments.h)
// that a withholding applied on a supplier's fees keeps in step: once the
// invoice is paid, the withholding is due to the treasury by the 16th of
// the following month.
//
// The operator is asked before a payment record is created. The question
// comes before the save's transaction (WithholdingPaymentQuestion), its
// answer is passed to the writer, and the messages of the writer are
// shown after the transaction ends: nobody waits on a box while the
// company is locked.

// The 16th of the month after date (16 January after a December date).
QDate WithholdingDueDate(const QDate& date);

// Clears the record, then fills it from the row of iddoc (iddoc 0 or no
// row: left clear, no error).
Outcome LoadCompter(CompanyContext& company, qint64 iddoc, TRecCompter& record);

// A withholding a procedure computes again (a document posted anew) keeps
// the payment data recorded for it: the payment date when the procedure
// gives none, and the payment to the treasury (DATVERS, TOTRITVER), which
// no procedure computes.
void KeepRecordedWithholdingPayment(const TRecCompter& recorded, TRecCompter& record);

// The question to ask before writing the record: "Genera scheda versamento
// ritenuta in archivio versamenti?" when the write would create a payment
// record (withholding "F" above 0, paid, no record yet), else empty.
QString WithholdingPaymentQuestion(const TRecCompter& record);

// Brings the payment record in step with the withholding and gives the
// code COMPTER.CODVERS must hold. The record is the one CODVERS names or,
// without a code, the one made for the document (VERSTRIB.IDCOMPTER), so a
// withholding never gets a second record:
// - a withholding suffered ("C") or of 0: empty code; its record is
//   removed as for an unpaid one;
// - not paid: the record removed (a record of a generated F24 stays, with
//   its message, and the code keeps naming it);
// - paid, no record yet: created when createConfirmed (the operator's
//   answer to the question), due WithholdingDueDate(DATPAG), ANNO and
//   PERIODO of DATPAG;
// - paid, record there: its description, due date, tax code, amount, year
//   and period brought up to date, everything else kept (payments and
//   interest already entered); a record of a generated F24 stays as it is.
// The notices for the operator are appended to messages: a record created,
// updated or removed is a job done; one a generated F24 keeps is a warning.
Outcome KeepWithholdingPayment(CompanyContext& company, const TRecCompter& record, bool createConfirmed,
                               QString* code, Notices* messages);

// Writes the record as the COMPTER row of iddoc (record.IDDOC := iddoc),
// CODVERS kept in step first (KeepWithholdingPayment), stamped; a paid
// withholding raises "COMPTER.TRASF" of DATPAG's year. A row iddoc has
// already is rewritten with the CODVERS it holds: its payment record is
// updated under the same code, never made again.
Outcome WriteCompter(DocumentEdit& edit, bool createConfirmed, Notices* messages, TRecCompter& record);
// Clears the payment-record code the row of iddoc holds (its payment
// record deleted by hand): the next write keeps none and creates none
// unless confirmed.
Outcome ForgetWithholdingPaymentCode(DocumentEdit& edit);
// Deletes the row of iddoc and the payment record it names (one of a
// generated F24 stays, with its message).
Outcome DeleteCompter(DocumentEdit& edit, Notices* messages);

// The whole step on its own, for callers outside a save: with iddoc above
// 0 the record is loaded first (the caller that asks the question loads it
// itself and passes 0). createConfirmed is the operator's answer to
// WithholdingPaymentQuestion, asked by the caller beforehand. Keeps the
// payment record in its own transaction; out gets the code for CODVERS and
// messages what the operator is to read. Refuses (nothing written) while
// a transaction is open on the company connection.
Outcome SyncWithholdingPayment(CompanyContext& company, qint64 iddoc, TRecCompter& record, bool createConfirmed,
                               QString* out, Notices* messages);

}  // namespace crv
