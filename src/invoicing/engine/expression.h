#pragma once
// The expressions of print models ("E" fields, FORMULA values of
// FORMULE.ini, "@CALC" entries of the field lists), evaluated by our own
// small evaluator:
//   TABLE.FIELD   a column of the job's data (TABLE a slot's name: T1, T2,
//                 PARACON, Clienti, AnaDitta, TipoDoc, TMag1)
//   12  3.5       numbers (a point marks the decimals)
//   'text' "text" texts ('' inside single quotes is one quote)
//   + - * /       arithmetic with parentheses and unary minus; + joins two
//                 values when either is a text
// Anything else (a name without a table, a function, an unknown column, a
// division by zero) makes the whole expression print empty.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace crv {

// The value of TABLE.FIELD, or nothing when there is no such column.
using TExpressionNames = std::function<std::optional<QVariant>(const QString& table, const QString& field)>;

struct TExpressionResult {
  bool ok = false;
  QVariant value;   // double or QString
  QString problem;  // what made it fail (an unknown name, a syntax error)
};

TExpressionResult EvaluateExpression(const QString& text, const TExpressionNames& names);

// The text an expression prints: numbers through the mask (plain without
// one), texts as they are, a failure as an empty text.
QString ExpressionText(const TExpressionResult& result, const QString& mask);

}  // namespace crv
