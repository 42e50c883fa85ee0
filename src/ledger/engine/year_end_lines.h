#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// The lines of the year-end entries (closing, opening, the simulated
// closing, the fiscal save), built from what is posted into a line set of
// the caller with at least KEYCONTO, DARE and AVERE (DefineEntryLineSet).
// Each builder empties the set first and writes no table; the entry is
// posted by the automatic postings.

// What a builder made: whether the set holds a line, the failure that
// stopped it (the set is then emptied) and, for the depreciation lines, a
// warning the caller shows once.
struct YearEndLines {
  Outcome outcome = Outcome::Success();
  bool filled = false;
  QString warning;
  explicit operator bool() const { return outcome && filled; }
};

// Adds debit and credit to the set's line of the account, appending one
// when the account has none yet; nothing for an empty account or two zero
// amounts. So each account has a single line.
void AddToAccountLine(TMemDataSet& lines, const QString& account, Currency debit, Currency credit);

// The year's depreciation of every asset by account: ordinary and
// anticipated quotas on their cost accounts (with funds: also on their
// fund accounts), the non-deductible quotas on the asset's non-deductible
// account. An asset's empty account takes the parameters' one.
YearEndLines BuildDepreciationEntryLines(CompanyContext& company, int year, bool withFunds, TMemDataSet& lines);

// RATEI kinds: 1 "Risconto attivo", 2 "Risconto passivo", 3 "Rateo attivo",
// 4 "Rateo passivo".
// At the opening of the current fiscal year: the share that falls in it of
// the deferrals begun in earlier years (kinds 3 and 4 give nothing).
YearEndLines BuildAccrualOpeningLines(CompanyContext& company, int kind, TMemDataSet& lines);
// At the closing of year: the deferred share after the year (kinds 1, 2)
// or the accrued share of the year (kinds 3, 4) of the rows begun in it.
YearEndLines BuildAccrualClosingLines(CompanyContext& company, int year, int kind, TMemDataSet& lines);

// The fiscal balances of one cost centre, for one group of accounts:
//   0 balance-sheet debit balances, 1 balance-sheet credit balances,
//   2 customers, 3 suppliers, 4 income-statement debit balances,
//   5 income-statement credit balances.
// Closing: the current year's balances reversed, to bring each to zero;
// the profit (UTILE) and loss (PERDITA) accounts close with the balance
// sheet whatever their ledger.
YearEndLines BuildCentreClosingLines(CompanyContext& company, const QString& centre, int selection,
                                     TMemDataSet& lines);
// Opening: the previous year's balances as they were; the loss of the year
// (PERDITA) opens with selection 0 and the profit (UTILE) with 1, whatever
// their sign and group.
YearEndLines BuildCentreOpeningLines(CompanyContext& company, const QString& centre, int selection,
                                     TMemDataSet& lines);

}  // namespace crv
