#pragma once
#include <QString>

namespace crv {

class CompanyContext;

// What the tax-form engine needs to know of the program around it: the
// operator (data files of addressing code 13 are one per operator), the
// folders, the program kind (only "FISCALI" reads PCODE.DIR), the
// accounting company and its flags, the decimals and the model year.
// FLAG01 and FISCEURO are loaded only by a build of kind "FISCALI", so in
// this program they stay empty: "#" amounts keep their separators and no
// 2002 quadro is in euro.
struct TaxFormEnvironment {
  QString operatorCode;
  QString operatorName;
  QString dataRoot;
  QString programFolder;
  QString temporaryFolder;
  QString programKind = QStringLiteral("CRVWIN");
  QString accountingCompanyCode;
  QString accountingCompanyName;
  QString companyFlag01;
  QString companyFiscEuro;
  int priceDecimals = 2;
  int quantityDecimals = 2;
  QString modelYear;
};

// The environment of an engine call on this company: the operator of its
// session, its code and decimals, the process folders and the model year.
TaxFormEnvironment TaxFormEnvironmentFor(const CompanyContext& company);
// The environment of the program as it runs now (windows, the runner).
TaxFormEnvironment CurrentTaxFormEnvironment();

}  // namespace crv
