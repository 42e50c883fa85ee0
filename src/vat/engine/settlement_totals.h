#pragma once
#include "common/currency.h"

namespace crv {

class PeriodTotalsSheet;

// The smallest VAT debit paid in a period: a net debit up to this amount
// (itself included) is carried to the next period.
inline constexpr Currency kMinimumVatPayment = Currency::FromRaw(258200);

// The interest option of quarterly payers (PARACON OKINTFISC / OKINTSUCC).
enum class QuarterlyInterestOption { No = 0, Yes = -1, FourthQuarterOnly = 1 };

// What decides the interest charged on a period's settlement.
struct InterestInputs {
  bool quarterlyYear = false;
  bool separateFourthQuarter = false;  // the fourth quarter is settled by itself
  bool decemberAdvanceRun = false;     // code 24 is then the advance computation
  int option = 0;                      // -1 yes, 0 no, 1 fourth quarter only
};

// The interest percentage of the settlement of a period code: 1 or 0.
// Monthly years, the December advance and a fourth quarter that is not
// settled by itself pay none.
int InterestRate(const InterestInputs& inputs, int code);

// The company totals from the amounts on the sheet: LIQ_TPDEB, LIQ_TPCRE,
// LIQ_CREDITO, LIQ_DEBITO, LIQ_CRESUCC, LIQ_DEBSUCC, LIQ_DEBPER,
// LIQ_INTTRIM and LIQ_DAVERS.
void ComputeSettlementTotals(PeriodTotalsSheet& sheet, int interestPercent);

}  // namespace crv
