#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace crv {

class SchemaSession;
class TMAdoConnection;

// Indexes that databases made by earlier releases lack. Like the widened id
// columns, they are created when the database is opened, without a new
// version (the office overview, transfers and peers compare versions).
struct UpkeepIndex {
  QString target;   // "ALIAS:TABLE", as the structure routines take it
  QString name;     // the index name within its table
  QString columns;  // column list, in order
  QString where;    // a partial index's condition, empty for a whole one
};

// The global database's: the access history LASDITTE read by access date,
// overall, per operator and per company, so that each company opening reads
// only the rows it needs whatever the length of the history.
const std::vector<UpkeepIndex>& GlobalUpkeepIndexes();

// The company database's: what the posting engine seeks on (the protocol
// check of every save, a settlement's period totals, the document windows'
// browsing by register and date, the invoices a payment settles) and what
// the account card, statement, open items, due dates, payments and
// withholding inquiries read an account's or a kind's rows by date with;
// and, on the document tables that grow with the years, the rows an
// operator holds (STATMODE not 0, by STATOP): a partial index of the few
// rows held, so that the release of an operator's rows at the first
// opening of a window seeks them instead of reading the whole table, and
// a posting, which writes rows held by nobody, never touches it.
const std::vector<UpkeepIndex>& CompanyUpkeepIndexes();

// The company indexes on a database no update has seen (engine-only tools,
// a copy opened before its update): created when missing, the surplus ones
// below dropped; the upkeep's tables (upkeep_tables.h) too. False on a
// database error.
bool EnsureCompanyIndexes(TMAdoConnection& company);

// Drops the company indexes that only slow the postings: the repeated ones
// of MOVCON and MOVIVA; MOVCON's index on the account alone once the
// account-and-date index (CONTODATA) serves its searches; MOVIVA's on the
// register kind alone (REGISTRODATREG leads with it), RIGIVA's on the
// activity alone (PERIODO) and on the document alone (the key), as
// MOVCON's on the document alone; MOVIVA's on the number, series,
// customer, supplier and account, MOVCON's on the year and on the month,
// RIGIVA's on the month, the ventilation kind, the register kind and the
// self-invoice kind, on which no statement seeks. Each of them is one more
// index page written for every document posted, at a random place for
// most. False on a database error.
bool DropSurplusCompanyIndexes(TMAdoConnection& company);

// True when an index is missing on a table that exists.
bool HasMissingIndexes(const SchemaSession& session, const std::vector<UpkeepIndex>& indexes);

// Creates the missing ones (tables that do not exist are skipped).
bool CreateMissingIndexes(SchemaSession& session, const std::vector<UpkeepIndex>& indexes);

// Drops the plain indexes of a table that cover the same columns, in the same
// order, as an earlier one: successive updates named the same index twice,
// and each copy only slows the writes. The earliest created stays; unique
// indexes and the key are left alone. False on a database error.
bool DropRepeatedIndexes(TMAdoConnection& db, const QString& table);

// Drops the plain indexes of a table whose columns are the leading columns
// of the plain index named longer (its full name), which answers every
// search they did; nothing when that index is missing. False on a database
// error.
bool DropIndexesLeading(TMAdoConnection& db, const QString& table, const QString& longer);

// The same for the leading columns of the table's key (or all of them),
// which its key index answers. False on a database error.
bool DropIndexesLeadingTheKey(TMAdoConnection& db, const QString& table);

// Drops the plain indexes of a table on exactly one of the column lists
// (upper case, in order). False on a database error.
bool DropIndexesOn(TMAdoConnection& db, const QString& table, const QList<QStringList>& columnLists);

}  // namespace crv
