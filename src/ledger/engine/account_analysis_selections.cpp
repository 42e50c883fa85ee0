/*
 * Keeps one static instance, built on first use and reset in place so held references stay valid.
 */
#include "ledger/engine/account_analysis_selections.h"

namespace crv {

AccountAnalysisSelections& RememberedAccountAnalysis() {
  static AccountAnalysisSelections selections;
  return selections;
}

void ResetAccountAnalysisSelections() { RememberedAccountAnalysis() = AccountAnalysisSelections(); }

}  // namespace crv
