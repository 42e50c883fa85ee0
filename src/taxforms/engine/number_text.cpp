/*
 * Writes a double as plain decimal text with the current formats' separator.
 */
#include "taxforms/engine/number_text.h"

#include <QRegularExpression>

#include "common/formats.h"

namespace crv {

QString GeneralNumberText(double value) {
  QString text = QString::number(value, 'g', 15);
  // 0.00001 first comes out as "1e-05"; fixed notation gives "0.000010000000000", trimmed to
  // "0.00001".
  if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("0+$")));
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  text.replace(QLatin1Char('.'), CurrentFormats().decimalSeparator);
  return text;
}

}  // namespace crv
