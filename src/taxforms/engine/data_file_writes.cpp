#include "taxforms/engine/data_file_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/held_file.h"

namespace crv {

QString HiddenNameBeside(const QString& path, const QString& ending) {
  const QFileInfo target(path);
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate()) + ending;
}

void RemoveLeftoverSaves(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  const QString prefix = QStringLiteral(".") + target.fileName();
  const QStringList left =
      folder.entryList({prefix + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QString& name : left) RemoveUnheldFile(folder.filePath(name));
}

}  // namespace crv
