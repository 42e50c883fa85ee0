#pragma once
#include <QStringList>
#include <QVariantList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The single-row parameter tables: row "01", created with its defaults the
// first time its window opens.

// Inserts row "01" of table with the given columns (and the new-record
// audit stamp) unless the table holds it. table is one of the program's
// fixed names, never an operator's text.
Outcome EnsureSingleRow(CompanyContext& company, const QString& table, const QStringList& columns,
                        const QVariantList& values);

// PARACON "01" with closing month 12 (December).
Outcome EnsureAccountingParameters(CompanyContext& company);
// WIZPAGCG "01" with the titles of the payroll grid's columns.
Outcome EnsurePayrollAccounts(CompanyContext& company);
// The columns the parameters window writes on every save: currency "Euro",
// exchange rate 1936.27, two currency decimals.
inline constexpr const char* kParametersCurrency = "Euro";
inline constexpr double kParametersExchangeRate = 1936.27;
inline constexpr int kParametersCurrencyDecimals = 2;

}  // namespace crv
