#pragma once
#include <QString>

struct sqlite3;

#include "common/outcome.h"

namespace crv {

// Registers the Jet functions the program's SQL uses on one database handle:
// YEAR, MONTH, DAY (of ISO date text), INT (floor), FIX (truncation), and
// IIF when the engine lacks its own, ROUNDED_TEXT (see RoundedSql),
// ROUNDED_SUM (see RoundedSumSql), BOUNDED_SUM (see BoundedSumSql) and the
// aggregate AMOUNT_SUM(x): the exact sum of a group's amounts as a count of
// ten-thousandths (Currency::FromRaw reads it; NULL over no rows, as SUM),
// each value read as Currency::FromDouble reads it and a NULL as zero,
// however many and however large (a total beyond 64 bits fails with
// kSumBeyondBound): SUM adds reals in doubles, which drift from the cents,
// and a SUM of integers fails at 64 bits whatever the rows add up to.
// Returns false when a registration fails.
bool RegisterSqlFunctions(sqlite3* db);

// SQL for round(expression, decimals) that gives round's very value, bit for
// bit, at a fraction of its cost for amounts that are sums of amounts at
// those decimals (round prints the value and reads the text back): such a
// value is written as its decimal text at once and read back as round reads
// it, or at four decimals, on an engine checked at registration to read
// such texts so, given as that number directly; any other goes to round.
// The expression appears twice: keep it free of side effects.
QString RoundedSql(const QString& expression, int decimals);

// SQL for RoundedSql(coalesce(column, 0) + addend, decimals) with the very
// same value, computed in one function call where it can be (amounts at
// four decimals, the balances' columns), else by that expression. The
// operands appear twice: keep them free of side effects.
QString RoundedSumSql(const QString& column, const QString& addend, int decimals);

// SQL for RoundedSumSql(column, addend, 4) held exact and within a bound:
// the same value below 10^8; from there on the sum of the two amounts as
// Currency::FromDouble reads them, given as the number nearest to it (a
// double sum, and round after it, would drift by a little more each time).
// A sum whose size grows past bound (ten-thousandths) fails the statement
// with an error IsSumBeyondBound recognises; one past it that comes nearer
// to zero is taken. The operands appear twice: keep
// them free of side effects.
QString BoundedSumSql(const QString& column, const QString& addend, qint64 bound);

// The error text of a sum BOUNDED_SUM or AMOUNT_SUM refused; the statement
// fails with SQLITE_TOOBIG, a refusal (FailureKind::Refused).
inline constexpr char kSumBeyondBound[] = "somma di importi oltre il limite";
bool IsSumBeyondBound(const FailureText& error);

}  // namespace crv
