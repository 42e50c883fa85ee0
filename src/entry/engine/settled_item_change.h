#pragma once
#include "common/outcome.h"
#include "entry/engine/side_records.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

class CompanyContext;

// A saved document's open item once some of its instalments were paid,
// reversed, allowed, returned unpaid or printed: the payment lines name
// those instalments by number and their amounts sit on them, so they stay
// as they were settled. What is still open may be rescheduled.

// The instalments of iddoc that something settled or printed, in number
// order (none: the item is free to change).
Outcome ReadSettledInstalments(CompanyContext& company, qint64 iddoc, TInstalments* settled);

// Whether a change of the saved document iddoc may go on with its open
// item: keepsItem false when the change (or a deletion) takes the item
// away; item and instalments the item the change writes, null when it
// keeps the saved one as it is. Refused, with the reason for the operator,
// when the item would go, move to another account or side, or lose or
// change (number, amount, due date, kind) an instalment already settled.
// A company that keeps no open items is held to none.
Outcome CheckSettledItemChange(CompanyContext& company, qint64 iddoc, bool keepsItem,
                               const TRecNewPart* item = nullptr, const TInstalments* instalments = nullptr);
// The same for an owner changed from the flags it had to those it has
// with the side records it gives: the item goes when its flag does, and
// the one given under the flag is what the change writes.
Outcome CheckSettledItemChange(CompanyContext& company, qint64 iddoc, const SideRecordLinks& had,
                               const SideRecordLinks& has, const EntrySideRecords& sides);

}  // namespace crv
