#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

namespace crv {

// Size in bytes; 0 when the file does not exist or cannot be read.
qint64 FileSizeByName(const QString& path);

// Adds folder + "/" + name of every entry matching mask (Windows wildcards,
// letter case ignored, "*.*" matches every name) and filters, skipping
// names that begin with "."; with recurse, subfolders are searched with the
// same mask instead of being added.
void FindFiles(const QString& folder, const QString& mask, QDir::Filters filters, QStringList& list,
               bool recurse);

// Deletes the plain files matching the mask of path ("folder/*.tmp"), no
// subfolders; true when every deletion worked (also when none matched).
bool DeleteFilesByMask(const QString& pathWithMask);

}  // namespace crv
