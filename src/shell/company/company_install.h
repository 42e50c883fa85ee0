#pragma once
#include <QString>

#include <functional>

namespace crv {

// Creates the company's folder and database: a copy of a standard company
// the operator picks from the list "DITTE", section "ARCSTD", or of the
// empty template KV-VUOTO. When the list has nothing to pick the operator
// is told so and asked about the empty archives instead. False (after its
// message) when the operator stops or the copy fails.
bool InstallCompany(const QString& companyCode);

// Writes the accounting parameters of a new company (PARACON row "01" of
// the open company database): the fiscal year, closing month 12, euro with
// two decimals. False when the row cannot be written.
bool InitCompanyParameters(const QString& fiscalYear);

// How InstallCompany lets the operator pick the standard company: true
// with the code when a row was chosen. Tests replace it; empty restores
// the list window.
using StandardCompanyPicker = std::function<bool(QString& companyCode)>;
void InstallStandardCompanyPicker(StandardCompanyPicker picker);

}  // namespace crv
