#pragma once
#include <QDate>
#include <QString>

#include <functional>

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

// Asks for a file and a format (TXT or CSV), confirms and writes. The
// chooser gets the proposed name and returns the chosen one (empty: given
// up) and the filter index (1 TXT, 2 CSV); without one a save dialog asks.
using ExportFileChooser = std::function<QString(const QString& proposed, int* filterIndex)>;
bool ExportGridToFile(TDataSet& dataSet, const ExportFileChooser& chooser);

// Deletes the movements of the company database dated inside [from, to]
// (outside false) or outside it, in every movement table, all in one
// transaction: either every table is cleared or none. An invalid date
// bounds nothing.
bool DeleteMovementsByDate(bool outside, const QDate& from, const QDate& to);

// Appends to dataSet a copy of the query's current row (fields matched by
// name); the fields listed in fieldList ("A;B") are converted from lire to
// euro (from thousands of lire when inThousands).
bool AppendConvertedRow(TMAdoQuery& query, TDataSet& dataSet, const QString& fieldList,
                        bool inThousands);
double LireToEuro(double amount);

}  // namespace crv
