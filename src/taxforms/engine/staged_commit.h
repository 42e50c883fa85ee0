#pragma once
#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "common/outcome.h"
#include "taxforms/engine/commit_journal.h"
#include "taxforms/engine/file_wait.h"
#include "taxforms/engine/staged_files.h"

namespace crv {

// The commit of what a run staged (StagedFiles::Commit), and of each save
// outside runs, which stages its one record and commits it at once.
//
// Guards. Every data file the commit writes has its guard taken exclusive,
// every file the run only read shared, all at once or none, in the order of
// their paths (CommitGuard, TakeGuards): a commit never waits holding a
// guard, so commits and readers never wait on each other in a circle. A
// run's readers hold their files' guards shared from their first read
// until the run lets go of what it read (its end, or a box, a list or a
// shown quadro that hands over to the operator), so a run reads every file
// as one state; the commit lets go of the run's own hold first. A guard
// another station holds is waited for at most kGuardWaitMs (past that:
// "... è in uso da un altro posto di lavoro", nothing written), shown after
// a moment through the run's wait (the window's box, which the operator may
// stop: nothing written). While it waits, a commit marks the files it
// writes, and readers holding no guard yet wait behind it: it waits only
// for the readers already in.
//
// Held to what the run read. Under the guards, every record the run read
// (and did not change) must hold what it held then, no record the run did
// not change may hold a key it looked for in vain, and every record it
// changed must hold what its change was made from: what the slot changing
// it had read of it in the run, else the record as that slot last showed
// it stored, else the record as the run found it when it first changed it.
// A record another station changed since, a key it added, or a file it
// changed after the run erased it, refuses the whole commit, naming the
// record (ChangedElsewhere): nothing is written. A record a run added is
// kept at the number it was handed out (claimed from every other run until
// the commit is over, RecordClaims) or, written meanwhile by a station that
// did not ask for a free one, refuses the commit the same way: the run may
// have kept that number anywhere. A save outside runs instead gives its
// added record the first free number from there (moved), and its form
// follows it. Section statuses are bytes of their own, the run's bytes put
// over the file as it is.
//
// Written. The plans (FilePlan) go to CommitPlans: what each file held
// where the commit writes is read first, then the files are written (through
// a journal of those befores when more than one place is written), and the
// commit stands once a guard no longer names its journal. Recovery goes one
// way: back to the befores, at once when a write fails, or by whoever meets
// a guard naming the journal of a process killed before its commit stood
// (FinishJournal). A journal damaged or missing while a guard names it is
// told, and the files are left as they are.
//
// A commit on a file that may not answer (a share, a pipe) runs on a
// thread of its own, waited for through the file's wait: an operator who
// gives up before the writes begin stops it (nothing written); once
// begun, the thread sees it through.
//
// files: the run's views of its files, its readers let go. kept is told of
// each file whose changes were kept. moved: given by a save outside runs,
// whose added records may take other numbers (moved gets them).
Outcome CommitStagedFiles(std::map<QString, std::unique_ptr<StagedFile>> files, const CommitPoint& point,
                          const std::shared_ptr<const FileWait>& guardWait, MovedRecords* moved,
                          const std::function<void(const StagedFile&)>& kept);

}  // namespace crv
