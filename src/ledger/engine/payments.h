#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/payment_line_values.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
class TCustomMemDataSet;
class TDataSet;

// Payment operations: a payment, collection, reversal or unpaid return is
// a document of its own, a NEWPAG header (one per IDDOC) with NEWPAGRIG
// lines, each settling one instalment of an open item (IDDOCPART,
// NRRATA). Writing a line adds its amounts to that instalment and to its
// item (open_items.h); deleting it takes them off again. An operation that
// records an advance (ANTICIPO) raises its customer's or supplier's
// advance balance.
//
// A payment save writes its lines (WriteNewpagrigRows), then its header
// (WriteNewPag); a rewrite or a deletion deletes the lines, then the
// header. The lines are parts of the paying document, written under its
// edit (document_edit.h); each document whose instalments they settle is
// opened as an edit of its own inside the write, refused while another
// operator holds it (named), and steps its version once, the change
// travelling apart (as the paying entry).

// Writes the record as the NEWPAG row of iddoc (record.IDDOC := iddoc). A
// row already there first takes its advance off its own account, then the
// record's advance is added to the record's account.
Outcome WriteNewPag(DocumentEdit& edit, TRecNewPag& record);
// Clears the record, then fills it from the row of iddoc (none: left clear,
// no error).
Outcome LoadNewPag(CompanyContext& company, qint64 iddoc, TRecNewPag& record);
// Takes the row's advance off its account and deletes the row; iddoc 0 is
// no error, a missing row is.
Outcome DeleteNewPag(DocumentEdit& edit);
// Deletes the payment operation of iddoc, its lines then its row, when it
// has one: a document whose flag names an operation it never got (a
// credit note saved with the reversal flag and no reversal) is still
// deleted whole.
Outcome DeletePaymentOperationIfAny(CompanyContext& company, DocumentEdit& paying);

// Inserts the lines of the paying document in order (OKNOTACRED the flag). DATVAL is the
// instalment's due date when it is a bank receipt, draft, bill, RID or MAV
// (classes 1, 2, 4), else the payment date (also when the instalment does
// not exist). Each line moves its instalment and item
// (NEWPAGRIGAfterPost).
Outcome WriteNewpagrigRows(CompanyContext& company, DocumentEdit& paying, const TPaymentLines& lines,
                           bool creditNote);
// The same from a payment-line set (NEWPAGRIG columns by name).
Outcome WriteNewpagrigRows(CompanyContext& company, DocumentEdit& paying, TDataSet& lines, bool creditNote);
// The lines of iddoc in NRRIG order.
Outcome LoadNewpagrigLines(CompanyContext& company, qint64 iddoc, TPaymentLines& lines);
Outcome LoadNewpagrigLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& lines);
// Deletes the lines of the paying document, each taken off its instalment
// and item first (NEWPAGRIGBeforeDelete).
Outcome DeleteNewpagrigRows(CompanyContext& company, DocumentEdit& paying);

// The payment-line upkeep: with the instalment (IDDOCPART, NRRATA) found,
// the line's PAGAMENTI, STORNI, ABBUONI and INSOLUTI are added to (after a
// post) or subtracted from (before a delete) the item's totals and the
// instalment's, SALDO and SALDORATA recomputed; a missing instalment
// changes nothing. A failure leaves item and instalment as they were.
Outcome NEWPAGRIGAfterPost(CompanyContext& company, const TPaymentLine& line);
Outcome NEWPAGRIGBeforeDelete(CompanyContext& company, const TPaymentLine& line);

}  // namespace crv
