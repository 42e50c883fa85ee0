#include "data/named_lock.h"

#include <QDir>

#include "common/folders.h"
#include "platform/sleeper.h"

namespace crv {

QString NamedLockFile(const QString& name, bool inDataRoot) {
  const QString folder = inDataRoot ? DataRoot : ProgramFolder;
  return QDir(folder).filePath(QStringLiteral("ACTIVE") + name + QStringLiteral(".lck"));
}

bool AcquireNamedLock(const QString& name, HeldFile& handle, bool inDataRoot) {
  return handle.Open(NamedLockFile(name, inDataRoot));
}

bool ReleaseNamedLock(const QString& name, HeldFile& handle, bool inDataRoot) {
  const QString path = NamedLockFile(name, inDataRoot);
  if (handle.IsOpen() && handle.Path() == path) {
    handle.CloseAndRemove();
  } else {
    handle.Close();
    // Removing a file another process holds would let a third one take a
    // second copy of the lock; only an abandoned file goes.
    RemoveUnheldFile(path);
  }
  return true;
}

bool WaitForNamedLock(const QString& name, HeldFile& handle, bool inDataRoot, int attempts,
                      int pauseMs) {
  for (int i = 0; i < attempts; ++i) {
    if (i > 0) PauseMs(pauseMs);
    if (AcquireNamedLock(name, handle, inDataRoot)) return true;
  }
  return false;
}

}  // namespace crv
