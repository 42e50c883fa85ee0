#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace crv {

class TMAdoConnection;
class TMDataLink;
class TMemDataSet;

// What a confirmed list hands back besides the chosen key.

// Set by a caller that wants every row of the next confirmed list: the list
// empties it, copies its query's rows into it and positions it on the row
// whose COD is the chosen key. Callers clear it after use.
extern TMemDataSet* ListResultDataset;

// A copy of the row confirmed in the last list; emptied when a list is left.
extern TMDataLink LastRecordSelect;

// The list window's confirm: keeps the chosen row (names and values of the
// list's query) in LastRecordSelect; empty values clear it.
void KeepChosenRow(TMAdoConnection* connection, const QStringList& names, const QVariantList& values);

// Fills ListResultDataset (when set) with the rows of sql; false when it
// is not set or the query fails.
bool FillListResultDataset(TMAdoConnection* connection, const QString& sql, const QVariantList& values,
                           const QString& chosenKey);

}  // namespace crv
