#pragma once
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

// What completing a purchase VAT row needs beside the row.
struct VatRowContext {
  Currency TOTFATT;         // document total
  Currency rowsTaxable;     // TOTIMP of the other rows
  Currency rowsVat;         // TOTIVA of the other rows
  double causalDET = 100;   // the causal's DETIVA
  bool causalGoods = false; // the causal's OKMERCE
  bool activityVentilates = false;  // the activity's TVENT
  int decimals = 2;
};

// The row after its VAT code was entered, with the code's kind and rate
// in line.TIVA and line.PERCIVA. A row of kind above 1 has no VAT, no
// ventilation and full deduction. A row still without a taxable amount
// takes what is left of the document total: R / (1 + rate/100) as taxable
// and the rest as VAT (a rate-0 kind takes the whole remainder).
void CompleteVatRowForCode(TVatLine& line, const VatRowContext& context);

// The VAT of a taxable amount at the row's rate, to the currency decimals.
Currency VatOfTaxable(Currency taxable, const Currency& rate, int decimals);

// New VAT rows are allowed while the rows do not yet add up to the
// document total, and always on an empty grid.
bool VatRowsMayGrow(Currency total, Currency taxable, Currency vat, int rowCount);
// Takings stop new rows once the rows add up to a total other than zero.
bool TakingsVatRowsMayGrow(Currency total, Currency taxable, Currency vat);

// The checks of one VAT row in the grid.
struct VatRowRules {
  QString causalRegister;   // the causal's TIPOREG ("1", "2", "3")
  QString mixedTravelCode;  // PARACON IVACORRMISTI, refused on purchases
  QStringList mixedTravelCostCodes;  // PARACON IVAMISTICEE, IVAMISTIFUORICEE, refused on sales and takings
};
Outcome CheckVatRow(const TVatLine& line, const VatRowRules& rules);

}  // namespace crv
