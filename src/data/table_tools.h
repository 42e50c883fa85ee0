#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace crv {

class TDataSet;
class TMAdoQuery;
class TMAdoConnection;

// The next free numeric code of the table's COD column, zero-padded to
// width ("ALIAS:TABLE" or a company table); empty when it cannot be worked
// out or the counter ran past the width.
QString NextNumericCode(const QString& table, int width);
// The same on a given connection and table (no alias), so that a writer can
// take the code inside its own transaction.
QString NextNumericCodeOn(TMAdoConnection& connection, const QString& table, int width);

// Writes the visible fields of the dataset: mode 0 fixed-width text, mode 1
// values separated by ";". False when the file cannot be written.
bool WriteGridFile(TDataSet& dataSet, const QString& fileName, int mode);

// The file an export writes: the chosen name, with ".txt" (filter index 1)
// or ".csv" (2) added when the file's own name has no extension.
QString ExportFileName(const QString& chosen, int filterIndex);

// Deletes the movements of the company database dated inside [from, to]
// (outside false) or outside it, in every movement table and in the dated
// side tables the caller names (those that leave with their year, as the
// ledger's description of the side records says), all in one transaction:
// either every table is cleared or none. An invalid date bounds nothing.
bool DeleteMovementsByDate(bool outside, const QDate& from, const QDate& to, const QStringList& sideTables);
// The same on another company database (a history copy being made).
bool DeleteMovementsByDate(TMAdoConnection& db, bool outside, const QDate& from, const QDate& to,
                           const QStringList& sideTables);

// Appends to dataSet a copy of the query's current row (fields matched by
// name); the fields listed in fieldList ("A;B") are converted from lire to
// euro (from thousands of lire when inThousands). False when the row cannot
// be written; a value that is not a number also sets why to "<field> errore
// di conversione", for the caller to show.
bool AppendConvertedRow(TMAdoQuery& query, TDataSet& dataSet, const QString& fieldList,
                        bool inThousands, QString* why = nullptr);
double LireToEuro(double amount);

}  // namespace crv
