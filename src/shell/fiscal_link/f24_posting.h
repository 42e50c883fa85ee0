#pragma once
#include <QDate>
#include <QString>

#include "books/paracon.h"
#include "common/outcome.h"

namespace crv {

// The F24 forms of the tax-return package as the general journal posts
// them.

// Opens the package's database for the accounting company companyCode:
// the package's company code, or the refusal ("Modulo fiscali non
// installato", the company missing, archives below release 2.1). The
// caller closes the database (CloseFiscalDatabase) in every case.
Outcome OpenF24Package(const QString& companyCode, QString* fiscalCompany);

// Marks (posted) or unmarks an F24 form of the package as posted in the
// accounts of companyCode: the form's ARCF24 row gets OKCONT "X" and
// DATCONT the posting date, or both emptied. The package's database is
// opened and closed around the call. An empty key fails without a message.
Outcome MarkF24Posted(const QString& companyCode, const QString& idKey, bool posted, const QDate& date);

// The list columns of a form (ARCF24) of the open package; false when the
// key is not there.
struct F24FormState {
  QString IDKEY, FILENAME;
  int NRREC = 0;
  bool OKCONT = false, NOPAG = false, sent = false;
};
bool ReadF24FormState(const QString& fiscalCompany, const QString& idKey, F24FormState* state);

// Reads form record nrRec of quadro file ("F24", "F24AUTO") of the year
// into RecF24 with its posting accounts from the F24 posting parameters
// (the company's cash when the form names no bank); true when read. The
// package's database must be open. Forms before 2007 are not read.
bool ReadF24(const QString& fiscalCompany, const QString& year, int nrRec, const QString& file,
             const TRecParaF24& parameters, const QString& cashAccount);

}  // namespace crv
