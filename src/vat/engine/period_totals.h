#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class PeriodTotalsSheet;

// The VAT of one activity in one settlement period, summed from the posted
// VAT rows (RIGIVA with MOVIVA and CAUIVA) into the sheet: purchases,
// daily takings and their ventilation, sales, the detail by register and
// the self-invoices, after the credits carried from the earlier period.
// Periods: 1-12 months, 13 the year of a monthly company, 21-24 quarters,
// 25 the year of a quarterly company; the sheet's DecemberAdvanceRun limits
// period 12 or 24 to rows registered up to 20 December. The sheet is
// cleared first. A database error ends the step with its failure.
Outcome CollectPeriodTotals(CompanyContext& company, PeriodTotalsSheet& sheet, const QString& year,
                            const QString& activity, int period);

// The months a period covers ("01".."12", compared as text with
// RIGIVA.MESE); false for an unknown period code.
struct PeriodMonths {
  QString from, to;
  bool annual = false;
};
bool MonthsOfPeriod(int period, PeriodMonths* months);

}  // namespace crv
