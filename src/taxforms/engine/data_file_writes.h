#pragma once
#include <QString>

namespace crv {

// The hidden files a commit writes beside a data file it makes anew.

// A new hidden name beside the data file: ".<file>.<pid>.<n><ending>".
QString HiddenNameBeside(const QString& path, const QString& ending = QStringLiteral(".tmp"));

// Removes a hidden file of a commit (a copy written beside, a mark of a
// commit that waits) unless a holder has it locked as the commits lock
// them (FileWriteLock): one a commit under way holds is no leftover.
void RemoveUnlessHeld(const QString& path);

// Removes the copies that killed commits wrote beside the data file to
// take its name: called under the file's guard (commit_leftovers.h); those
// still held (a commit under way writes them) stay. The old files a commit
// keeps until it stands (".kept") go with its journal.
void RemoveLeftoverSaves(const QString& path);

}  // namespace crv
