/*
 * Searches a grid from the top for a VAT code's detail row and hands back its amounts, also
 * leaving a copy on the sheet.
 */
#include "vat/engine/vat_code_totals.h"

#include "vat/engine/period_totals_sheet.h"

namespace crv {

VatCodeTotals LocateVatCodeTotals(PeriodTotalsSheet& sheet, TMemDataSet& grid, const QString& code) {
  VatCodeTotals t;
  // Cleared before the early return, so an empty code does not leave the previous amounts behind.
  sheet.LastLocated = t;
  if (code.isEmpty()) return t;
  const bool ventilation = &grid == &sheet.CORVEN;
  const bool purchases = &grid == &sheet.ACQ;
  for (grid.First(); !grid.Eof(); grid.Next()) {
    if (grid.FieldByName("TIPORIGA")->AsString() == "T" || grid.FieldByName("CODIVA")->AsString() != code) continue;
    t.taxable = grid.FieldByName(ventilation ? "IMPCOR" : "IMPDET")->AsCurrency();
    t.vat = grid.FieldByName(ventilation ? "IVACOR" : "IVADET")->AsCurrency();
    if (purchases) {
      t.indeductibleTaxable = grid.FieldByName("IMPIND")->AsCurrency();
      t.indeductibleVat = grid.FieldByName("IVAIND")->AsCurrency();
    }
    break;
  }
  // The grid is left on its first row, not on the match.
  grid.First();
  sheet.LastLocated = t;
  return t;
}

}  // namespace crv
