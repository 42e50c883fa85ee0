/*
 * Turns what was typed in a search box into a parameterised SQL condition and its twin for the
 * list. BuildFieldSearch strips the operator, applies the "%" rule, then picks LIKE or a plain
 * comparison and converts the value by field kind. The result counts only when valid is set, which
 * happens last.
 */
#include "framework/window_query_condition.h"

#include <QDate>
#include <QLocale>

#include "common/dates.h"

namespace crv {

namespace {

bool IsDocumentNumber(const QString& column) {
  for (const char* name : {"IDDOC", "NRPROT", "NRDOC"})
    if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Takes a recognised prefix off text; true when it was there.
bool TakePrefix(QString& text, const QString& prefix) {
  if (!text.startsWith(prefix)) return false;
  text = text.mid(prefix.size()).trimmed();
  return true;
}

QDate TypedDate(const QString& text) {
  for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy", "yyyy-MM-dd"}) {
    const QDate d = QDate::fromString(text, QLatin1String(format));
    if (d.isValid()) return d;
  }
  return {};
}

// A typed number in the Italian form ("1.234,5") as the engine reads it.
QString TypedNumber(const QString& text) {
  // Italian is tried first, so "1.234" means 1234 and "1.234,5" becomes "1234.5". The C form
  // serves only what Italian rejects, and text neither can read comes back unchanged.
  bool ok = false;
  const double v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(text, &ok);
  if (ok) return QString::number(v, 'g', 15);
  const double c = QLocale::c().toDouble(text, &ok);
  return ok ? QString::number(c, 'g', 15) : text;
}

}  // namespace

QString TableReference(const QString& table) { return QLatin1Char('[') + table + QLatin1Char(']'); }

QString ColumnReference(const QString& table, const QString& column) {
  return TableReference(table) + QLatin1Char('.') + column;
}

QueryCondition BuildFieldSearch(const FieldSearch& field, const QString& entered) {
  QueryCondition out;
  QString text = entered.trimmed();
  out.op = QStringLiteral(" = ");
  // Two-character operators go first: testing ">" before ">=" would leave "=5" of ">=5" as the
  // value.
  if (TakePrefix(text, QStringLiteral(">=")))
    out.op = QStringLiteral(" >= ");
  else if (TakePrefix(text, QStringLiteral("<=")))
    out.op = QStringLiteral(" <= ");
  else if (TakePrefix(text, QStringLiteral("<>")))
    out.op = QStringLiteral(" <> ");
  if (TakePrefix(text, QStringLiteral("=")))
    out.op = QStringLiteral(" = ");
  else if (TakePrefix(text, QStringLiteral(">")))
    out.op = QStringLiteral(" > ");
  else if (TakePrefix(text, QStringLiteral("<")))
    out.op = QStringLiteral(" < ");
  const bool documentNumber = IsDocumentNumber(field.column);
  // "ROS" becomes "ROS%" and so a LIKE below, while empty text becomes "%". A "%" already inside,
  // as in "R%S", adds nothing and keeps the plain equality.
  if (out.op == QLatin1String(" = ") && field.kind == FieldSearch::Text && !text.contains(QLatin1Char('%')) &&
      !documentNumber)
    text += QLatin1Char('%');
  out.text = text;

  const QString ref = ColumnReference(field.table, field.column);
  QString comparison;
  QString value = text;
  if (text.startsWith(QLatin1Char('%')) || text.endsWith(QLatin1Char('%'))) {
    if (field.kind == FieldSearch::Date) return out;
    comparison = (out.op == QLatin1String(" <> ") ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" LIKE ");
  } else {
    comparison = out.op;
    if (field.kind == FieldSearch::Date) {
      const QDate d = TypedDate(text);
      // An unreadable date returns with valid still false, though op and text are already filled
      // in.
      if (!d.isValid()) return out;
      value = SqlDate(d);
    } else if (field.kind == FieldSearch::Number || documentNumber) {
      // Document numbers are normalised as numbers even when the field's kind is Text.
      value = TypedNumber(text);
    }
  }
  out.valid = true;
  out.sql = ref + comparison + QLatin1Char('?');
  out.values = {value};
  out.listText = ref + comparison + QStringLiteral("%1");
  out.listValue = value;
  return out;
}

}  // namespace crv
