#pragma once
#include <QString>

#include <functional>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A consistent copy of the database open on source into target (a new or
// empty file), never the raw file, that does not hold source's read lock
// for the whole copy: SQLite's online backup takes pagesPerStep pages per
// step, each step in a read transaction of its own, so that other
// connections commit between steps. A commit of theirs starts the copy
// again; after that many restarts the rest goes over in one step (one
// read transaction, at the speed of a page copy). A step that finds the
// database busy waits for the committing connection (source's busy
// timeout, then short pauses). betweenSteps runs after each step that
// leaves pages to copy, with no lock held (tests commit there).
Outcome CopyDatabaseInSteps(TMAdoConnection& source, const QString& target, int pagesPerStep = 2048,
                            int restarts = 3, const std::function<void()>& betweenSteps = {});

}  // namespace crv
