#pragma once
#include <QString>

#include "analysis/engine/fiscal_package_link.h"
#include "taxlinks/engine/link_fisc.h"

namespace crv {

// The fiscal simulation's reader of the tax-return package: the carried
// interest, the ROL excess and the multi-year quotas, read through the
// package link while the fiscal reclassification window keeps the
// package's database open.
class PackageFiguresLink : public FiscalPackageLink {
 public:
  PackageFiguresLink();
  Currency ReadIntRip(const QString& company, const QString& year) override;
  Currency ReadRolEcc(const QString& company, const QString& year) override;
  bool ReadRicapluri(const QString& company, const QString& item, const QString& year,
                     CarriedQuotas* quotas) override;

 private:
  TLinkFisc link_;
};

}  // namespace crv
