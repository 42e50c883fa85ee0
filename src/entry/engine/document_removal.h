#pragma once
#include <QString>
#include <QStringList>

#include "common/notice.h"
#include "common/outcome.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/sent_deletions.h"

namespace crv {

class CompanyContext;
struct RunProgress;

// The one removal of a posted document with everything that hangs on its
// IDDOC, for every caller: the entry windows (RemoveJournalEntry,
// DeleteEntryDocument), fee invoices reposted, simulated closings and
// costs/revenues statements redone, imports replacing what they imported.
// The side records go by the link flags the header carries, through the
// owners' removers (RemoveEntrySideRecords, RemoveVatDocumentSides): what
// a save writes, its removal takes back. Both run in a nested transaction
// of their own and stop at the first failure, so a document goes whole or
// stays whole. IDDOC 0 or a missing header deletes nothing and succeeds.
// messages, when given, gets what the operator is told once the caller's
// transaction is over (a payment record removed or kept). A document
// deleted that went out by a transfer leaves its deletion recorded for the
// next one (sent_deletions.h); one replaced under the same id does not. A
// deletion is refused, inside the transaction, when an instalment of the
// document's open item was settled (CheckSettledItemChange); a document
// replaced under its own id is not held to it. Each removes the document
// of the edit it is given, opened by the caller on it inside its
// transaction (document_edit.h): an edit refused is the removal's refusal,
// and the edit is closed once the document is gone.

// A journal entry: MOVCON lines (balances taken back), the side records
// its flags link, GIOCON. The entry deleted is the one step of progress's
// phase, when given.
Outcome DeleteJournalEntry(CompanyContext& company, DocumentEdit& edit, const RunProgress* progress = nullptr,
                           Notices* messages = nullptr, DocumentRemoval removal = DocumentRemoval::Deleted);

// A VAT document: journal header and lines, VAT rows, the side records its
// flags link, the open item of a document paid at once, the paid mark of
// the invoice it settled, its goods header and rows, the MOVIVA row, and
// the flag row lastFlag of its year set to "DELETE" with its IDDOC (the
// procedures' "LAST.IDDOC.IVA" unless the caller names another). Without a
// MOVIVA row the RIGIVA, MOVCON and GIOCON rows of the IDDOC still go. The
// invoice it settled is opened as an edit of its own, its parts no book
// shows.
Outcome DeleteVatDocument(CompanyContext& company, DocumentEdit& edit, Notices* messages = nullptr,
                          const QString& lastFlag = QStringLiteral("LAST.IDDOC.IVA"),
                          DocumentRemoval removal = DocumentRemoval::Deleted);

}  // namespace crv
