#include "taxforms/windows/current_environment.h"

#include <QDir>

#include "books/company_values.h"
#include "common/folders.h"
#include "common/formats.h"
#include "common/model_year.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "framework/progress.h"

namespace crv {
namespace {

std::function<std::shared_ptr<QuadroLinks>()>& SessionLinks() {
  static std::function<std::shared_ptr<QuadroLinks>()> links;
  return links;
}

}  // namespace

TaxFormEnvironment CurrentTaxFormEnvironment() {
  TaxFormEnvironment env;
  env.dataRoot = DataRoot;
  env.programFolder = ProgramFolder;
  env.temporaryFolder = QDir::tempPath();
  env.operatorConfigFolder = OperatorConfigFolder;
  env.geriFolder = GeriFolder;
  env.geriLinkFolder = GeriLinkFolder;
  env.geriAsFolder = GeriAsFolder;
  env.geriAsLinkFolder = GeriAsLinkFolder;
  env.programKind = QString::fromLatin1(ProgramKind);
  env.modelYear = ModelYear;
  env.operatorCode = OperatorCode;
  env.operatorName = OperatorName;
  env.accountingCompanyCode = CurrentCompanyCode;
  env.accountingCompanyName = CurrentCompanyName;
  env.priceDecimals = CurrentCompanyDecimals().priceList;
  env.quantityDecimals = CurrentCompanyDecimals().quantity;
  return env;
}

std::shared_ptr<QuadroSession> NewWindowSession() {
  auto session = std::make_shared<QuadroSession>();
  session->progress = ProgressWindowRoutines();
  if (SessionLinks()) session->links = SessionLinks()();
  return session;
}

void InstallWindowSessionLinks(std::function<std::shared_ptr<QuadroLinks>()> links) {
  SessionLinks() = std::move(links);
}

}  // namespace crv
