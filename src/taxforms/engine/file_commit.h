#pragma once
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_journal.h"

namespace crv {

// Writes the plans of a commit whose files' guards are held (exclusive, the
// guards of the files it writes): all of them or none, in one sequence:
//
// 1. what each file holds where the commit writes is read (FileBefore);
// 2. the files made anew are written whole beside their names (held while
//    they wait, so that nobody takes them for leftovers);
// 3. one write inside one page of one file goes on at once (a killed
//    process leaves it whole or not at all); anything more first writes the
//    befores into a journal, whole and synced, and names it in every guard;
// 4. the files are written in place (synced);
// 5. the files made anew take their names (the old ones kept under hidden
//    names ".<file>.<pid>.<n>.kept");
// 6. the commit stands once its first guard no longer names the journal;
//    the old files go, then the journal once no guard names it.
//
// A step that fails goes back the one way there is, to the befores
// (PutBack): a write that fails (a full disk, a file-size limit) puts
// everything back at once, and so does whoever meets a guard still naming
// the journal of a process killed before its commit stood (FinishJournal):
// every guard naming the journal means the commit did not stand. What
// cannot be put back now stays, journal and guards, for whoever meets the
// files next; the commit is refused.
Outcome CommitPlans(const std::vector<FilePlan>& plans, const std::vector<CommitGuard*>& guards,
                    const CommitPoint& point);

// Puts every file back as the befores say, the last first; what it put back
// put back again changes nothing. False, with the first file it could not
// put back, when one failed (the others are put back all the same).
bool PutBack(const std::vector<FileBefore>& befores, QString* failed);

// The hidden names the old files kept meanwhile, removed once the commit
// stands or never began.
void RemoveKeptFiles(const std::vector<FileBefore>& befores);

// Writes a plan whole and reads it back, as a commit of the earlier release
// is finished (its journal holds the plans, not what the files held):
// written in place, or made anew beside the file and given its name, or the
// file removed. Written again it changes nothing. False when the file cannot
// be made to hold it (a file to write in place that is not there, a file or
// folder that cannot be written).
bool WritePlanWhole(const FilePlan& plan);

}  // namespace crv
