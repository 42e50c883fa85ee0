#pragma once
#include <QString>
#include "data/schema/field_list.h"

namespace crv {

// How each kind of column is declared in SQLite. Every declared type keeps
// the column's kind, and a text column its width, so the dataset layer can
// read them back (PRAGMA table_info) and enforce the width:
//   A,n -> TEXT(n)   (affinity TEXT, collation NOCASE as Jet compares text)
//   %   -> SMALLINT  ! -> INTEGER   # -> DOUBLE
//   D   -> DATETEXT  (ISO text, affinity TEXT)
//   M   -> LONGTEXT  (affinity TEXT, collation NOCASE)
//   @   -> INTEGER PRIMARY KEY AUTOINCREMENT when it is the whole key,
//          otherwise INTEGER filled by the writer.
QString DeclaredTypeOf(ColumnKind kind, const QString& size);

// The reverse: the kind of a declared type read back from the database.
ColumnKind ColumnKindFromDeclaredType(const QString& declaredType);

// The width of a TEXT(n) declared type, 0 when none.
int TextWidthFromDeclaredType(const QString& declaredType);

// The collation clause a kind carries (empty for numbers and dates).
QString CollationOf(ColumnKind kind);

}  // namespace crv
