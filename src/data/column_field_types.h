#pragma once
#include <QString>

#include "data/field.h"
#include "data/keyset_cursor.h"
#include "data/schema/column_types.h"

namespace crv {

// The field type of a column, from the schema's kind of it; a column made
// outside the schema steps goes by SQLite's type affinity of its declared
// type.
TFieldType FieldTypeOfColumn(ColumnKind kind, const QString& declaredType);

// How a field of the type is read from a statement's column.
StoredKind StoredKindOf(TFieldType type);

}  // namespace crv
