#include "taxforms/engine/data_file_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/file_write_lock.h"

namespace crv {

QString HiddenNameBeside(const QString& path, const QString& ending) {
  const QFileInfo target(path);
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate()) + ending;
}

void RemoveUnlessHeld(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  // Taken for the instant of the removal, and still the file the name
  // gives (not one a holder removed and another made meanwhile).
  const FileWriteLock lock(file.handle(), 0);
  if (lock.Held() && IsNamedFile(file.handle(), path)) QFile::remove(path);
}

void RemoveLeftoverSaves(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  const QString prefix = QStringLiteral(".") + target.fileName();
  const QStringList left =
      folder.entryList({prefix + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QString& name : left) RemoveUnlessHeld(folder.filePath(name));
}

}  // namespace crv
