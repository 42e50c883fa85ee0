#pragma once
#include <QDate>
#include <QStringList>

#include <optional>

#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/settled_instalments.h"
#include "entry/engine/side_record_values.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

class CompanyContext;

// What a changed owner removes is what it had and no longer has
// (LinksDropped, side_record_kinds.h): a record it keeps and gives again
// is rewritten by its writer in place, so what hangs on it (the
// withholding's payment record, the open item's stamps) stays with it.

// Removes the records of the edited document that which names among the
// four, inside the caller's transaction: withholding (with the payment record it
// names), open item with its instalments, payment operation (its
// settlements taken back), accrual. A record named but missing is nothing
// to remove. messages gets what the operator reads after the commit.
Outcome RemoveEntrySideRecords(CompanyContext& company, DocumentEdit& edit, const SideRecordLinks& which,
                               Notices* messages);

// Writes the records the owner has a flag for and gives, under the edited
// document's IDDOC, inside the caller's transaction, in the order withholding, open item,
// payment operation, accrual; a record the owner had is rewritten (its
// instalments or settlements replaced, its row updated). The withholding
// record learns its IDDOC and keeps the payment-record code its row holds.
Outcome WriteEntrySideRecords(CompanyContext& company, DocumentEdit& edit, const SideRecordLinks& has,
                              EntrySideRecords& records, Notices* messages);

}  // namespace crv
