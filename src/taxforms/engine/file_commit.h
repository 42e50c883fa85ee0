#pragma once
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_journal.h"

namespace crv {

// Writes the plans of a commit whose files' guards are held (exclusive, the
// guards of the files it writes): all of them or none. One write inside one
// page of one file is made at once (a killed process leaves it whole or not
// at all); anything more goes through a journal, written whole and then
// named in every guard, so that a commit killed at any point after is
// finished by whoever meets its files next. A write that fails (a full
// disk) puts back what the commit had written, and the commit is not kept;
// what cannot be put back is left to the journal to finish.
Outcome CommitPlans(const std::vector<FilePlan>& plans, const std::vector<CommitGuard*>& guards,
                    const CommitPoint& point);

}  // namespace crv
