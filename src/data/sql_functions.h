#pragma once

struct sqlite3;

namespace crv {

// Registers the Jet functions the program's SQL uses on one database handle:
// YEAR, MONTH, DAY (of ISO date text), INT (floor), FIX (truncation), and
// IIF when the engine lacks its own. Returns false when a registration fails.
bool RegisterSqlFunctions(sqlite3* db);

}  // namespace crv
