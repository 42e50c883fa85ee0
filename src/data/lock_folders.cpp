/*
 * Keeps two folder paths in process-wide variables, both empty until SetLockFolders stores them
 * together.
 */
#include "data/lock_folders.h"

namespace crv {

namespace {
QString programFolder, dataRoot;
}

QString LockProgramFolder() { return programFolder; }
QString LockDataRoot() { return dataRoot; }
void SetLockFolders(const QString& program, const QString& root) {
  programFolder = program;
  dataRoot = root;
}

}  // namespace crv
