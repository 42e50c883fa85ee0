/*
 * Evaluates a text formula in two steps. EvalFormula cuts the text at the operators and turns each
 * operand into an amount as soon as it is cut. Evaluator then reduces the tokens group by group,
 * recursing on parentheses. Operand names are looked up in a BaselValues store, which has to be
 * filled before the evaluation.
 */
#include "analysis/engine/basel_formulas.h"

#include <optional>
#include <vector>

#include "common/rounding.h"

namespace crv {
namespace {

bool IsOperator(QChar c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')'; }

struct Token {
  QChar op;  // null for an operand
  Currency value;
};

// Reads one operand's value.
Currency OperandValue(const QString& operand, int year, const BaselValues& values, QStringList* messages) {
  // "X\PROG" splits into name "X" and selector "PROG". A missing or unknown selector matches none
  // of the tests below and falls through to the year's column.
  const int slash = operand.indexOf('\\');
  const QString name = (slash < 0 ? operand : operand.left(slash)).trimmed();
  const QString selector = slash < 0 ? QString() : operand.mid(slash + 1).trimmed().toUpper();
  // The store is asked before the number parser, so a stored code that looks like a number is read
  // as a code.
  if (values.Contains(name)) {
    const BaselValues::Years v = values.Values(name);
    if (selector == "S1") return v[0];
    if (selector == "S2") return v[1];
    if (selector == "S3") return v[2];
    if (selector == "PROG") {
      // With 10, 20, 30 stored, year 1 gives 10 + 20 = 30.
      Currency total;
      for (int i = 0; i <= year; ++i) total += v[i];
      return total;
    }
    // Year 0 has no earlier column to subtract.
    if (selector == "DIFF") return year == 0 ? Currency() : v[year] - v[year - 1];
    return v[year];
  }
  QString text = name;
  text.replace(',', '.');
  bool ok = false;
  const double number = text.toDouble(&ok);
  if (ok && number != 0) return Currency::FromDouble(number);
  const QString message = QStringLiteral("Nome di campo: ") + name + QStringLiteral(" errato");
  if (messages && !messages->contains(message)) messages->append(message);
  return Currency();
}

// A group: operands and operators with the signs folded into the operands.
class Evaluator {
 public:
  Evaluator(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // nullopt on a malformed formula.
  std::optional<Currency> Run() {
    const std::optional<Currency> v = Group();
    // Group stops at a ")" without consuming it, so a surplus one, as in "A)", leaves tokens
    // behind and is rejected here.
    if (!v || pos_ != tokens_.size()) return std::nullopt;
    return v;
  }

 private:
  std::optional<Currency> Group() {
    std::vector<Currency> operands;
    std::vector<QChar> operators;
    bool zero = false;  // a division by zero in this group
    while (true) {
      bool negative = false;
      // Signs before an operand are folded into it: in "A--B" the first "-" is the operator and
      // the second negates B, giving A + B.
      while (pos_ < tokens_.size() && (tokens_[pos_].op == '+' || tokens_[pos_].op == '-')) {
        if (tokens_[pos_].op == '-') negative = !negative;
        ++pos_;
      }
      if (pos_ >= tokens_.size()) return std::nullopt;
      Currency value;
      if (tokens_[pos_].op == '(') {
        ++pos_;
        const std::optional<Currency> inner = Group();
        if (!inner || pos_ >= tokens_.size() || tokens_[pos_].op != ')') return std::nullopt;
        ++pos_;
        value = *inner;
      } else if (tokens_[pos_].op.isNull()) {
        value = tokens_[pos_++].value;
      } else {
        return std::nullopt;
      }
      operands.push_back(negative ? -value : value);
      if (pos_ >= tokens_.size() || tokens_[pos_].op == ')') break;
      const QChar op = tokens_[pos_].op;
      // "2(3)" is malformed; no product is implied.
      if (op == '(') return std::nullopt;
      operators.push_back(op);
      ++pos_;
    }
    // Quotients, then products, then differences and sums.
    for (QChar pass : {QChar('/'), QChar('*')}) {
      // After a reduction i stays put, because the next operator has moved into its place:
      // "10/4/5" becomes 2.5/5, then 0.5. Doing quotients first makes "2*3/4" 2 * 0.75.
      for (size_t i = 0; i < operators.size();) {
        if (operators[i] != pass) {
          ++i;
          continue;
        }
        const Currency a = operands[i], b = operands[i + 1];
        Currency r;
        if (pass == '/') {
          // The reduction goes on with r at 0 so that both lists stay in step; the flag voids the
          // group at the end. "5+1/0" gives 0, but "(1/0)+5" gives 5, since only the inner group
          // is voided.
          if (b.IsZero()) zero = true;
          else r = a / b.ToDouble();
        } else {
          r = a * b.ToDouble();
        }
        operands[i] = r;
        operands.erase(operands.begin() + long(i) + 1);
        operators.erase(operators.begin() + long(i));
      }
    }
    if (zero) return Currency();
    Currency result = operands[0];
    for (size_t i = 0; i < operators.size(); ++i)
      result = operators[i] == '-' ? result - operands[i + 1] : result + operands[i + 1];
    return result;
  }

  // Held by reference, so the vector must outlive the evaluator.
  const std::vector<Token>& tokens_;
  size_t pos_ = 0;
};

}  // namespace

// Codes are trimmed and upper-cased here and in both lookups, so the three must change together.
void BaselValues::Store(const QString& codord, const Years& values) { values_.insert(codord.trimmed().toUpper(), values); }

bool BaselValues::Contains(const QString& codord) const { return values_.contains(codord.trimmed().toUpper()); }

BaselValues::Years BaselValues::Values(const QString& codord) const {
  return values_.value(codord.trimmed().toUpper());
}

Currency EvalFormula(const QString& formula, int year, bool percentage, const BaselValues& values,
                     QStringList* messages, bool euro) {
  // The range check also protects the column indexing in OperandValue.
  if (year < 0 || year > 2 || formula.trimmed().isEmpty()) return Currency();
  std::vector<Token> tokens;
  QString operand;
  auto flush = [&] {
    // A blank run, such as the space in ") *", makes no token.
    if (!operand.trimmed().isEmpty()) tokens.push_back({QChar(), OperandValue(operand, year, values, messages)});
    operand.clear();
  };
  for (const QChar c : formula) {
    if (IsOperator(c)) {
      flush();
      tokens.push_back({c, Currency()});
    } else {
      operand += c;
    }
  }
  flush();
  const std::optional<Currency> value = Evaluator(tokens).Run();
  if (!value) return Currency();
  // Multiplying before rounding keeps the digits: 0.1234 becomes 12.34, not 12.
  const Currency result = percentage ? *value * 100 : *value;
  return RoundAmount(2, result, euro);
}

}  // namespace crv
