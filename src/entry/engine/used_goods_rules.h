#pragma once
#include <QString>

#include "common/currency.h"

namespace crv {

struct TRecMovivaMarg;

// The widget-free rules of the used-goods (margin scheme) figures of a VAT
// document: which page of figures the document fills, the purchase amount
// that follows the document total, and the computed totals.

// The three pages of figures, in their order on the dialog.
enum class UsedGoodsPage { Analytic = 0, Global = 1, FlatRate = 2 };

// A purchase records the global page only; another document the page of
// its causal's regime (1 analytic, 2 global, 3 flat-rate; none otherwise).
// Returns false when the regime names no page.
bool UsedGoodsPageFor(bool purchase, int regime, UsedGoodsPage* page);

// GLOBACQ of a purchase as the dialog opens again: the document total when
// none is there yet or when the document total is no longer the one shown
// last time; else the amount as typed.
Currency FollowedPurchaseAmount(Currency current, Currency shownTotal, Currency documentTotal);

// FORFTOTNOIMP: the flat-rate non-taxable takings of the three shares and
// those outside the ceiling.
Currency FlatRateNonTaxableTotal(const TRecMovivaMarg& figures);
// TOTALE: every amount of the three pages with FORFTOTNOIMP.
Currency UsedGoodsTotal(const TRecMovivaMarg& figures);

// "Scheda beni usati: " and the character 31 before what went wrong.
QString UsedGoodsMessage(const QString& what);

}  // namespace crv
