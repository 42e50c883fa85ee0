#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// Every reclassification code of one sub-account (SOTTOC), as the
// sub-account editor shows and saves them. PERCIND is the percentage as an
// amount (12.5 is 12.5000); the column holds it as a double.
struct SubAccountCodes {
  QString COD, DES;
  QString CLASSE, CODFISC, RICAFISCIND;
  Currency PERCIND;
  QString RICAPLURI, RICACOMODO, RICACAPITALE, RICADARE, RICAAVERE;
};

// Reads the sub-account; found is false (and the codes empty) when there is
// no row of that code.
Outcome ReadSubAccountCodes(TMAdoConnection& company, const QString& code, SubAccountCodes* codes, bool* found);

// Writes the columns whose stored value differs from the codes, in the
// order CLASSE, CODFISC, RICAFISCIND, PERCIND, RICAPLURI, RICACOMODO,
// RICACAPITALE, RICADARE, RICAAVERE (PERCIND compared as an amount of four
// decimals). Neither DES nor the audit columns are written. changed tells
// whether any column took a new value.
Outcome WriteChangedSubAccountCodes(TMAdoConnection& company, const SubAccountCodes& codes, bool* changed);

}  // namespace crv
