#pragma once
#include <QString>
#include <array>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The credit a year brings from the previous one and its export plafond
// (IVA_PARAMETRI): the plafond at 1 January, its monthly increments and
// its monthly uses on purchases without VAT (domestic or EU, and imports).
struct VatYearParameters {
  Currency CREDIVA, PLAINI;
  std::array<Currency, 12> PLA{}, UTI{}, UTI_IMP{};
  Currency PLATOT, PLAUTI, PLARES;
  QString OKDEF;  // "X": definitive, shown as stored

  bool Definitive() const { return OKDEF == QLatin1String("X"); }
  // PLATOT, PLAUTI and PLARES from the other figures.
  void UpdateTotals();
};

// The figures of the year: the stored row (zeros when missing); unless it
// is definitive, the uses are summed from the year's purchases at VAT
// codes of type 8 (registers 1, 5 and 9, and 7 for the imports). Years
// before "2001" are refused (loaded false, no failure text).
Outcome LoadVatYearParameters(CompanyContext& company, const QString& year, VatYearParameters* out, bool* loaded);

// Writes the year's row (never its definitive mark) in one transaction; a
// changed credit marks the year's settlements to be computed again. Years
// outside "2002".."2100" are refused.
Outcome SaveVatYearParameters(CompanyContext& company, const QString& year, const VatYearParameters& figures);

}  // namespace crv
