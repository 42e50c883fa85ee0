#pragma once
#include <QString>

namespace crv {

// The hidden files a commit writes beside a data file it makes anew.

// A new hidden name beside the data file: ".<file>.<pid>.<n><ending>".
QString HiddenNameBeside(const QString& path, const QString& ending = QStringLiteral(".tmp"));

// Removes the hidden files that killed commits left beside the data file
// (files written beside it, old files kept until the commit stood): called
// under the file's guard, once a commit its guard named is settled; those
// still held (a commit under way writes them) stay. Journals are settled
// by their guards (SettleLeftJournals).
void RemoveLeftoverSaves(const QString& path);

}  // namespace crv
