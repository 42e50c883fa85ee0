#pragma once
// A year-end entries run (closing, opening) as the operator meets it: the
// progress window with the run's steps and, below, the lines of each kind;
// the failure in its box; what the run left out named in a warning. True
// when the run is done and left nothing out (the window may close); then a
// message says what the run did.
#include <QString>
#include <functional>

#include "yearend/engine/closing_run.h"

namespace crv {

using YearEndEntriesRun = std::function<Outcome(const RunProgress& steps, const RunProgress& lines, YearEndReport*)>;
bool RunYearEndEntries(const QString& title, int steps, const YearEndEntriesRun& run);

}  // namespace crv
