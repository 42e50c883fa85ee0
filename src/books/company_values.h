#pragma once
#include <QDate>
#include <QString>
#include <QTime>

namespace crv {

class TMDataLink;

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

// While the operator chooses another company (TMainForm::ChangeCompany):
// prints made meanwhile leave their company block empty.
extern bool CompanyChoiceActive;

// Set by the company opening.
extern QString CompanyFolder;         // DataFolder/QV-<code>, or its STO-<year>
extern QString CompanyDatabasePath;   // the company database, or the history copy
extern QString CurrentWarehouseCode;  // "0000" at every opening
extern QString CurrentCompanyName;    // DITTE.DES
extern bool StandardArchiveCompany;   // DITTE.OKARCSTD not zero
extern QDate CompanyOpenDate;
extern QTime CompanyOpenTime;
// The Brellix link program and the company's marker both exist.
extern bool BrellixLink;
// The DITTE row of the open company.
TMDataLink& InfoCurrentDitta();

}  // namespace crv
