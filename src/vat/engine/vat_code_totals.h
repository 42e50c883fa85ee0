#pragma once
#include <QString>

#include "common/currency.h"

namespace crv {

class PeriodTotalsSheet;
class TMemDataSet;

// The amounts of one VAT code's row in a grid of the sheet: COR and VEN
// IMPDET and IVADET, CORVEN IMPCOR and IVACOR, ACQ also IMPIND and IVAIND.
struct VatCodeTotals {
  Currency taxable, vat, indeductibleTaxable, indeductibleVat;
};

// The totals of the first detail row of code in grid (all 0 when there is
// none or the code is empty); the sheet keeps them as the last located.
VatCodeTotals LocateVatCodeTotals(PeriodTotalsSheet& sheet, TMemDataSet& grid, const QString& code);

}  // namespace crv
