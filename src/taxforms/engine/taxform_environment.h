#pragma once
#include <QString>

namespace crv {

// What the tax-form engine needs to know of the program around it, handed
// to it as a value: the operator (data files of addressing code 13 are one
// per operator), the folders, the program kind (only "FISCALI" reads
// PCODE.DIR), the accounting company and its flags, the decimals and the
// model year. FLAG01 and FISCEURO are loaded only by a build of kind
// "FISCALI", so in this program they stay empty: "#" amounts keep their
// separators and no 2002 quadro is in euro. The windows build it from the
// program's settings (taxforms/windows/current_environment.h).
struct TaxFormEnvironment {
  QString operatorCode;
  QString operatorName;
  QString dataRoot;
  QString programFolder;
  QString temporaryFolder;
  // The operator's configuration folder: the files exchanged with the
  // government's programs.
  QString operatorConfigFolder;
  // The sector-study engines' folders and their exchange folders as the
  // program set them up; a run of the links starts from these.
  QString geriFolder, geriLinkFolder, geriAsFolder, geriAsLinkFolder;
  QString programKind = QStringLiteral("CRVWIN");
  QString accountingCompanyCode;
  QString accountingCompanyName;
  QString companyFlag01;
  QString companyFiscEuro;
  int priceDecimals = 2;
  int quantityDecimals = 2;
  QString modelYear;
};

}  // namespace crv
