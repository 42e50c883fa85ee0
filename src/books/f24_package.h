#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

// The F24 forms of the tax-return package as the general journal lists
// them (the forms themselves are read and marked by the tax-return link).

// Opens the package's database for the accounting company companyCode:
// the package's company code, or the refusal ("Modulo fiscali non
// installato", the company missing, archives below release 2.1). The
// caller closes the database (CloseFiscalDatabase) in every case.
Outcome OpenF24Package(const QString& companyCode, QString* fiscalCompany);

// The list columns of a form (ARCF24) of the open package; false when the
// key is not there.
struct F24FormState {
  QString IDKEY, FILENAME;
  int NRREC = 0;
  bool OKCONT = false, NOPAG = false, sent = false;
};
bool ReadF24FormState(const QString& fiscalCompany, const QString& idKey, F24FormState* state);

}  // namespace crv
