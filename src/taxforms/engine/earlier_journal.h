#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/commit_journal.h"

namespace crv {

class CommitGuard;

// The commit journal of the earlier release (".<file>.<pid>.<n>.journal",
// beside the first file): "CRVJ1", then the plan of every file the commit
// wrote (FilePlan: what to write where, not what was there), then a SHA-1 of
// the rest. That release named the journal in every guard first, then wrote
// the journal, then the files (those made anew beside their names first,
// then those written in place, then the new ones given their names), then
// removed the journal, then let go of the guards; whoever met a guard naming
// it finished the commit forward from a whole journal, and took one that
// did not read whole (or was not there) for a commit that never began or
// had ended. An office updating the program meets such a journal left by a
// crash, and it is settled by that rule (FinishEarlierJournal).

// The journal a guard names is of the earlier release.
bool IsEarlierJournalName(const QString& journal);

// The plans of a whole journal of the earlier release; false when it does
// not read whole.
bool ReadEarlierJournal(const QByteArray& bytes, std::vector<FilePlan>* plans);

// Settles the journal of the earlier release that the guard held names,
// with the journal's bytes (empty: it is not there), holding it against
// every other settler. Not whole: nothing to do. Whole: each file whose
// guard still names it is written as its plan says and read back
// (WritePlanWhole), then its guard lets go of it; the journal goes once no
// guard names it. A file that cannot be made whole (not there, or not
// writable) keeps its guard naming the journal, and the failure names the
// declaration, those files and what the operator does about them; the
// others are whole all the same.
Outcome FinishEarlierJournal(const QString& journal, const QByteArray& bytes, CommitGuard& held);

}  // namespace crv
