#pragma once
#include <QDate>

#include <optional>

#include "entry/engine/payment_operation_values.h"
#include "entry/engine/settled_instalments.h"
#include "entry/engine/withholding_payment_values.h"
#include "ledger/engine/open_item_values.h"
#include "ledger/engine/posting_records.h"

namespace crv {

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

}  // namespace crv
