#pragma once
#include "common/currency.h"

namespace crv {

// The largest amount a document of the program carries: the amount in
// words spells every amount below a thousand billion, and a transfer
// package refuses one from there on. A print model must have room for it.
inline constexpr Currency kLargestDocumentAmount = Currency::FromRaw(9'999'999'999'999'900);  // 999.999.999.999,99

// The largest an account's balance may grow, either sign, in every column
// of SALDI and SALDICENTRO: 9,999,999,999,999.99. The balances are kept as
// doubles; up to here a double holds every cent with a wide margin (to
// about 7e13 it still tells them apart), so a balance reads back exact to
// the cent and the journal's sums agree with it. Ninety such balances
// still add up within a Currency (about 9.2e14), so the reports that total
// accounts can do it exactly. Ten lines of the largest amount a document
// takes (999,999,999,999.99) fit in it.
inline constexpr Currency kLargestBalance = Currency::FromRaw(99'999'999'999'999'900);

}  // namespace crv
