/*
 * Builds the settings handed to the tax-form engine, either from a given company and its session
 * or from the program-wide current values, with FillProcessValues supplying the part common to
 * both. Each call returns a new value, so later changes to the program's settings reach only
 * environments built after them. Members set by neither function, such as the sector-study
 * folders, keep the struct's defaults.
 */
#include "taxforms/engine/taxform_environment.h"

#include <QDir>

#include "books/company_context.h"
#include "books/company_values.h"
#include "common/folders.h"
#include "common/formats.h"
#include "common/model_year.h"
#include "common/program_identity.h"
#include "common/run_values.h"

namespace crv {
namespace {

void FillProcessValues(TaxFormEnvironment& env) {
  env.dataRoot = DataRoot;
  env.programFolder = ProgramFolder;
  env.temporaryFolder = QDir::tempPath();
  // Replaces the "CRVWIN" that the struct starts with.
  env.programKind = QString::fromLatin1(ProgramKind);
  env.modelYear = ModelYear;
}

}  // namespace

TaxFormEnvironment TaxFormEnvironmentFor(const CompanyContext& company) {
  TaxFormEnvironment env;
  FillProcessValues(env);
  env.operatorCode = company.CurrentSession().operatorCode;
  env.operatorName = company.CurrentSession().operatorName;
  env.accountingCompanyCode = company.CompanyCode();
  env.accountingCompanyName = CurrentCompanyName;
  env.priceDecimals = company.Decimals().priceList;
  env.quantityDecimals = company.Decimals().quantity;
  return env;
}

TaxFormEnvironment CurrentTaxFormEnvironment() {
  TaxFormEnvironment env;
  FillProcessValues(env);
  env.operatorCode = OperatorCode;
  env.operatorName = OperatorName;
  env.accountingCompanyCode = CurrentCompanyCode;
  env.accountingCompanyName = CurrentCompanyName;
  env.priceDecimals = CurrentCompanyDecimals().priceList;
  env.quantityDecimals = CurrentCompanyDecimals().quantity;
  return env;
}

}  // namespace crv
