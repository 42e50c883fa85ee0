#pragma once
#include <QString>
#include <QVariantList>

namespace crv {

// The field a register window searches with Alt+F3.
struct FieldSearch {
  enum Kind { Text, Number, Date };
  Kind kind = Text;
  QString table;
  QString column;
};

// The condition of one field search, in two forms with the same meaning:
// for the window's own query (sql with "?" and values) and for the list
// that shows the rows (listText with "%1" standing for listValue). The
// typed value is always bound, never part of either text.
struct QueryCondition {
  bool valid = false;  // false: no condition (a date searched with a pattern)
  QString op;          // " = ", " >= ", " <= ", " <> ", " > ", " < "
  QString text;        // the searched text, after the operator and the "%" rule
  QString sql;
  QVariantList values;
  QString listText;
  QString listValue;
};

// "[TABLE]" and "[TABLE].COLUMN" (USER is a reserved word).
QString TableReference(const QString& table);
QString ColumnReference(const QString& table, const QString& column);

// The condition for the text entered in the search box ("*" already turned
// into "%"): a leading ">=", "<=", "<>" and then "=", ">", "<" give the
// operator; an equality on a text column that holds no "%" looks for the
// values beginning with the text, except on the document numbers IDDOC,
// NRPROT and NRDOC; a text beginning or ending with "%" is a LIKE pattern
// (NOT LIKE after "<>").
QueryCondition BuildFieldSearch(const FieldSearch& field, const QString& entered);

}  // namespace crv
