#pragma once
#include <QString>

namespace crv {

// A Windows path with a drive letter ("C:\EXPORTCORVELA", "a:\") turned
// into a native path. The installation file (config/installazione.ini
// below the program folder) gives each drive letter its folder in section
// [UNITA], one key per letter ("A=/media/floppy"); drive C, when not
// configured, is the operator's home folder. The rest of the path is found
// without regard to letter case. A path without a drive letter is only
// turned into a native path.
//
// A letter without a folder is not mapped: the answer is empty and refusal
// (when given) gets "Unità A: non configurata in config/installazione.ini",
// with the letter as it was asked.
QString MapDrivePath(const QString& windowsPath, const QString& installationFile, QString* refusal = nullptr);

}  // namespace crv
