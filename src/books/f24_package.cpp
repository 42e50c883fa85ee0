/*
 * Opens the tax-return database for an accounting company and reads the state of single forms from
 * it. OpenF24Package comes first: it connects DBFiscali and yields the company code that
 * ReadF24FormState filters by.
 */
#include "books/f24_package.h"

#include "data/ado_connection.h"
#include "data/data_control.h"
#include "books/fiscal_database.h"
#include "books/fiscal_link_check.h"
#include "books/version_numbers.h"

namespace crv {

Outcome OpenF24Package(const QString& companyCode, QString* fiscalCompany) {
  // Cleared first, so a failed opening does not leave an old code behind.
  fiscalCompany->clear();
  if (!OpenFiscalDatabase()) return Outcome::Failure(QStringLiteral("Modulo fiscali non installato"));
  *fiscalCompany = FindFiscalCompany(companyCode);
  if (fiscalCompany->isEmpty())
    return Outcome::Failure(QStringLiteral("Ditta ") + companyCode + QStringLiteral(" non presente nel modulo fiscali"));
  // This check comes after the code is set, so fiscalCompany is filled even when this refusal is
  // returned. Test the outcome, not the string.
  if (CompareVersionNumbers(GetFiscalDatabaseRelease(), QStringLiteral("2.1")) < 0)
    return Outcome::Failure(QStringLiteral("Versione archivi fiscali non aggiornata"));
  return Outcome::Success();
}

// The state is reset before the query, so a failed read and an unknown key both return false with
// default values.
bool ReadF24FormState(const QString& fiscalCompany, const QString& idKey, F24FormState* state) {
  *state = F24FormState();
  QList<QVariantList> rows;
  if (!DataControl->DBFiscali.Select(QStringLiteral("SELECT IDKEY, FILENAME, NRREC, OKCONT, NOPAG, DATINVIO FROM ARCF24 "
                                                    "WHERE CODDITTA = ? AND IDKEY = ?"),
                                     {fiscalCompany, idKey.trimmed()}, &rows) ||
      rows.isEmpty())
    return false;
  const QVariantList& r = rows.first();
  state->IDKEY = r[0].toString().trimmed();
  state->FILENAME = r[1].toString().trimmed();
  state->NRREC = r[2].toInt();
  state->OKCONT = r[3].toString().trimmed() == QLatin1String("X");
  state->NOPAG = r[4].toString().trimmed() == QLatin1String("X");
  // Any text in DATINVIO counts as sent; null or blanks do not.
  state->sent = !r[5].isNull() && !r[5].toString().trimmed().isEmpty();
  return true;
}

}  // namespace crv
