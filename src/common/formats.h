#pragma once
#include <QChar>
#include <QString>

#include "common/currency.h"

namespace crv {

// The process number and date format settings. The Italian configuration
// is the normal state; the SQL one exists for code that must write
// mm/dd/yyyy text and restores the Italian one right after.
struct FormatSettings {
  QString shortDateFormat;  // "dd/mm/yyyy"
  QChar dateSeparator;
  QChar timeSeparator;
  QChar decimalSeparator;
  QChar thousandSeparator;
  int currencyDecimals = 2;
};

const FormatSettings& CurrentFormats();
// Also makes the Italian locale the default QLocale of the process.
void SetItalianFormats();
void SetSqlFormats();

// A number as the reports print it: rounded with RoundHalfUp to decimals,
// with the current decimal separator and, when asked, thousands separators.
QString FormatNumberText(double value, int decimals, bool thousands);
// The same for an amount, exact however large (a double past about 7e13
// no longer holds every cent); decimals from 0 to 4.
QString FormatAmountText(Currency amount, int decimals, bool thousands);

// The company decimals and the euro flag, loaded with the accounting
// parameters of the open company. Until a company is opened: 2 decimals
// everywhere and accounts in euro.
struct CompanyDecimals {
  int amount = 2;    // NRDECBASE
  int foreign = 2;   // NRDECDIVISA
  int priceList = 2; // NRDECLIST
  int quantity = 2;  // NRDECQTA
  bool accountsInEuro = true;  // MONETABASE is exactly "Euro"
};
CompanyDecimals& CurrentCompanyDecimals();

// "Q" quantity, "L" price list, "I" amount, "D" foreign-currency decimals;
// any other text read as an integer, 0 when it is not one.
int NrDecFromCode(const QString& code);

}  // namespace crv
