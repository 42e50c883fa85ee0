#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/auto_entry.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

class CompanyContext;
struct RunProgress;

// Automatic journal entries: the procedures without an entry window
// (guided postings, year-end, payment tables) build a journal entry line by
// line in a value they own and post it whole. Nothing is shared between two
// entries: a caller may keep several under construction at once. (The
// automatic VAT documents are the entry engine's: auto_vat_document.h.)

// Begins an automatic journal entry; centre "*" means none.
AutoEntry BeginAutoEntry(const QString& description, const QString& centre, qint64 idwizar, const QDate& date,
                         int codwizar = 0, const QString& unit = QString(), const QString& operationType = QString());
// Appends a line rounded to the company's decimals, a negative amount on
// the other side. An amount that is zero (after rounding) is no line
// (false); an amount on an empty account or one without a description in
// DESCONTI is not appended either (false) and the account is kept in
// missingAccounts.
bool AddAutoEntryLine(CompanyContext& company, AutoEntry& entry, const QString& account, const QString& side,
                      const QString& note, Currency amount, const QString& unit = QString());
// Every amount given was zero: there is nothing to write.
bool AutoEntryIsEmpty(const AutoEntry& entry);
// Why the entry cannot be written as it stands: a line was refused, or its
// lines do not balance ("Sottoconto mancante: " and the accounts when lines
// lost their account); empty when it can be written (or is empty). An
// entry whose lines balance without the lines left out is written: the
// caller that wants it whole looks at missingAccounts.
QString AutoEntryRefusal(const AutoEntry& entry);
// Writes the entry; *iddoc gets its IDDOC. An empty entry writes nothing
// and succeeds with *iddoc 0; one AutoEntryRefusal refuses fails with that
// text and writes nothing; a write that fails is the failure and leaves
// nothing of the entry. The entry is one nested level: a caller posting
// several entries holds the transaction around them.
Outcome PostAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* iddoc = nullptr);

// Deletes every journal entry of the guided operation (with its lines and
// their balances), all or none; a failure for an id of 0 or less or with
// the reason met. Each entry is deleted through its edit (document_edit.h):
// one another operator is changing refuses the whole, naming the entry and
// him (FailureKind::Held). Each entry deleted is a step of progress's one
// phase.
Outcome ReverseWizardOperation(CompanyContext& company, qint64 idwizar, const RunProgress* progress = nullptr);

}  // namespace crv
