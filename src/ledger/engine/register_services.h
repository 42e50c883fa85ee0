#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// Small services of the posting engine that many callers share: the ids of
// a year's automatic opening and closing entries (IDAUTO), the code that
// says whether and through which window a posted document may still be
// changed, the operator's last register choices (USERTMP) and the silent
// recomputation of the year-end forecast.

// The IDAUTO column of an automatic operation kind (4-21, 30); empty for
// any other kind.
QString AutoOperationIdField(int kind);
// The id stored for the year and kind; 0 without a column, a row or on a
// failure.
qint64 LoadAutoOperationId(CompanyContext& company, const QString& year, int kind);
// Stores the id in the year's row when that row exists (a missing row is
// not created; a kind without a column changes nothing).
Outcome StoreAutoOperationId(CompanyContext& company, const QString& year, int kind, qint64 id);

// The edit-lock code of a document: empty (no document, or a VAT document
// without its journal header), "X" (journal entry not printed), "NOGIO"
// (journal printed), "NOIVA" (VAT document printed on register and
// journal), "B" + TIPOREG (printed on the register only), "C" + TIPOREG (a
// register 1-3 document printed nowhere whose registration month or VAT
// rows lie in a consolidated VAT period), TIPOREG (printed nowhere). A database failure is reported.
Outcome DocumentLockCode(CompanyContext& company, qint64 iddoc, QString* code);

// The operator's last activity, section and year of the register window
// with the prefix ("ACQ", "VEN"); false, leaving the values as they are,
// when the operator has no row or it cannot be read.
bool LoadOperatorRegisterDefaults(CompanyContext& company, const QString& prefix, QString* activity,
                                  QString* section, QString* year);

}  // namespace crv
