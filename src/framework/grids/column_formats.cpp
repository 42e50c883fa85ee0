/*
 * Splits a column's type line into kind and decimals, and builds the display and edit formats of
 * numeric columns from them.
 */
#include "framework/grids/column_formats.h"

namespace crv {

TypeInputLine ParseTypeInput(const QString& line) {
  TypeInputLine t;
  // Only the first comma splits: "A,I" gives "A" and "I", ",Q" an empty kind, and "A" no decimals.
  const qsizetype comma = line.indexOf(',');
  t.Kind = (comma < 0 ? line : line.left(comma)).trimmed();
  if (comma >= 0) t.Decimals = line.mid(comma + 1).trimmed();
  return t;
}

ColumnFormats NumericColumnFormats(const QString& kind, int decimals, const QString& fieldFormat) {
  QString format;
  if (kind.isEmpty() || kind == "A" || kind == "#")
    format = "###,###,###,###";
  else if (kind == "!")
    format = "############";
  else
    format = fieldFormat;
  ColumnFormats f;
  if (format.isEmpty()) {
    f.Keep = true;
    return f;
  }
  if (decimals > 0) {
    // A fixed last digit shows the zero of amounts below one: two decimals turn "###,###" into
    // "###,##0.00".
    format[format.size() - 1] = '0';
    format += '.' + QString(decimals, '0');
  }
  f.Edit = QString(format).remove(',');
  f.Display = format + ";; ";
  return f;
}

}  // namespace crv
