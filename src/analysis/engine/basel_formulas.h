#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

#include "common/currency.h"

namespace crv {

// The value store of the Basel II analysis (VARMEM): every value a formula
// may read, by CODORD, for the three years Y-2, Y-1 and Y.
class BaselValues {
 public:
  using Years = std::array<Currency, 3>;
  void Store(const QString& codord, const Years& values);
  bool Contains(const QString& codord) const;
  Years Values(const QString& codord) const;
  void Clear() { values_.clear(); }

 private:
  QHash<QString, Years> values_;
};

// Evaluates a formula of the reference tables for one of the three years
// (0 = Y-2, 1 = Y-1, 2 = Y). Operators "+", "-", "*", "/" and parentheses;
// every other run of characters is an operand: a CODORD of the store,
// optionally followed by "\" and a selector ("S1", "S2", "S3" a year's
// column whatever the year, "PROG" the running total up to the year,
// "DIFF" the change into it; none: the year's column), or a number with a
// decimal comma. Inside a group the quotients come first, then the
// products, each rounded to four decimals, then differences and sums; a
// division by zero makes its whole group 0. The result is rounded to two
// decimals, after multiplying by 100 for a percentage. Any error gives 0.
// An operand that is neither a stored name nor a number other than 0 counts
// as 0 and adds "Nome di campo: <name> errato" to messages (once).
Currency EvalFormula(const QString& formula, int yearIndex, bool percentage, const BaselValues& values,
                     QStringList* messages, bool accountsInEuro = true);

}  // namespace crv
