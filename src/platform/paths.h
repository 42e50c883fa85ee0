#pragma once
#include <QString>

namespace crv {

// A path read from a file or a database may be written with "\" separators;
// this is the one place that turns it into a native path.
QString NativePath(const QString& stored);

// The existing entry of folder whose name equals name without regard to
// letter case (an exact match is preferred); an empty string when there is
// none. Names in files and databases are written in mixed case.
QString FindInFolder(const QString& folder, const QString& name);

// Resolves every component of path below an existing part without regard to
// letter case. Components that do not exist keep their spelling, so the
// result is also the path to create a missing file under.
QString ResolvePath(const QString& path);

// True when the file (or folder) exists under any letter case.
bool PathExistsNoCase(const QString& path);

}  // namespace crv
