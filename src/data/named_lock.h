#pragma once
#include <QString>

#include "platform/held_file.h"

namespace crv {

// ACTIVE<name>.lck in the data root or in the program folder.
QString NamedLockFile(const QString& name, bool inDataRoot);

// Takes the named lock through the caller's handle; never waits. False when
// another process holds it.
bool AcquireNamedLock(const QString& name, HeldFile& handle, bool inDataRoot);

// Releases the lock and removes its file. A file nobody holds (left on disk)
// is removed too; a file held by another process is left alone. Always true.
bool ReleaseNamedLock(const QString& name, HeldFile& handle, bool inDataRoot);

// Repeats AcquireNamedLock up to attempts times, pauseMs apart (PauseMs).
bool WaitForNamedLock(const QString& name, HeldFile& handle, bool inDataRoot, int attempts,
                      int pauseMs);

}  // namespace crv
