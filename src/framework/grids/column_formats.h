#pragma once
// Number formats of a grid column from its TypeInput line: a kind and a
// decimals code separated by a comma ("A,I", "!,2", ",Q").
#include <QString>

namespace crv {

struct TypeInputLine {
  QString Kind;      // "A" or empty, "#": thousands; "!": none; "B": upper-case letters
  QString Decimals;  // decimals code read with NrDecFromCode
};

TypeInputLine ParseTypeInput(const QString& line);

struct ColumnFormats {
  bool Keep = false;  // no format to build on: the field keeps its own
  QString Display;  // ends with ";; " so that zero shows as an empty cell
  QString Edit;
};

// The formats of a numeric column of that kind with d decimals; fieldFormat
// is kept for kinds that set none.
ColumnFormats NumericColumnFormats(const QString& kind, int decimals, const QString& fieldFormat);

}  // namespace crv
