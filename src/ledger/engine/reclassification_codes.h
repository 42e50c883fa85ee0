#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// The rows of the shared tables that a sub-account's reclassifications
// point to, read with the code bound. A code that is not there reads as
// not found; a failed read is a failure.

struct FiscalReclassification {  // FISC2007
  bool found = false;
  QString ORDCEE, RICACOMODO;
  bool notUsable = false;  // NOTUSE "X"
};
struct EuReclassification {  // RICAUEE
  bool found = false;
  bool totalLine = false;  // OKTOT -1
  QString ORDCEE;
};
struct MultiYearReclassification {  // RICAPLURI
  bool found = false;
  QString CODFISC, RICAFISCIND;
  double PERCIND = 0;
};

Outcome ReadFiscalReclassification(TMAdoConnection& tables, const QString& code, FiscalReclassification* row);
Outcome ReadEuReclassification(TMAdoConnection& tables, const QString& code, EuReclassification* row);
Outcome ReadMultiYearReclassification(TMAdoConnection& tables, const QString& code, MultiYearReclassification* row);

// Whether table of the shared tables holds the code (the "0000" defaults).
bool SharedCodeExists(TMAdoConnection& tables, const QString& table, const QString& code);

}  // namespace crv
