/*
 * Keeps a grid of journal lines in step with what the operator types: one routine sums the lines
 * into two total fields, the other resolves the account of the current line and can propose its
 * amount. Both work on the live data set, so they change its position or edit state themselves.
 * Two guards keep them quiet: the shared EntryGridFlags raised by a window, and a file-level flag
 * held during the account check's own edits.
 */
#include "ledger/windows/entry_grid_routines.h"

#include "books/account_keys.h"
#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lookups/code_lookups.h"
#include "framework/medit_num.h"
#include "ledger/engine/account_descriptions.h"
#include "ledger/engine/entry_lines.h"

namespace crv {
namespace {

// Raised while ValidateEntryLineAccount edits the line: the calls its own
// edits cause (a window that checks on every field change) do nothing. A
// scope, not a one-shot flag left for "the next call": an edit that causes
// no call must not swallow the operator's next check.
bool ownEdit = false;

// The destructor lowers the flag on early returns and exceptions too. It sets false instead of
// restoring an older value, which is enough because ValidateEntryLineAccount returns before
// creating a second one.
struct OwnEdit {
  OwnEdit() { ownEdit = true; }
  ~OwnEdit() { ownEdit = false; }
};

void BackToAccountColumn(TMDBGrid& grid) {
  const int column = grid.ColumnOfField(QStringLiteral("KEYCONTO"));
  if (column >= 0) grid.SetSelectedIndex(column);
}

}  // namespace

TEntryGridFlags EntryGridFlags;

void ShowEntryLineTotals(CompanyContext& company, TDataSet& lines, TMEditNum* debit, TMEditNum* credit) {
  if (EntryGridFlags.EntryTotalsOff || !lines.Active()) return;
  EntryLineTotals totals;
  TField* nrig = lines.FindField(QStringLiteral("NRIG"));
  // Line number and edit state are taken before CheckBrowseMode ends the edit, as both are needed
  // to put the operator back afterwards.
  const QVariant line = nrig ? nrig->Value() : QVariant();
  const bool editing = lines.State() == dsEdit || lines.State() == dsInsert;
  try {
    DisabledControls quiet(lines);
    lines.CheckBrowseMode();
    totals = SumEntryLines(company, lines);
    if (line.isValid()) lines.Locate(QStringLiteral("NRIG"), line);
    if (editing) lines.Edit();
  } catch (const std::exception&) {
  }
  if (debit) debit->SetValue(totals.debit);
  if (credit) credit->SetValue(totals.credit);
}

void ValidateEntryLineAccount(CompanyContext& company, TMDBGrid& grid, bool accountChanged, TMEditNum* imbalance) {
  if (EntryGridFlags.EntryCheckOff) return;
  if (ownEdit) return;
  TDataSet* lines = grid.DataSet();
  if (!lines || !lines->Active()) return;
  OwnEdit editing;
  try {
    TField* key = lines->FieldByName(QStringLiteral("KEYCONTO"));
    TField* description = lines->FieldByName(QStringLiteral("DESCONTO"));
    if (!accountChanged) {
      WriteShownReadOnly(*description, ReadAccountDescription(company, key->AsString().trimmed()).description);
      return;
    }
    QString account = key->AsString().trimmed();
    if (!SelectAccount(account, false) || account.isEmpty()) {
      BackToAccountColumn(grid);
      return;
    }
    if (lines->State() != dsEdit && lines->State() != dsInsert) lines->Edit();
    const AccountDescription found = ReadAccountDescription(company, account);
    if (found.kind == kAccountCustomersSummary || found.kind == kAccountSuppliersSummary) {
      ShowErrorBox(QStringLiteral("Non è possibile utilizzare un conto riepilogativo clienti o riepilogativo "
                                  "fornitori"));
      BackToAccountColumn(grid);
      // With the code emptied, the steps below blank KEYCONTO, DESCONTO and LastAccountCode and
      // skip the amounts.
      account.clear();
    }
    key->SetAsString(account);
    LastAccountCode = account;
    WriteShownReadOnly(*description, account.isEmpty() ? QString() : found.description);
    if (imbalance && !account.isEmpty()) {
      TField* dare = lines->FieldByName(QStringLiteral("DARE"));
      TField* avere = lines->FieldByName(QStringLiteral("AVERE"));
      // A line that already has an amount on either side is left alone. An imbalance of 150 puts
      // 150 in AVERE, one of -40 puts 40 in DARE.
      if (dare->AsCurrency().IsZero() && avere->AsCurrency().IsZero()) {
        const Currency x = imbalance->Value();
        if (x > Currency())
          avere->SetAsCurrency(x);
        else
          dare->SetAsCurrency(-x);
      }
    }
  } catch (const std::exception&) {
  }
}

}  // namespace crv
