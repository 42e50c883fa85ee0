/*
 * Evaluates an expression in one pass, computing values while it parses instead of building a
 * tree. Each level of precedence is a method that calls the next tighter one, from Sum through
 * Product and Unary to Primary, and a parenthesis leads back to Sum. Column values are asked of
 * the caller's function when their name is reached. Syntax and value errors are thrown from
 * whatever depth they occur at and caught in EvaluateExpression, so callers get a result or a
 * reason and no exception of this kind.
 */
#include "invoicing/engine/expression.h"

#include <QDate>
#include <QDateTime>

#include "data/format_float.h"

namespace crv {

namespace {

struct Failure {
  QString problem;
};

// A value while evaluating: a number or a text.
struct Value {
  // Says which of the two members below counts; the other keeps its empty value.
  bool text = false;
  double number = 0;
  QString string;

  static Value Number(double v) { return {false, v, {}}; }
  static Value Text(QString s) { return {true, 0, std::move(s)}; }
  // A number turned into text uses an empty mask: the field's mask applies only to a result that
  // is itself a number.
  QString AsText() const { return text ? string : FormatFloat(QString(), number); }
  // Text counts as a number only when all of it reads as one with a decimal point: ' 12.5 ' gives
  // 12.5, while '12,5' and an empty text fail the expression.
  double AsNumber() const {
    if (!text) return number;
    bool ok = false;
    const double v = string.trimmed().toDouble(&ok);
    if (!ok) throw Failure{QStringLiteral("testo non numerico: ") + string};
    return v;
  }
};

Value FromVariant(const QVariant& v) {
  // Only a variant without a type is the null that counts as zero. A null string still has its
  // type and gives an empty text.
  switch (v.typeId()) {
    case QMetaType::UnknownType:
      return Value::Number(0);  // a null column counts as zero
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Bool:
      return Value::Number(v.toDouble());
    case QMetaType::QDate:
      // Dates become text, so + joins something to them, and subtracting from one fails as
      // non-numeric.
      return Value::Text(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    case QMetaType::QDateTime:
      return Value::Text(v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    default:
      return Value::Text(v.toString());
  }
}

// Keeps references to the text and the name function, so both must outlive it. The position is not
// reset, so one parser serves one expression.
class Parser {
 public:
  Parser(const QString& text, const TExpressionNames& names) : s_(text), names_(names) {}

  Value Parse() {
    Value v = Sum();
    Skip();
    // Sum stops at the first thing it can't use; without this check "2 3" would quietly give 2
    // instead of failing on the 3.
    if (i_ < s_.size()) throw Failure{QStringLiteral("testo non atteso: ") + s_.mid(i_)};
    return v;
  }

 private:
  void Skip() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
  }
  // Skips blanks even when the character is not there, so after a failed Take the position is on
  // the next visible character.
  bool Take(QChar c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  Value Sum() {
    Value left = Product();
    for (;;) {
      if (Take(QLatin1Char('+'))) {
        const Value right = Product();
        // Joining goes from left to right: 1 + 2 + 'a' adds first and then joins, while 'a' + 1 +
        // 2 joins twice.
        left = (left.text || right.text) ? Value::Text(left.AsText() + right.AsText())
                                         : Value::Number(left.number + right.number);
      } else if (Take(QLatin1Char('-'))) {
        const Value right = Product();
        // The loop makes subtraction group to the left: 10 - 3 - 2 is 7 - 2, so 5.
        left = Value::Number(left.AsNumber() - right.AsNumber());
      } else {
        return left;
      }
    }
  }

  Value Product() {
    Value left = Unary();
    for (;;) {
      if (Take(QLatin1Char('*'))) {
        left = Value::Number(left.AsNumber() * Unary().AsNumber());
      } else if (Take(QLatin1Char('/'))) {
        const double divisor = Unary().AsNumber();
        // Catches null columns too, as they count as zero.
        if (divisor == 0) throw Failure{QStringLiteral("divisione per zero")};
        left = Value::Number(left.AsNumber() / divisor);
      } else {
        return left;
      }
    }
  }

  Value Unary() {
    // Calls itself, so signs may repeat: --2 gives 2. A sign binds tighter than * and always
    // yields a number, so +'5' is the number 5.
    if (Take(QLatin1Char('-'))) return Value::Number(-Unary().AsNumber());
    if (Take(QLatin1Char('+'))) return Value::Number(Unary().AsNumber());
    return Primary();
  }

  Value Primary() {
    Skip();
    if (i_ >= s_.size()) throw Failure{QStringLiteral("espressione incompleta")};
    const QChar c = s_[i_];
    if (c == QLatin1Char('(')) {
      ++i_;
      Value v = Sum();
      if (!Take(QLatin1Char(')'))) throw Failure{QStringLiteral("parentesi non chiusa")};
      return v;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) return Quoted(c);
    if (c.isDigit() || c == QLatin1Char('.')) return NumberLiteral();
    if (c.isLetter() || c == QLatin1Char('_')) return Name();
    throw Failure{QStringLiteral("carattere non atteso: ") + c};
  }

  Value Quoted(QChar quote) {
    ++i_;
    QString out;
    while (i_ < s_.size()) {
      if (s_[i_] == quote) {
        // Must be tested before the closing quote is accepted, or 'it''s' would end after "it".
        if (i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
          out += quote;
          i_ += 2;
          continue;
        }
        ++i_;
        return Value::Text(out);
      }
      out += s_[i_++];
    }
    throw Failure{QStringLiteral("testo non chiuso")};
  }

  Value NumberLiteral() {
    const qsizetype start = i_;
    while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.'))) ++i_;
    bool ok = false;
    const double v = s_.mid(start, i_ - start).toDouble(&ok);
    if (!ok) throw Failure{QStringLiteral("numero non valido: ") + s_.mid(start, i_ - start)};
    return Value::Number(v);
  }

  QString Identifier() {
    const qsizetype start = i_;
    while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_'))) ++i_;
    return s_.mid(start, i_ - start);
  }

  Value Name() {
    const QString table = Identifier();
    // Take has already skipped blanks, so one may stand before the point; none may follow it,
    // since the field would then come out empty.
    if (Take(QLatin1Char('('))) throw Failure{QStringLiteral("funzione non prevista: ") + table};
    if (i_ >= s_.size() || s_[i_] != QLatin1Char('.')) throw Failure{QStringLiteral("nome sconosciuto: ") + table};
    ++i_;
    const QString field = Identifier();
    const QString name = table + QLatin1Char('.') + field;
    if (field.isEmpty() || !names_) throw Failure{QStringLiteral("nome sconosciuto: ") + name};
    const std::optional<QVariant> value = names_(table, field);
    if (!value) throw Failure{QStringLiteral("nome sconosciuto: ") + name};
    return FromVariant(*value);
  }

  const QString& s_;
  const TExpressionNames& names_;
  qsizetype i_ = 0;
};

}  // namespace

TExpressionResult EvaluateExpression(const QString& text, const TExpressionNames& names) {
  TExpressionResult result;
  try {
    const Value v = Parser(text, names).Parse();
    // Set only once parsing has finished, so a thrown Failure leaves ok false and the value empty.
    result.ok = true;
    result.value = v.text ? QVariant(v.string) : QVariant(v.number);
  } catch (const Failure& f) {
    result.problem = f.problem;
  }
  return result;
}

QString ExpressionText(const TExpressionResult& result, const QString& mask) {
  if (!result.ok) return {};
  // A text skips the mask even when it looks like a number.
  if (result.value.typeId() == QMetaType::QString) return result.value.toString();
  return FormatFloat(mask, result.value.toDouble());
}

}  // namespace crv
