#pragma once
// Routines that work on any dataset without knowing its table: copying
// values by field name, and the text exchange files of the detail grids
// (";"-separated, CR LF lines, Windows-1252; first line the quoted field
// names). Values holding ';', quotes or line breaks are quoted with inner
// quotes doubled, so they read back whole; files written without that
// escaping read as before.
#include <QString>

namespace crv {

class TDataSet;

// Every field of dest whose name source also has takes source's value;
// dest must be in edit or insert state. False at the first failure (the
// fields assigned before it keep their values).
bool CopyRecordFields(TDataSet& source, TDataSet& dest);
// Appends to dest a copy of every record of source, from its first.
bool CopyAllRecords(TDataSet& source, TDataSet& dest);

bool ExportDataSetToCsv(TDataSet& dataSet, const QString& path);
// mode 0: empty the dataset first, then append; 1: append; 2: insert each
// record before the current one, then move to the next.
bool ImportCsvToDataSet(TDataSet& dataSet, const QString& path, int mode);

// One line (or record) of such a file split into its values: quotes
// removed, doubled quotes made single, unquoted values trimmed.
QStringList SplitExchangeLine(const QString& line);
// Splits a whole file into records; a quoted value may span lines.
QList<QStringList> ReadExchangeRecords(const QString& text);

}  // namespace crv
