#pragma once
#include <QString>

namespace crv {

// The schema version of a database file (REL of its VERSIONE row "01"),
// read with the least work: the file opened read-only, without the
// connection's pragmas and SQL functions, and the version row found by
// walking the file's pages under SQLite's shared lock, so that SQLite does
// not read and compile the whole schema (most of the cost of opening a
// company database). A file laid out otherwise (another journal mode, a
// long row) is read by a query on the same read-only handle; one that needs
// recovery after a crashed writer by an ordinary connection.
// True when the row exists and its REL is not null.
bool ReadDatabaseFileVersion(const QString& path, QString& rel);

// The page walk alone, for tests: whether it found the row, found none, or
// could not tell (the callers then query).
enum class VersionPeek { Found, NotFound, Undecided };
VersionPeek PeekDatabaseFileVersion(const QString& path, QString& rel);

}  // namespace crv
