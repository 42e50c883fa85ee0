#pragma once

namespace crv {

// The balance analysis windows: the reclassification list of the chart of
// accounts in its modes (consultations RICAECO, RICAUEE, RICACOMODO,
// RICACAPITALE, RICAPLURI, PIANOCONTI, BILVER).
void RegisterAnalysisWindows();
void RemoveAnalysisWindows();

}  // namespace crv
