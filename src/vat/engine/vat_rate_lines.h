#pragma once
#include <QString>

#include <array>

#include "common/currency.h"

namespace crv {

// The lines of the sales and purchases sections by rate: the quadro E line
// of agricultural sales (OKAGR 1), the Tab. A/1 breakdown and the quadro F
// line of a rate; empty where the rate has none. A line name holds the
// taxable, name + "IVA" the VAT, and the breakdown's name + "IMP", "IVA"
// and "IVADET" its taxable, VAT and deductible VAT.
struct VatRateLine {
  Currency rate;
  const char* salesLine;
  const char* breakdown;
  const char* purchaseLine;
};

inline constexpr std::array<VatRateLine, 13> kVatRateLines = {{
    {Currency::FromRaw(20000), "E1", "P3_7_2", "F1"},
    {Currency::FromRaw(40000), "E2", "P3_7_4", "F2"},
    {Currency::FromRaw(70000), "E3", "P3_7_7", "F3"},
    {Currency::FromRaw(73000), "E3B", "P3_7_73", "F3B"},
    {Currency::FromRaw(75000), "E4", "P3_7_75", "F4"},
    {Currency::FromRaw(83000), "E5B", "P3_7_83", "F5B"},
    {Currency::FromRaw(85000), "E5", "P3_7_85", "F5"},
    {Currency::FromRaw(88000), "E5C", "P3_7_88", "F5C"},
    {Currency::FromRaw(90000), "E6", "P3_7_9", "F6"},
    {Currency::FromRaw(100000), "", "", "F7"},
    {Currency::FromRaw(123000), "E7B", "P3_7_123", "F8B"},
    {Currency::FromRaw(125000), "E7", "P3_7_125", "F8"},
    {Currency::FromRaw(200000), "", "", "F9"},
}};

// The line of a rate (compared at four decimals); null when none.
inline const VatRateLine* RateLineOf(Currency rate) {
  for (const VatRateLine& l : kVatRateLines)
    if (l.rate == rate) return &l;
  return nullptr;
}

// The ordinary sales lines of quadro E section II by rate (4, 10, 20 %);
// empty for another rate.
inline QString OrdinarySalesLine(Currency rate) {
  if (rate == Currency::FromUnits(4)) return QStringLiteral("E20");
  if (rate == Currency::FromUnits(10)) return QStringLiteral("E21");
  if (rate == Currency::FromUnits(20)) return QStringLiteral("E22");
  return QString();
}

}  // namespace crv
