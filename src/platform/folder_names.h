#pragma once
#include <QString>

namespace crv {

// The entry of folder whose name is name in any case (the name as stored,
// joined to the folder), empty when none: as FindInFolder, but a folder's
// names are listed once and listed again only when the folder changed, so
// that a model folder of thousands of files is not read at every opening
// looking for the files a quadro does not have. The names are kept for
// the process: they say only what the folder holds, never what a caller
// decides on.
QString FindInModelFolder(const QString& folder, const QString& name);

}  // namespace crv
