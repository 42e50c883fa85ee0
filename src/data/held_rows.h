#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A row an operator holds while changing it carries STATMODE not 0 and the
// operator's code in STATOP; a free row carries STATMODE 0 and STATOP "...".

// The condition that picks the held rows, as the release below writes it:
// the company's partial indexes of held rows are made with this very text,
// since SQLite uses a partial index only for a statement that states its
// condition.
inline constexpr const char* kHeldRowsCondition = "STATMODE <> 0";

// The code STATOP carries on a row nobody holds.
inline constexpr const char* kFreeRowHolder = "...";

// Frees the rows of table that operatorCode holds (left so by a session that
// ended). False on a database error; *released, when given, is the number
// of rows freed.
bool ReleaseHeldRows(TMAdoConnection& connection, const QString& table, const QString& operatorCode,
                     int* released = nullptr);

// The rows of every table of the database that operatorCode holds, each
// named for the operator: what it is ("Documento Iva prot. 12 del
// 05/03/2011", "Registrazione contabile del 12/04/2011 - SPESE"), or the
// table and its key ("CLIENTI 00001 - ROSSI SRL").
Outcome FindHeldRowsOf(TMAdoConnection& connection, const QString& operatorCode, QStringList* rows);

// Frees the rows of every table of the database that operatorCode holds, in
// one transaction; *released, when given, is the number of rows freed.
Outcome ReleaseHeldRowsOf(TMAdoConnection& connection, const QString& operatorCode, int* released = nullptr);

}  // namespace crv
