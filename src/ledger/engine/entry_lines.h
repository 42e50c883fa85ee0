#pragma once
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

class CompanyContext;
class TCustomMemDataSet;
class TDataSet;
class TField;

// Entry-line sets: the in-memory lines of a journal entry being built or
// edited (the tpMOVCON shape: KEYCONTO, DESCONTO, DARE, AVERE, NRIG, NOTE,
// UNIPRO, optionally CODCENTRO).

// A line is filled when it names an account and moves an amount.
bool IsEntryLineFilled(const TEntryLine& line);
// The same on the set's current line.
bool IsEntryLineFilled(TDataSet& lines);

// Appends a line on account for amount on side "D" (debit) or "A"
// (credit); a negative amount goes to the other side, another side leaves
// both amounts empty. Nothing is appended (false) for a zero amount, an
// empty account or an account without a description in DESCONTI. The
// amount is rounded to the company's decimals. document, when not 0, is
// the document the line refers to (IDDOCRIF, where the set has it).
bool AppendEntryLine(CompanyContext& company, TDataSet& lines, const QString& account,
                     const QString& side, const QString& unit, const QString& note, Currency amount,
                     qint64 document = 0);
// The same onto a list of lines, without looking the account up: the
// caller keeps the lines on accounts of the chart (KeepDescribedEntryLines).
// A text wider than its column of the entry-line set is refused too.
bool AppendEntryLine(const CompanyContext& company, TEntryLines& lines, const QString& account,
                     const QString& side, const QString& unit, const QString& note, Currency amount,
                     qint64 document = 0);
// Gives each line its account's description (DESCONTO) and drops the
// lines whose account has none in DESCONTI; returns the accounts dropped.
QStringList KeepDescribedEntryLines(CompanyContext& company, TEntryLines& lines);
// The lines into an entry-line set, emptied first (KEYCONTO, DESCONTO,
// DARE, AVERE, NOTE, UNIPRO and CODCENTRO where the set has them), left on
// its first line.
void CopyEntryLines(const TEntryLines& lines, TDataSet& set);
// The debit and credit totals of a set, each rounded to the company's
// decimals; the set keeps its current line.
struct EntryLineTotals {
  Currency debit;
  Currency credit;
};
EntryLineTotals SumEntryLines(const CompanyContext& company, TDataSet& lines);

// The description of an account in DESCONTI and its TIPOCONTO (0 when
// missing); found false when there is no row.
struct AccountDescription {
  bool found = false;
  QString description;
  int kind = 0;
};
AccountDescription ReadAccountDescription(CompanyContext& company, const QString& key);

// Writes a field that the grids show read-only (DESCONTO, DESIVA): code
// may fill it, the operator may not.
void WriteShownReadOnly(TField& field, const QVariant& value);

// The rows of one line set copied into another (emptied first, columns
// matched by name, the numbering left to the target, the shown read-only
// fields written too); the target is left on its first line.
void CopyLineRows(TDataSet& from, TCustomMemDataSet& into);
// The document (IDDOC) of the header row a dataset stands on; 0 on no row.
qint64 DocumentOfHeader(TDataSet& header);

// An amount rounded to the company's amount decimals, by its rounding rule.
Currency RoundCompanyAmount(const CompanyContext& company, Currency amount);

}  // namespace crv
