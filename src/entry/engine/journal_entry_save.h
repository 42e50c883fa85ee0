#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "common/outcome.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

class CompanyContext;

// The side records a journal entry links (each flag mirrors the GIOCON
// column of the same name).
struct JournalLinkFlags {
  bool OKCOMPTER = false;  // fee with withholding
  bool OKRATEI = false;    // accrual or deferral
  bool OKPAGAME = false;   // payment of instalments
  bool OKRATE = false;     // new or unpaid open item with its instalments
  bool OKPAGF24 = false;   // payment of an F24 form
  friend bool operator==(const JournalLinkFlags&, const JournalLinkFlags&) = default;
};

// A general journal entry as the journal window confirms it.
struct JournalEntry {
  qint64 IDDOC = 0;  // 0 while adding: drawn by the save
  QDate DATREG;
  QString DESMOV, TIPOOPE, CODCENTRO, UNIPRO, CODCAU, IDKEYF24;
  bool OKINI = false;
  int OKPROVV = 0;
  JournalLinkFlags flags;
  // Kept as read: the entries of a guided procedure carry them unchanged.
  int OKWIZAR = 0, CODWIZAR = 0;
  qint64 IDWIZAR = 0;
  TEntryLines lines;
};

// A write of a side record of the entry (withholding, payments, open
// item, accrual), run inside the entry's transaction with its IDDOC.
using JournalSideStep = std::function<Outcome(CompanyContext&, qint64 iddoc)>;

// The side records' part of a save: undo runs after the old lines are
// gone (only when modifying), write after the new lines are in.
struct JournalSideSteps {
  std::vector<JournalSideStep> undo;
  std::vector<JournalSideStep> write;
};

// The line checks of the confirmation: every key looked up in DESCONTI
// (a sub-account too, so a mistyped one never posts without a balance),
// each line with an amount, the entry balanced and moving both sides.
// *wrongRow gets the first bad line (0-based), -1 otherwise.
Outcome ValidateJournalLines(CompanyContext& company, const TEntryLines& lines, int* wrongRow = nullptr);

// The registration date's checks against the fiscal year; a date before
// the last print of the general journal is accepted with *warning set.
Outcome CheckJournalDate(CompanyContext& company, const QDate& date, QString* warning = nullptr);

// What a saved entry holds that guards its change or deletion.
struct JournalGuardState {
  bool found = false;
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

// Writes the entry whole in one transaction or nothing: GIOCON, its MOVCON
// lines with the balances they move, and the side steps. A change takes
// the old lines off first. On failure entry.IDDOC is left as given.
Outcome SaveJournalEntry(CompanyContext& company, JournalEntry& entry, const JournalSideSteps& side = {});

// Removes the entry whole in one transaction: lines (balances taken back),
// the side steps, the GIOCON row, and the automatic-operation id of a
// guided entry set to -1.
Outcome DeleteJournalEntry(CompanyContext& company, qint64 iddoc, const std::vector<JournalSideStep>& side = {});

}  // namespace crv
