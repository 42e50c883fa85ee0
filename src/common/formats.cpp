/*
 * Keeps one process-wide set of separators and one of company decimals, and turns numbers into
 * text. Both formatters make plain digits with a '.' mark, take the sign off and leave the rest to
 * Separated. It reads the settings at each call, so a switch of formats affects the texts made
 * after it.
 */
#include "common/formats.h"

#include "common/rounding.h"

#include <QLocale>
#include <cmath>

namespace crv {
namespace {
FormatSettings ItalianSettings() {
  return {QStringLiteral("dd/mm/yyyy"), '/', ':', ',', '.', 2};
}
FormatSettings& Settings() {
  static FormatSettings settings = ItalianSettings();
  return settings;
}
}  // namespace

const FormatSettings& CurrentFormats() { return Settings(); }

void SetItalianFormats() {
  Settings() = ItalianSettings();
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// The default QLocale stays as it was; only text built from CurrentFormats changes.
void SetSqlFormats() { Settings() = {QStringLiteral("mm/dd/yyyy"), '/', ':', '.', ',', 2}; }

CompanyDecimals& CurrentCompanyDecimals() {
  static CompanyDecimals decimals;
  return decimals;
}

int NrDecFromCode(const QString& code) {
  const CompanyDecimals& d = CurrentCompanyDecimals();
  if (code == "Q") return d.quantity;
  if (code == "L") return d.priceList;
  if (code == "I") return d.amount;
  if (code == "D") return d.foreign;
  bool ok = false;
  const int n = code.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace crv

namespace crv {

namespace {

// Plain digits with a '.' mark, no sign, in the current separators.
QString Separated(const QString& plain, bool negative, bool thousands) {
  const FormatSettings& f = CurrentFormats();
  const qsizetype dot = plain.indexOf('.');
  const QString whole = dot < 0 ? plain : plain.left(dot);
  QString out;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    // Counted from the right: 1234567 gets a separator before i = 1 and i = 4. Without i > 0,
    // 123456 would start with one.
    if (thousands && i > 0 && (whole.size() - i) % 3 == 0) out += f.thousandSeparator;
    out += whole[i];
  }
  if (dot >= 0) out += f.decimalSeparator + plain.mid(dot + 1);
  if (negative) out.prepend('-');
  return out;
}

}  // namespace

QString FormatNumberText(double value, int decimals, bool thousands) {
  decimals = qMax(decimals, 0);
  const double rounded = RoundHalfUp(decimals, value);
  // The sign is taken after rounding, so -0.001 at 2 decimals prints as 0,00 without a minus.
  return Separated(QString::number(std::fabs(rounded), 'f', decimals), rounded < 0, thousands);
}

QString FormatAmountText(Currency amount, int decimals, bool thousands) {
  QString plain = amount.ToPlainText(qBound(0, decimals, 4));
  const bool negative = plain.startsWith('-');
  if (negative) plain.remove(0, 1);
  return Separated(plain, negative, thousands);
}

}  // namespace crv
