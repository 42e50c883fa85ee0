#pragma once
#include <QString>

namespace crv {

// The hidden files a commit writes beside a data file it makes anew.

// A new hidden name beside the data file: ".<file>.<pid>.<n><ending>".
QString HiddenNameBeside(const QString& path, const QString& ending = QStringLiteral(".tmp"));

// Removes the hidden files that killed commits left beside the data file
// (files written beside it, journals never named in a guard): called under
// the file's guard; those still held (a commit under way writes them) stay.
void RemoveLeftoverSaves(const QString& path);

}  // namespace crv
