/*
 * Builds the value a link run works with by copying from the quadro's environment and session, so
 * folders changed in the run leave the environment as it was.
 */
#include "taxlinks/engine/link_run.h"

#include "taxforms/engine/pcode_quadro.h"

namespace crv {

LinkRun LinkRunOf(const TPCodeQuadro& quadro) {
  const TaxFormEnvironment& env = quadro.Environment();
  LinkRun run;
  run.modelYear = env.modelYear;
  run.programFolder = env.programFolder;
  run.exchangeFolder = env.operatorConfigFolder;
  run.geriFolder = env.geriFolder;
  run.geriLinkFolder = env.geriLinkFolder;
  run.geriAsFolder = env.geriAsFolder;
  run.geriAsLinkFolder = env.geriAsLinkFolder;
  run.progress = quadro.Session().progress;
  return run;
}

}  // namespace crv
