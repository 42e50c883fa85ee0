#pragma once
#include <QString>

namespace crv {

// Values of the open company that the company opening and the accounting
// parameters set and every subsystem reads.
extern QString CurrentYearText;       // ANNOFISCALE of PARACON, in decimal
extern int CompanyAccountingType;     // DITTE.TIPOCONT of the open company
// From ANADITTA row "01" of the company database, trimmed.
extern QString CompanyRegistryName;   // RAGSOC
extern QString CompanyAddress;        // INDANA
extern QString CompanyPostcode;       // CAP
extern QString CompanyTown;           // CITTA
extern QString CompanyProvince;       // PR
extern QString CompanyVatNumber;      // PIVA
extern QString CompanyTaxCode;        // CODFISC

}  // namespace crv
