/*
 * Checks typed values against their field's type and maximum, each check answering with the
 * message to show or with nothing.
 */
#include "taxforms/engine/field_input.h"

#include <QDate>

#include "common/rounding.h"
#include "taxforms/engine/number_text.h"

namespace crv {

QString CheckBoxValue(const QString& value) {
  if (value.isEmpty() || value == QLatin1String("X")) return {};
  return QStringLiteral("Indicare X oppure lasciare il campo vuoto");
}

QString CheckSignValue(const QString& value) {
  if (value == QLatin1String("+") || value == QLatin1String("-")) return {};
  return QStringLiteral("Scrivere + oppure -");
}

QString CheckDateValue(const QString& value) {
  // Text of any other length passes, so an empty or half-typed date is not refused by this check.
  if (value.size() != 8) return {};
  if (QDate::fromString(value, QStringLiteral("ddMMyyyy")).isValid()) return {};
  return QStringLiteral("Data errata ...");
}

QString CheckIntegerRange(double value) {
  if (value > 32767) return QStringLiteral("Il valore non puo' essere maggiore di 32767");
  if (value < -32768) return QStringLiteral("Il valore non puo' essere minore di -32768");
  return {};
}

double EffectiveMaximum(double maximum, bool euro2002) {
  // A maximum of 1000 becomes 1000000 / 1936.27, about 516.46, before rounding; 100 stays 100.
  if (euro2002 && maximum > 100 && maximum != 365 && maximum != 366)
    return RoundHalfUp(0, maximum * 1000 / 1936.27);
  return maximum;
}

QString CheckMaximum(double value, double maximum) {
  // A maximum of zero or less sets no limit.
  if (maximum <= 0 || value <= maximum) return {};
  return QStringLiteral("Il valore non puo' essere maggiore di ") + GeneralNumberText(maximum);
}

}  // namespace crv
