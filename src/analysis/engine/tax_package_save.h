#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct FiscalRun;

// The results of a fiscal reclassification run handed to the tax-return
// package: BILFISC of the year replaced, in one transaction, by one row per
// fiscal item (SALDOPREC, SALDO), the six results "SIM-TOTCIV",
// "SIM-VARAUM", "SIM-VARDIM" (its sign turned: net decreases positive),
// "SIM-IMPRED", "SIM-IRA", "SIM-IRASRL", and one row per item of the four
// schedules (dormant company PSALDOFISC; capital PSALDOPREC, PDARE, PAVERE,
// PSALDOFISC; instrumental assets SALDOPAR, SALDOSET; multi-year
// PSALDOFISC, PQUOTAIND, PQUOTAESCOR, PQUOTAESSUC). Other years stay.
Outcome SaveTaxPackageData(CompanyContext& company, const QString& year, const FiscalRun& run);

inline constexpr const char* kTaxPackageSaved = "Salvaltaggio effettuato con successo";

}  // namespace crv
