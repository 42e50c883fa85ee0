/*
 * Chooses posting accounts and builds the line text for F24 forms, working only on its arguments.
 */
#include "books/f24_form.h"

namespace crv {

QString F24BankAccount(const TRecParaF24& p, const QString& bankNumber, const QString& cashAccount) {
  QString account;
  if (!bankNumber.trimmed().isEmpty()) {
    // Entries count from 1 and the first match wins. An unknown number leaves the account empty
    // and falls back to CCBANCACONTO, not to cash.
    for (int n = 1; n <= 5; ++n)
      if (p.CCBANCA[n].trimmed() == bankNumber.trimmed()) {
        account = p.CCBANCACONTOn[n].trimmed();
        break;
      }
  } else {
    account = cashAccount.trimmed();
  }
  return account.isEmpty() ? p.CCBANCACONTO.trimmed() : account;
}

QString F24RowAccount(const TRecParaF24& p, const QString& code, const QString& category, const QString& section) {
  // A matching code settles the answer even when its account is blank.
  for (int n = 1; n <= 18; ++n)
    if (!p.TRIB[n].trimmed().isEmpty() && p.TRIB[n].trimmed() == code.trimmed()) return p.TRIBCONTO[n].trimmed();
  bool whole = false;
  const int c = category.trimmed().toInt(&whole);
  // Text that is not a number, a category of 16 or a blank account moves on to the section.
  if (whole && c >= 1 && c <= 15 && !p.CONTO[c].trimmed().isEmpty()) return p.CONTO[c].trimmed();
  bool numbered = false;
  const int s = section.trimmed().toInt(&numbered);
  return numbered && s >= 1 && s <= 6 ? p.CONTOS[s].trimmed() : QString();
}

QString F24RowDescription(const QString& code, const QString& period, const QString& note,
                          const QString& categoryDescription) {
  // A note replaces the whole text; otherwise code 1001, period 2012 and category Dip give
  // "1001/2012 (Dip)".
  if (!note.trimmed().isEmpty()) return QStringLiteral("NT ") + note.trimmed();
  QString text = code.trimmed() + QLatin1Char('/') + period.trimmed();
  if (!categoryDescription.trimmed().isEmpty())
    text += QStringLiteral(" (") + categoryDescription.trimmed() + QLatin1Char(')');
  return text;
}

}  // namespace crv
