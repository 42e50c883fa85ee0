#pragma once
#include <QString>

struct sqlite3;

namespace crv {

// Registers the Jet functions the program's SQL uses on one database handle:
// YEAR, MONTH, DAY (of ISO date text), INT (floor), FIX (truncation), and
// IIF when the engine lacks its own, and ROUNDED_TEXT (see RoundedSql).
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

}  // namespace crv
