#pragma once
#include <QString>

namespace crv {

// The folders the lock files live in: the shared program folder and the
// data root.
QString LockProgramFolder();
QString LockDataRoot();
void SetLockFolders(const QString& programFolder, const QString& dataRoot);

}  // namespace crv
