#pragma once
#include <QString>

struct sqlite3;

namespace crv {

// Registers the Jet functions the program's SQL uses on one database handle:
// YEAR, MONTH, DAY (of ISO date text), INT (floor), FIX (truncation), and
// IIF when the engine lacks its own, ROUNDED_TEXT (see RoundedSql) and
// ROUNDED_SUM (see RoundedSumSql).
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

}  // namespace crv
