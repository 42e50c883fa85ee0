#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace crv {

// The field-list notation every schema change is written in:
// "NAME,TYPE[,SIZE];NAME,TYPE[,SIZE];..." with the type codes
// A/CHAR (text of SIZE), %/INTEGER (short), !/LONG, #/DOUBLE, D/DATE,
// @/AUTOINC, M/MEMO. "HEADER" stands for the eight audit columns.

enum class ColumnKind { Text, Short, Long, Double, Date, AutoInc, Memo, Untyped };

struct FieldDef {
  QString name;
  QString typePart;  // as written, trimmed
  QString sizePart;  // as written, trimmed (the width of a text column)
  ColumnKind kind = ColumnKind::Untyped;
  bool isHeader = false;  // the HEADER item

  // Only the letters A and M register a column for the zero-length pass
  // (the words CHAR and MEMO build the same column but do not).
  bool registersZeroLength() const;
};

// Splits on the separator: n separators give n+1 parts, each trimmed of
// blanks and control characters.
QStringList SplitFieldListParts(const QString& text, QChar separator);

// One item "NAME,TYPE[,SIZE]".
FieldDef ParseFieldItem(const QString& item);
std::vector<FieldDef> ParseFieldList(const QString& fieldList);

// The eight audit columns HEADER stands for, in order.
std::vector<FieldDef> HeaderFields();

// The list with HEADER replaced by its eight columns.
std::vector<FieldDef> ExpandHeader(const std::vector<FieldDef>& fields);

// Names that go to the pending zero-length lists for this list (HEADER
// registers NEWOP, VAROP, STATOP).
QStringList ZeroLengthNames(const std::vector<FieldDef>& fields);

// One item of a type-change list "SOURCE,NAME,TYPE[,SIZE]".
struct TypeChangeDef {
  QString source;
  FieldDef target;
};
std::vector<TypeChangeDef> ParseTypeChangeList(const QString& list);

// Comma-separated column names of a key or index list, trimmed.
QStringList ParseColumnList(const QString& list);

// A target "ALIAS:TABLE" or "TABLE"; brackets around the table are dropped
// ("[USER]" -> "USER").
struct TableTarget {
  QString alias;  // empty: the company database
  QString table;
};
TableTarget ParseTableTarget(const QString& target);

}  // namespace crv
