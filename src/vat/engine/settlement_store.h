#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;

// How a settlement row is marked definitive (OKDEF).
enum class DefinitiveMark {
  Keep,  // a recomputation keeps the stored mark
  Set,   // the run is definitive
  Clear  // the period is being reopened
};

// The activity code of the company settlement rows.
inline const QString kCompanySettlementActivity = QStringLiteral("*");

// Writes the IVA_LIQUIDAZIONE row of (year, activity, code) from the sheet,
// creating it when missing, in one transaction. An activity row takes the
// carried credits and the activity's VAT (L5C, L5D); the company row ("*",
// also for an empty activity) takes the X section and OK_MODUTIF24
// (modUtiF24Ticked). The other side's columns are never written, nor
// CODVERS. OKPER/OKANN, OKTRIM and DESPER follow the code.
Outcome StoreSettlementRow(CompanyContext& company, const PeriodTotalsSheet& sheet, const QString& year,
                           const QString& activity, int code, DefinitiveMark definitive,
                           bool modUtiF24Ticked = false);

// Writes one amount column of the row of (year, activity or "*", code),
// creating the row when missing; nothing else of the row changes.
Outcome StoreSettlementAmount(CompanyContext& company, const QString& year, const QString& activity, int code,
                              const QString& column, Currency amount);

}  // namespace crv
