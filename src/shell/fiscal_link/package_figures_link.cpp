/*
 * Adapts the package link to the interface of the fiscal simulation, passing reads on to one
 * TLinkFisc bound to DBFiscali.
 */
#include "shell/fiscal_link/package_figures_link.h"

#include "data/data_control.h"
#include "taxforms/windows/current_environment.h"

namespace crv {

// DataControl must already exist when this object is built.
PackageFiguresLink::PackageFiguresLink() : link_(CurrentTaxFormEnvironment(), DataControl->DBFiscali) {}

Currency PackageFiguresLink::ReadIntRip(const QString& company, const QString& year) {
  return link_.ReadIntRip(company, year);
}

Currency PackageFiguresLink::ReadRolEcc(const QString& company, const QString& year) {
  return link_.ReadRolEcc(company, year);
}

bool PackageFiguresLink::ReadRicapluri(const QString& company, const QString& item, const QString& year,
                                       CarriedQuotas* quotas) {
  // Totals are read into a local first, so quotas stays untouched when the read fails.
  RicapluriTotals totals;
  if (!link_.ReadRicapluri(company, item, &totals, year)) return false;
  quotas->quota = totals.field[6];        // the carried quota
  quotas->quotaTo2007 = totals.field[7];  // its part from the rows up to 2007
  return true;
}

}  // namespace crv
