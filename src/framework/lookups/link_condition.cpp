/*
 * Copies a condition character by character, tracking the literal it is in, and writes parameter
 * values with the quoting that place needs. With a"b and d'x as parameters, COD = %1 AND DES LIKE
 * '%2%' becomes COD = "a""b" AND DES LIKE 'd''x%'.
 */
#include "framework/lookups/link_condition.h"

namespace crv {

namespace {

// Only one digit is read, so "%10" is %1 followed by "0".
bool IsParamMarker(const QString& text, qsizetype i) {
  return text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) >= QLatin1Char('1') &&
         text.at(i + 1) <= QLatin1Char('9');
}

QString Param(const QStringList& params, const QString& text, qsizetype i) {
  const int n = text.at(i + 1).digitValue() - 1;
  // A marker beyond the list gives an empty value, not an error.
  return n < params.size() ? params.at(n) : QString();
}

QString Doubled(QString value, QChar quote) {
  if (quote == QLatin1Char('#')) return value.remove(quote);  // a date literal cannot hold one
  return value.replace(quote, QString(2, quote));
}

}  // namespace

QString ConditionWithLiterals(const QString& condition, const QStringList& params) {
  QString out;
  const qsizetype n = condition.size();
  QChar open;  // the quote of the literal being copied, or null outside
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = condition.at(i);
    if (open.isNull()) {
      if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('#')) {
        open = c;
        out += c;
      } else if (IsParamMarker(condition, i)) {
        // Values go to the output and are not scanned again, so a "%2" inside a value stays plain
        // text.
        out += QLatin1Char('"') + Doubled(Param(params, condition, i), QLatin1Char('"')) + QLatin1Char('"');
        ++i;
      } else {
        out += c;
      }
      continue;
    }
    if (c == open) {
      out += c;
      // Without this look-ahead the first of two quotes would close the literal, and later markers
      // would get the wrong quoting.
      if (open != QLatin1Char('#') && i + 1 < n && condition.at(i + 1) == open) {
        out += open;  // a doubled quote stays inside the literal
        ++i;
      } else {
        open = QChar();
      }
    } else if (IsParamMarker(condition, i)) {
      out += Doubled(Param(params, condition, i), open);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace crv
