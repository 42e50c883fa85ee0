#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/journal_entry.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

class CompanyContext;

// The line checks of the confirmation, the lines' part of the rule of a
// document whose parts agree (CheckEntryLines): every key looked up in
// DESCONTI (a sub-account too, so a mistyped one never posts without a
// balance), each line with an amount, the entry balanced and moving both
// sides. *wrongRow gets the first bad line (0-based), -1 otherwise.
Outcome ValidateJournalLines(CompanyContext& company, const TEntryLines& lines, int* wrongRow = nullptr);

// The registration date's checks against the fiscal year; a date before
// the last print of the general journal is accepted with *warning set.
Outcome CheckJournalDate(CompanyContext& company, const QDate& date, QString* warning = nullptr);

// What a saved entry holds that guards its change or deletion.
struct JournalGuardState {
  bool found = false;
  FailureText failure;  // the read's failure, of its kind (not found is no failure)
  bool OKBOLL = false, OKIVA = false;
  QDate DATREG;
  int OKWIZAR = 0, CODWIZAR = 0;
  qint64 IDWIZAR = 0;
  bool payrollEntry() const { return OKWIZAR != 0 && CODWIZAR == 1; }
};
JournalGuardState ReadJournalGuardState(CompanyContext& company, qint64 iddoc);

// The refusals before a change (deleting false) or a deletion of a saved
// entry, first failing first; warnings the change goes on with.
Outcome CheckJournalGuards(CompanyContext& company, qint64 iddoc, bool deleting, QStringList* warnings = nullptr);

// The one writer of a general journal entry. Writes it whole in one
// transaction or nothing: GIOCON, its MOVCON lines with the balances they
// move and every side record the entry gives under a flag it has
// (withholding, payment operation, open item, accrual). A changed entry
// has its old lines taken off first and the side records it no longer
// has removed; those it keeps and gives again are rewritten in place,
// those it keeps and does not give stay as they are.
// Refused before anything is written when the entry's parts disagree
// (document_agreement.h; the entry of a VAT document, changed here, is
// held to its document whole), named with the rule it breaks.
// A change that would take away, or alter, instalments of its open item
// already settled is refused before anything is written
// (CheckSettledItemChange, settled_item_change.h).
// A changed entry another station changed since entry.seen is refused
// first (ChangedSinceSeen, FailureKind::Changed), nothing written.
// On failure entry.IDDOC is left as given. messages gets what the side
// records have for the operator once the transaction committed.
Outcome SaveJournalEntry(CompanyContext& company, JournalEntry& entry, Notices* messages = nullptr);

// Its counterpart for the journal window: removes the entry whole in one
// transaction by the one removal of a journal entry (DeleteJournalEntry,
// document_removal.h: lines with their balances, the side records its
// flags link, GIOCON), and sets the automatic-operation id of a guided
// entry to -1; "Movimento non trovato" when there is none, and refused
// while its open item has instalments settled, or, seen given, when another
// station changed it since. messages as for the save.
Outcome RemoveJournalEntry(CompanyContext& company, qint64 iddoc, Notices* messages = nullptr,
                           const DocumentAsSeen* seen = nullptr);

}  // namespace crv
