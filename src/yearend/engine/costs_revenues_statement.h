#pragma once
// The statement of costs and revenues of simplified bookkeeping, initial
// (kind 1, MESE "01") or final (kind 2, MESE "12"), one per fiscal year:
// its lines (PROSEMRIG) and the journal entry that books them against the
// opening (PATRINI) or final (PATREND) balance account, replaced at each
// save so that it always mirrors the lines.
#include <QDate>
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

inline constexpr int kInitialStatement = 1;
inline constexpr int kFinalStatement = 2;

QString StatementMonth(int kind);
QString StatementDefaultTitle(int kind, int year);
// The entry's date: the first or the last day of the fiscal year.
QDate StatementEntryDate(const CompanyContext& company, int kind);

// Creates the statement of the year with its default title and no entry
// when there is none; *created tells.
Outcome EnsureStatement(CompanyContext& company, int year, int kind, bool* created = nullptr);
// Whether the statement of year exists.
bool StatementExists(CompanyContext& company, int year, int kind);

// The lines in memory: KEYCONTO, DESCONTO, COSTI, RICAVI, ANNOTAZIONI,
// TIPORIG.
void DefineStatementLines(TMemDataSet& lines);
Outcome LoadStatementLines(CompanyContext& company, int year, int kind, TMemDataSet& lines);

// Inside the caller's save: the entry of the previous save (previousEntry)
// deleted, the lines written again in order, and one entry posted when a
// line has an account and COSTI - RICAVI not 0: each such line on its
// account (debit for a positive difference, credit for a negative one)
// and the difference of the two sides on the kind's balance account.
// *entry is its IDDOC (0 when none). A line that cannot be posted (an
// account not in the chart) fails the whole; so does a previous entry
// another operator is changing or printed on the definitive journal
// (named, its kind kept: FailureKind::Held, Printed).
Outcome WriteStatement(CompanyContext& company, int year, int kind, const QString& title, qint64 previousEntry,
                       TMemDataSet& lines, qint64* entry);
// The statement's entry and lines removed (the caller deletes the header);
// the entry refuses as WriteStatement's previous one does.
Outcome DeleteStatementParts(CompanyContext& company, int year, int kind, qint64 entry);

// The lines the automatic insertion adds: the opening of earlier years'
// deferrals (kinds 1, 2), the year's depreciation without the funds, the
// closing accruals and deferrals (kinds 1-4). Each builder row with an
// account and a difference becomes a line with COSTI for a debit, RICAVI
// for a credit. *added counts them.
enum class StatementAutoLines { AccrualOpenings, Depreciation, AccrualClosings };
Outcome AddAutomaticStatementLines(CompanyContext& company, StatementAutoLines which, TMemDataSet& lines,
                                   int* added);

}  // namespace crv
