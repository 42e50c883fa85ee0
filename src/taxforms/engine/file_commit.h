#pragma once
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_journal.h"

namespace crv {

// Writes the plans of a commit whose files' guards are held (exclusive, the
// guards of the files it writes): all of them or none.
//
// Before anything anyone reads changes, what each file holds where the
// commit writes is read (FileBefore), and the files made anew are written
// whole beside their names. One write inside one page of one file is then
// made at once (a killed process leaves it whole or not at all); anything
// more first writes the befores into a journal, whole and synced, and names
// it in every guard. The files are then written (synced), the files made
// anew take their names (the old ones kept under hidden names), and the
// commit stands once its first guard no longer names the journal; the
// journal and the old files then go.
//
// Recovery goes one way, back to the befores (PutBack): a write that fails
// (a full disk, a file-size limit) puts everything back at once, and so
// does whoever meets a guard still naming the journal of a process killed
// while it wrote (FinishJournal): every guard naming the journal means the
// commit did not stand. What cannot be put back now stays, journal and
// guards, for whoever meets the files next; the commit is refused.
Outcome CommitPlans(const std::vector<FilePlan>& plans, const std::vector<CommitGuard*>& guards,
                    const CommitPoint& point);

// Puts every file back as the befores say, the last first; what it put back
// put back again changes nothing. False, with the first file it could not
// put back, when one failed (the others are put back all the same).
bool PutBack(const std::vector<FileBefore>& befores, QString* failed);

// The hidden names the old files kept meanwhile, removed once the commit
// stands or never began.
void RemoveKeptFiles(const std::vector<FileBefore>& befores);

}  // namespace crv
