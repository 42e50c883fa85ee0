/*
 * One AnalysisLinks instance, created on first call, serves every caller.
 */
#include "analysis/windows/analysis_services.h"

#include "analysis/engine/fiscal_package_link.h"

namespace crv {

AnalysisLinks& AnalysisServices() {
  static AnalysisLinks links;
  return links;
}

}  // namespace crv
