#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The rules of the customer and supplier registers and of the common
// register of counterparties (ANACOM, in the global database) that need no
// window. Every look-up binds the typed value.

// The columns a company register shares with ANACOM: all of them, or the
// customer's part.
QStringList AnacomColumns(bool supplier);

// The ANACOM row whose column (PIVA, CODFISC or ID) holds value; found
// false when there is none or the value is empty.
Outcome FindAnacomRow(TMAdoConnection& global, const QString& column, const QVariant& value, QVariantMap* row,
                      bool* found);
// The ID of the ANACOM row with that PIVA (or CODFISC when PIVA is empty);
// 0 when none.
Outcome AnacomIdOf(TMAdoConnection& global, const QString& vatNumber, const QString& taxCode, qint64* id);
// Another ANACOM row (ID other than ownId) with column = value; its ID or 0.
Outcome OtherAnacomId(TMAdoConnection& global, const QString& column, const QString& value, qint64 ownId,
                      qint64* id);
// Writes the counterparty's values into its ANACOM row (found by VAT number
// or tax code), or into a new one, with the audit stamps. Nothing is
// written without a VAT number and a tax code.
Outcome UpdateAnacom(TMAdoConnection& global, const QVariantMap& values, bool supplier);

// The name of another row of the register (CLIENTI or FORNITO) with the
// same VAT number; empty when none.
Outcome OtherCounterpartyWithVat(CompanyContext& company, const QString& table, const QString& vatNumber,
                                 const QString& ownCode, QString* name);

// The code proposed for a new customer (FORNITO: supplier): the next
// numeric code, as wide as the highest numeric code already there (the
// register's own habit, "00005" after "00004"), or fieldWidth on an empty
// register; empty when it cannot be worked out.
QString NextCounterpartyCode(CompanyContext& company, bool supplier, int fieldWidth);

// The tests that refuse deleting a customer or supplier: journal lines on
// its account and assets sold to it / bought from it. Both run.
Outcome CounterpartyDeleteRefusals(CompanyContext& company, bool supplier, const QString& code, const QString& key,
                                   QStringList* messages);

// The summary account must be of the register's kind (DESCONTI TIPOCONTO
// 1 for customers, 2 for suppliers); the refusal's text, empty when it is.
Outcome SummaryAccountRefusal(CompanyContext& company, bool supplier, const QString& account, QString* message);

// The municipality of a postal code, or of a municipality code, in NEWCOM.
struct Municipality {
  bool found = false;
  QString name, province;
};
Outcome MunicipalityOfPostalCode(TMAdoConnection& tables, const QString& postalCode, Municipality* town);
Outcome MunicipalityOfCode(TMAdoConnection& tables, const QString& code, Municipality* town);

// What a person's tax code tells: birth date, sex (1 "M", 2 "F") and the
// birth place from NEWCOM. False when the code does not decode.
struct BirthData {
  QDate date;
  int sex = 0;
  QString place, province;
};
bool DecodeBirthData(TMAdoConnection& tables, const QString& taxCode, BirthData* birth, const QDate& today = QDate());

}  // namespace crv
