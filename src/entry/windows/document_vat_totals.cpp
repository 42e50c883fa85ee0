/*
 * Defines the one VatLineTotals object that includers of the header share.
 */
#include "entry/windows/document_vat_totals.h"

namespace crv {

TVatLineTotals VatLineTotals;

}  // namespace crv
