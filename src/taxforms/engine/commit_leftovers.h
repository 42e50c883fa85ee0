#pragma once
#include <QString>

#include <set>

namespace crv {

// What killed commits (and killed readers) leave beside the data files of a
// folder: guards (".<file>.commit"), journals (".<file>.<pid>.<n>.undo", and
// ".journal" of the earlier release), copies written beside a file to take
// its name (".<file>.<pid>.<n>.tmp"), marks of commits that waited
// (".<file>.pending"), claims of free records (".<file>.claims").

// Removes them from the folder, as the next run or reader that meets them
// does: each data file's guard is taken (never waited for: one held is a
// commit or reader under way, whose files stay), which settles the journal
// it names, then what nobody holds goes; a journal goes once no guard names
// it. own: the data files whose guards the caller holds itself (a commit),
// cleared under those.
void RemoveLeftovers(const QString& folder, const std::set<QString>& own = {});

// What a killed commit left beside the data file and nobody holds: the
// copies written to take its name, its claims of free records (the journal
// that names the old files it kept settles those).
void RemoveLeftBeside(const QString& dataPath);

// The journals killed commits left beside the data file, settled under its
// guard (held by the caller): one that no guard of its files names goes
// (never begun, or stood); one still named stays for whoever meets that
// guard.
void SettleLeftJournals(const QString& dataPath);

}  // namespace crv
