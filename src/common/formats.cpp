#include "common/formats.h"

#include <QLocale>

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
