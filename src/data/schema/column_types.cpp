/*
 * Translates column kinds to SQLite declared types and reads them back from the type text. The
 * declared name carries the kind, and the number in brackets a text column's width. The round trip
 * loses one distinction: AutoInc and Long are both declared INTEGER, which reads back as Long.
 */
#include "data/schema/column_types.h"

#include <QRegularExpression>

namespace crv {

QString DeclaredTypeOf(ColumnKind kind, const QString& size) {
  switch (kind) {
    case ColumnKind::Text: return "TEXT(" + size + ")";
    case ColumnKind::Short: return "SMALLINT";
    case ColumnKind::Long: return "INTEGER";
    case ColumnKind::Double: return "DOUBLE";
    case ColumnKind::Date: return "DATETEXT";
    case ColumnKind::AutoInc: return "INTEGER";
    case ColumnKind::Memo: return "LONGTEXT";
    case ColumnKind::Untyped: return QString();
  }
  return QString();
}

QString CollationOf(ColumnKind kind) {
  return kind == ColumnKind::Text || kind == ColumnKind::Memo ? QStringLiteral("COLLATE NOCASE")
                                                              : QString();
}

ColumnKind ColumnKindFromDeclaredType(const QString& declaredType) {
  const QString t = declaredType.trimmed().toUpper();
  // LONGTEXT does not start with TEXT, so it passes this test and reaches its own below.
  if (t.startsWith("TEXT(") || t == "TEXT" || t.startsWith("VARCHAR")) return ColumnKind::Text;
  if (t == "SMALLINT") return ColumnKind::Short;
  if (t == "INTEGER") return ColumnKind::Long;
  if (t == "DOUBLE" || t == "REAL") return ColumnKind::Double;
  if (t == "DATETEXT") return ColumnKind::Date;
  if (t == "LONGTEXT") return ColumnKind::Memo;
  return ColumnKind::Untyped;
}

// "varchar( 30 )" gives 30; TEXT without brackets, or a number too large for int, gives 0.
int TextWidthFromDeclaredType(const QString& declaredType) {
  static const QRegularExpression width(R"(^\s*(?:TEXT|VARCHAR)\s*\(\s*(\d+)\s*\))",
                                        QRegularExpression::CaseInsensitiveOption);
  const auto m = width.match(declaredType);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace crv
