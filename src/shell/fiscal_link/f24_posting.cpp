/*
 * Works on the F24 forms held in the tax-return package's database, DBFiscali: it opens that
 * database for a company, writes the posting mark on a form and reads forms back. MarkF24Posted
 * opens and closes the database itself, while both readers need it open already and take the
 * package's own company code, which OpenF24Package finds from the accounting one. ReadF24 hands
 * its result over through the shared RecF24, so a new call replaces what the previous one left
 * there.
 */
#include "shell/fiscal_link/f24_posting.h"

#include "data/ado_connection.h"
#include "data/data_control.h"
#include "entry/engine/journal_f24.h"
#include "shell/fiscal_link/fiscal_database.h"
#include "books/version_numbers.h"

namespace crv {
namespace {

// Closes the package's database however the call ends.
struct FiscalDatabaseCloser {
  ~FiscalDatabaseCloser() { CloseFiscalDatabase(); }
};

}  // namespace

// The company code is already filled in when the release check refuses, so callers must go by the
// Outcome and not by a non-empty fiscalCompany.
Outcome OpenF24Package(const QString& companyCode, QString* fiscalCompany) {
  fiscalCompany->clear();
  if (!OpenFiscalDatabase()) return Outcome::Failure(QStringLiteral("Modulo fiscali non installato"));
  *fiscalCompany = FindFiscalCompany(companyCode);
  if (fiscalCompany->isEmpty())
    return Outcome::Failure(QStringLiteral("Ditta ") + companyCode + QStringLiteral(" non presente nel modulo fiscali"));
  if (CompareVersionNumbers(GetFiscalDatabaseRelease(), QStringLiteral("2.1")) < 0)
    return Outcome::Failure(QStringLiteral("Versione archivi fiscali non aggiornata"));
  return Outcome::Success();
}

Outcome MarkF24Posted(const QString& companyCode, const QString& idKey, bool posted, const QDate& date) {
  const QString key = idKey.trimmed();
  if (key.isEmpty()) return Outcome::Failure(QString());
  // Declared before the open, so that a refusal coming after the database was opened still ends
  // with it closed.
  FiscalDatabaseCloser closer;
  QString company;
  if (Outcome r = OpenF24Package(companyCode, &company); !r) return r;
  const QString missing = QStringLiteral("Modello F24 ") + key + QStringLiteral(" non presente in Fiscali");
  // The key carries the form's year in its 4th to 7th characters.
  const QString year = key.mid(3, 4);
  // Years compare as text, which orders four-digit years correctly: key ABC202400017 gives 2024
  // and goes on, while one carrying 2006 is refused before the UPDATE.
  if (key.size() != 12 || year < QLatin1String("2007")) return Outcome::Failure(missing);
  TMAdoConnection& db = DataControl->DBFiscali;
  const QVariant mark = posted ? QStringLiteral("X") : QString();
  // Marking with an invalid date writes an empty day as unmarking does, but the form still gets
  // its X.
  const QVariant day = posted && date.isValid() ? QVariant(date) : QVariant(QString());
  // The error text is put into the Outcome before closer is destroyed, so it is read while the
  // database is still open.
  if (!db.Execute(QStringLiteral("UPDATE ARCF24 SET OKCONT = ?, DATCONT = ? WHERE ANNO = ? AND CODDITTA = ? "
                                 "AND IDKEY = ?"),
                  {mark, day, year, company, key}))
    return Outcome::Failure(db.LastError());
  // An UPDATE that matches no row still succeeds, so only the row count tells that the form is
  // absent.
  if (db.RowsAffected() == 0) return Outcome::Failure(missing);
  return Outcome::Success();
}

bool ReadF24FormState(const QString& fiscalCompany, const QString& idKey, F24FormState* state) {
  *state = F24FormState();
  QList<QVariantList> rows;
  if (!DataControl->DBFiscali.Select(QStringLiteral("SELECT IDKEY, FILENAME, NRREC, OKCONT, NOPAG, DATINVIO FROM ARCF24 "
                                                    "WHERE CODDITTA = ? AND IDKEY = ?"),
                                     {fiscalCompany, idKey.trimmed()}, &rows) ||
      rows.isEmpty())
    return false;
  // The indexes follow the column order of the SELECT, so the two must change together.
  const QVariantList& r = rows.first();
  state->IDKEY = r[0].toString().trimmed();
  state->FILENAME = r[1].toString().trimmed();
  state->NRREC = r[2].toInt();
  state->OKCONT = r[3].toString().trimmed() == QLatin1String("X");
  state->NOPAG = r[4].toString().trimmed() == QLatin1String("X");
  // Both a null and a blank DATINVIO count as not sent.
  state->sent = !r[5].isNull() && !r[5].toString().trimmed().isEmpty();
  return true;
}

bool ReadF24(const QString& fiscalCompany, const QString& year, int nrRec, const QString& file,
             const TRecParaF24& parameters, const QString& cashAccount) {
  // Cleared first and filled only after both queries have succeeded, so a failed read does not
  // leave the previous form's data behind.
  ClearRecF24();
  TMAdoConnection& db = DataControl->DBFiscali;
  // The package keeps each form's head and tax rows; this program reads
  // them from the package's form tables.
  QList<QVariantList> head;
  if (!db.Select(QStringLiteral("SELECT IDKEY, SCADDATA, CCBANCA, S6SALDO FROM F24QUADRI WHERE ANNO = ? AND "
                                "CODDITTA = ? AND FILENAME = ? AND NRREC = ?"),
                 {year, fiscalCompany, file, nrRec}, &head) ||
      head.isEmpty())
    return false;
  if (year < QLatin1String("2007")) return false;
  QList<QVariantList> rows;
  // The LEFT JOIN keeps tax rows whose code is not in CODTRIB; their category and description then
  // come back null and are read as empty text. A form without rows is still a successful read.
  if (!db.Select(QStringLiteral("SELECT R.SEZ, R.TRIB, R.PER, R.NOTE, R.DEB, R.CRE, C.CAT, C.CATDES FROM F24RIGHI R "
                                "LEFT JOIN CODTRIB C ON C.TRIB = R.TRIB WHERE R.ANNO = ? AND R.CODDITTA = ? AND "
                                "R.FILENAME = ? AND R.NRREC = ? ORDER BY R.SEZ, R.NRIG"),
                 {year, fiscalCompany, file, nrRec}, &rows))
    return false;
  TRecF24& f = RecF24;
  f.found = true;
  f.IDKEY = head[0][0].toString().trimmed();
  f.paymentDate = head[0][1].toDate();
  f.bankNumber = head[0][2].toString().trimmed();
  f.balance = Currency::FromDouble(head[0][3].toDouble());
  f.vehicleForm = file.trimmed().toUpper() == QLatin1String("F24AUTO");
  f.bankAccount = F24BankAccount(parameters, f.bankNumber, cashAccount);
  for (const QVariantList& r : rows) {
    TRecF24Row row;
    row.section = r[0].toString().trimmed();
    row.code = r[1].toString().trimmed();
    row.period = r[2].toString().trimmed();
    row.note = r[3].toString().trimmed();
    row.debit = Currency::FromDouble(r[4].toDouble());
    row.credit = Currency::FromDouble(r[5].toDouble());
    // Rows with neither debit nor credit are dropped before any account is looked up for them.
    if (row.debit.IsZero() && row.credit.IsZero()) continue;
    row.category = r[6].toString().trimmed();
    // Category 99 has no description of its own.
    row.categoryDescription = row.category == QLatin1String("99") ? QString() : r[7].toString().trimmed();
    row.description = F24RowDescription(row.code, row.period, row.note, row.categoryDescription);
    row.account = F24RowAccount(parameters, row.code, row.category, row.section);
    f.rows.push_back(row);
  }
  return true;
}

}  // namespace crv
