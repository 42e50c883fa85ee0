#include "taxforms/windows/current_environment.h"

#include <QDir>

#include "books/company_values.h"
#include "common/folders.h"
#include "common/formats.h"
#include "common/model_year.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"

namespace crv {
namespace {

std::function<std::shared_ptr<QuadroLinks>()>& SessionLinks() {
  static std::function<std::shared_ptr<QuadroLinks>()> links;
  return links;
}

// The progress window of the programs, which a program stops with Esc
// (confirmed): it ends, and writes nothing. Esc shows from the first step
// that looks for it: the government links' runs, which report on the same
// window, do not look.
RunProgress ProgramProgressWindow() {
  RunProgress progress = ProgressWindowRoutines();
  progress.stop = [] {
    const ProgressState* window = CurrentProgress();
    if (!window) return false;
    if (!window->escEnabled) {
      ProgressSetEscEnabled(true);
      return false;
    }
    if (!ProgressInterrupted() && !ProgressPollEsc()) return false;
    if (AskConfirmation(QStringLiteral("Interrompi il programma del quadro?"))) return true;
    ProgressSetEscEnabled(true);
    return false;
  };
  return progress;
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
  session->progress = ProgramProgressWindow();
  if (SessionLinks()) session->links = SessionLinks()();
  return session;
}

void InstallWindowSessionLinks(std::function<std::shared_ptr<QuadroLinks>()> links) {
  SessionLinks() = std::move(links);
}

}  // namespace crv
