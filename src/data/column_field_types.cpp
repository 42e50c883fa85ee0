/*
 * Maps a column's schema kind to a dataset field type, and that field type to the way its value is
 * read from a statement.
 */
#include "data/column_field_types.h"

namespace crv {

TFieldType FieldTypeOfColumn(ColumnKind kind, const QString& declaredType) {
  switch (kind) {
    case ColumnKind::Text: return ftString;
    case ColumnKind::Memo: return ftMemo;
    case ColumnKind::Short: return ftSmallint;
    case ColumnKind::Long: return ftInteger;
    case ColumnKind::AutoInc: return ftAutoInc;
    case ColumnKind::Double: return ftFloat;
    case ColumnKind::Date: return ftDateTime;
    case ColumnKind::Untyped: break;
  }
  // Only untyped columns get here. The order of the tests matters: as in SQLite's affinity rules
  // INT wins, so "FLOATING POINT" becomes ftInteger because "POINT" contains it. An empty declared
  // type ends as ftString.
  const QString t = declaredType.toUpper();
  if (t.contains("INT")) return ftInteger;
  if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB") || t.contains("NUM")) return ftFloat;
  if (t.contains("BLOB")) return ftBlob;
  if (t.contains("DATE")) return ftDateTime;
  return ftString;
}

StoredKind StoredKindOf(TFieldType type) {
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return StoredKind::Int;
    case ftLargeint: return StoredKind::Int64;
    case ftFloat: case ftCurrency: case ftBCD: return StoredKind::Double;
    case ftBoolean: return StoredKind::Bool;
    case ftDate: case ftDateTime: return StoredKind::DateTime;
    case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: return StoredKind::Bytes;
    // Strings, memos and any type not listed above are read as text.
    default: return StoredKind::Text;
  }
}

}  // namespace crv
