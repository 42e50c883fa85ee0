/*
 * Turns the amounts already on the sheet into the company's credit or debit for the period, and
 * from the debit derives the amount carried, the interest and the payment. The input amounts must
 * be set before the totals are computed, and the percentage comes from the caller, normally as 0
 * or 1.
 */
#include "vat/engine/settlement_totals.h"

#include "common/rounding.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/vat_arithmetic.h"

namespace crv {

int InterestRate(const InterestInputs& inputs, int code) {
  if (!inputs.quarterlyYear) return 0;
  if (code == 26) return 0;
  if (code == 24 && (inputs.decemberAdvanceRun || !inputs.separateFourthQuarter)) return 0;
  // An option outside the known values falls to the default and charges nothing.
  switch (static_cast<QuarterlyInterestOption>(inputs.option)) {
    case QuarterlyInterestOption::Yes:
      return 1;
    case QuarterlyInterestOption::FourthQuarterOnly:
      return code == 24 ? 1 : 0;
    default:
      return 0;
  }
}

void ComputeSettlementTotals(PeriodTotalsSheet& sheet, int interestPercent) {
  const auto v = [&sheet](const char* name) { return sheet.Value(QString::fromLatin1(name)); };
  const Currency debit = v("ANN_CRERIMB") + v("LIQ_COMPF24") + v("LIQ_COMPTRIMF24") + v("LIQ_DEBPREC") +
                         v("ANN_INTTRIM") + v("LIQ_TOTDEB");
  const Currency credit =
      v("ANN_CREDIMP") + v("LIQ_CREPREC") + v("LIQ_REVRIMB") + v("ANN_TOTVERS") + v("LIQ_TOTCRE");
  sheet.Set("LIQ_TPDEB", debit);
  sheet.Set("LIQ_TPCRE", credit);
  const Currency zero;
  // At most one of credit and debit is above zero; equal totals leave both at zero.
  const Currency taxCredit = credit >= debit ? credit - debit : zero;
  const Currency taxDebit = credit >= debit ? zero : debit - credit;
  sheet.Set("LIQ_CREDITO", taxCredit);
  sheet.Set("LIQ_DEBITO", taxDebit);
  const Currency carried = taxCredit - v("LIQ_CRERIMB");
  sheet.Set("LIQ_CRESUCC", carried > zero ? carried : zero);

  Currency net = taxDebit - v("LIQ_CREDIMP") - v("LIQ_UTICRED");
  if (net < zero) net = zero;
  // The net debit goes whole to one side: 25.82 is carried and nothing is owed, while 25.83 is
  // owed in full.
  const bool belowMinimum = net <= kMinimumVatPayment;
  sheet.Set("LIQ_DEBSUCC", belowMinimum ? net : zero);
  const Currency owed = belowMinimum ? zero : net;
  sheet.Set("LIQ_DEBPER", owed);
  // At 1 percent, 100.00 owed gives 1.00 interest and 101.00 to pay.
  const Currency interest = RoundAmount(2, PercentageOf(owed, Currency::FromUnits(interestPercent)));
  sheet.Set("LIQ_INTTRIM", interest);
  sheet.Set("LIQ_DAVERS", owed + interest);
}

}  // namespace crv
