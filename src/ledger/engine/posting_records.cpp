/*
 * Maps an index, which must lie in 0 to 9, to a total in the fixed order, so that At(3) is
 * TOTIVADET; the const overload returns a copy.
 */
#include "ledger/engine/posting_records.h"

namespace crv {

Currency& TVatLineTotals::At(int i) {
  Currency* const order[kCount] = {&TOTIMP,           &TOTIVA,     &TOTIMPONIBILE, &TOTIVADET,
                                   &TOTIVAIND,        &TOTNONIMPONIBILE, &TOTESCLUSO,
                                   &TOTESENTE,        &TOTNONIMP,  &TOTNONIMPDICH};
  return *order[i];
}

Currency TVatLineTotals::At(int i) const { return const_cast<TVatLineTotals*>(this)->At(i); }

}  // namespace crv
