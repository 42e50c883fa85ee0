#pragma once
#include <QDate>
#include <QStringList>

#include <optional>

#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/settled_instalments.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

class CompanyContext;

// The records a general journal entry and a VAT document both own beside
// their lines, each under the link flag of the same name (GIOCON and
// MOVIVA carry the same four). A record given here is written by the
// owner's writer, replacing the one the owner had; a record not given
// keeps what a saved owner has while its flag stays set, and goes when
// the flag is gone. A record given again rewrites the one the owner had. Windows hand them over; only the writers write them.
struct EntrySideRecords {
  // OKCOMPTER: the withholding (COMPTER), whether the operator agreed to
  // create its payment record, and the row as the dialog showed it: the
  // write rests on it (WriteWithholdingAsSeen). Without it the record is a
  // procedure's own, computed whole and written as given (fee billing).
  struct Withholding {
    TRecCompter record;
    bool createPayment = false;
    std::optional<WithholdingAsSeen> seen;
  };
  std::optional<Withholding> withholding;
  // OKRATE: the open item with its instalments (NEWPART, NEWSCAD).
  struct OpenItem {
    TRecNewPart item;
    TInstalments instalments;
  };
  std::optional<OpenItem> openItem;
  // OKPAGAME: the instalments the owner pays; the header (NEWPAG) with its
  // totals and advance is the writer's, from these
  // (WritePaymentOperation).
  struct Payments {
    PaymentOperation operation;
    SettledInstalments rows;
  };
  std::optional<Payments> payments;
  // OKRATEI: the accrual (RATEI) and the date its first year follows.
  struct Accrual {
    TRecRatei record;
    QDate callerDate;
  };
  std::optional<Accrual> accrual;
};

// What a changed owner removes is what it had and no longer has
// (LinksDropped, side_record_kinds.h): a record it keeps and gives again
// is rewritten by its writer in place, so what hangs on it (the
// withholding's payment record, the open item's stamps) stays with it.

// Removes the records of iddoc that which names among the four, inside
// the caller's transaction: withholding (with the payment record it
// names), open item with its instalments, payment operation (its
// settlements taken back), accrual. A record named but missing is nothing
// to remove. messages gets what the operator reads after the commit.
Outcome RemoveEntrySideRecords(CompanyContext& company, qint64 iddoc, const SideRecordLinks& which,
                               Notices* messages);

// Writes the records the owner has a flag for and gives, under iddoc,
// inside the caller's transaction, in the order withholding, open item,
// payment operation, accrual; a record the owner had is rewritten (its
// instalments or settlements replaced, its row updated). The withholding
// record learns its IDDOC and keeps the payment-record code its row holds.
Outcome WriteEntrySideRecords(CompanyContext& company, qint64 iddoc, const SideRecordLinks& has,
                              EntrySideRecords& records, Notices* messages);

}  // namespace crv
