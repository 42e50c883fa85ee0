#include "platform/closed_files.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace crv {

void CloseNewFilesToOthers() {
  const mode_t current = umask(0);
  umask(current | S_IRWXO);
}

namespace {

constexpr QFileDevice::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFileDevice::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::WriteGroup | QFile::ReadUser | QFile::WriteUser;

}  // namespace

bool CloseTreeToOthers(const QString& root, QString* failed) {
  auto close = [failed](const QFileInfo& entry) {
    if (entry.isSymLink()) return true;  // a link's own rights mean nothing
    QFileDevice::Permissions wanted = entry.isDir() ? kFolder : kFile;
    if (!entry.isDir() && entry.permissions().testFlag(QFile::ExeOwner))
      wanted |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeUser;
    if (QFile::setPermissions(entry.filePath(), wanted)) return true;
    if (failed) *failed = entry.filePath();
    return false;
  };
  if (!close(QFileInfo(root))) return false;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (!close(it.fileInfo())) return false;
  }
  return true;
}

}  // namespace crv
