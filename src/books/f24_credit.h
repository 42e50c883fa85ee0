#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// Sum of CRE6099 of the unpaid F24 forms of the package company linked to
// companyCode, due between from and to (both included) and carrying the
// credit of year; -1 when the package's database or the linked company is
// not available. The package's database is closed afterwards.
Currency SumF24Credit6099(const QString& companyCode, const QString& year, const QDate& from, const QDate& to);

// The same for the open company.
Currency SumF24Credit6099(const QString& year, const QDate& from, const QDate& to);

}  // namespace crv
