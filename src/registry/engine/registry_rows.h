#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "common/outcome.h"

namespace crv {

class RegistryContext;
class TMAdoConnection;

// One row of a registry table: column name in capitals -> value. Rows read
// here hold the values as stored (dates as "yyyy-MM-dd" text); rows handed
// in may hold QDate values and extra keys that are no column (they are
// left out of every write).
using RegistryRow = QVariantMap;

QString RowText(const RegistryRow& row, const QString& column);
QDate RowDate(const RegistryRow& row, const QString& column);
double RowNumber(const RegistryRow& row, const QString& column);
int RowInt(const RegistryRow& row, const QString& column);
// A text flag holds "X".
bool RowFlag(const RegistryRow& row, const QString& column);
// The value compared by the history check: dates as "yyyy-MM-dd" (empty
// when none), text trimmed.
QString ComparableValue(const QVariant& value);

// The rows of table whose columns equal the values, in the given order
// (column names of the program's own, never typed by an operator).
Outcome SelectRows(TMAdoConnection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values, const QString& orderBy, QList<RegistryRow>* rows);
// The first such row; found says whether there was one.
Outcome SelectRow(TMAdoConnection& db, const QString& table, const QStringList& columns,
                  const QVariantList& values, RegistryRow* row, bool* found);
// Whether any row of table has column = value.
Outcome RowExists(TMAdoConnection& db, const QString& table, const QString& column, const QVariant& value,
                  bool* exists);

// Appends a row made of the values of the table's own columns. A text
// longer than its column is refused, never cut; an empty date is NULL.
Outcome InsertRow(TMAdoConnection& db, const QString& table, const RegistryRow& row);
// Writes the row's values (the table's columns only) into the row whose
// key columns equal the row's; changed gets the number of rows written.
Outcome UpdateRow(TMAdoConnection& db, const QString& table, const QStringList& keyColumns,
                  const RegistryRow& row, int* changed = nullptr);
// Updates the row with those key values, or appends it when there is none.
Outcome WriteRow(TMAdoConnection& db, const QString& table, const QStringList& keyColumns,
                 const RegistryRow& row, bool* inserted = nullptr);
Outcome DeleteRows(TMAdoConnection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values);

// The audit columns of a row written here: both operators and dates, FLAGTRASF 1
// and no record lock for a new row; the change columns for a changed one
// (a row that came by a transfer, FLAGTRASF 3, becomes 2).
void StampNewRow(RegistryRow& row, const RegistryContext& context);
void StampChangedRow(RegistryRow& row, const RegistryContext& context, const RegistryRow& stored);

}  // namespace crv
