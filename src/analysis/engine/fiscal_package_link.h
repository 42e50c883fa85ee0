#pragma once
#include <QString>

#include "common/currency.h"

namespace crv {

// What the fiscal simulation reads from the tax-return package's archives
// for the package's company: the ROL excess and the interest carried into
// the year, and the quotas of earlier multi-year amounts that fall in the
// year. The link to the package implements it; tests give a fake.
class FiscalPackageLink {
 public:
  virtual ~FiscalPackageLink() = default;
  virtual Currency ReadIntRip(const QString& company, const QString& year) = 0;
  virtual Currency ReadRolEcc(const QString& company, const QString& year) = 0;
  struct CarriedQuotas {
    Currency quota;        // instalments of earlier years falling in the year
    Currency quotaTo2007;  // the part of them from years up to 2007
  };
  // False when the package cannot answer for the item.
  virtual bool ReadRicapluri(const QString& company, const QString& item, const QString& year,
                             CarriedQuotas* quotas) = 0;
};

}  // namespace crv
