/*
 * Steps through VAT periods, where months (1-12) and quarters (21-24) never mix, between the
 * fiscal year and the year after it.
 */
#include "shell/mainform/vat_periods.h"

namespace crv {

int VatPeriodOfDate(const QDate& day, bool quarterly) {
  // May is (5 - 1) / 3 = 1, so quarter 22.
  return quarterly ? 21 + (day.month() - 1) / 3 : day.month();
}

bool NextVatPeriod(VatPeriodRef& ref, int fiscalYear) {
  // With fiscal year 2023, 12/2023 moves to 1/2024, but 12/2024 stays and returns false.
  if (ref.period == 12 || ref.period == 24) {
    if (ref.year > fiscalYear) return false;
    ref.year += 1;
    ref.period = ref.period == 12 ? 1 : 21;
    return true;
  }
  ref.period += 1;
  return true;
}

bool PriorVatPeriod(VatPeriodRef& ref, int fiscalYear) {
  // With fiscal year 2023, 21/2024 goes back to 24/2023, while 21/2023 stays.
  if (ref.period == 1 || ref.period == 21) {
    if (ref.year <= fiscalYear) return false;
    ref.year -= 1;
    ref.period = ref.period == 1 ? 12 : 24;
    return true;
  }
  ref.period -= 1;
  return true;
}

int SettlementPeriod(int period) { return period >= 21 && period <= 24 ? period - 20 : period; }

}  // namespace crv
