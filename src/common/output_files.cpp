#include "common/output_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/clock.h"
#include "common/run_values.h"

namespace crv {

namespace {

// The operator's folder, the name with its moment, and the extension.
struct DatedName {
  QString folder, stem, dot;
  QString Numbered(int n) const {
    return QDir(folder).filePath(n < 2 ? stem + dot : stem + QStringLiteral("_%1").arg(n) + dot);
  }
};

DatedName NameOfNow(const QString& baseName, const QString& extension) {
  return {OperatorConfigFolder.isEmpty() ? QDir::homePath() : OperatorConfigFolder,
          baseName + QLatin1Char('_') + Now().toString(QStringLiteral("yyyyMMdd_HHmmss")),
          extension.isEmpty() ? QString() : QLatin1Char('.') + extension};
}

}  // namespace

QString DatedOutputFile(const QString& baseName, const QString& extension) {
  const DatedName name = NameOfNow(baseName, extension);
  // Two prints within one second: the second gets a number, never the first's file.
  int n = 1;
  while (QFileInfo::exists(name.Numbered(n))) ++n;
  return name.Numbered(n);
}

QString NewDatedOutputFile(const QString& baseName, const QString& extension) {
  const DatedName name = NameOfNow(baseName, extension);
  QDir().mkpath(name.folder);
  // The check and the making are one step of the file system: another
  // station that chose the same name finds it made and takes the next.
  for (int n = 1; n < 1000; ++n) {
    QFile file(name.Numbered(n));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    if (!file.exists()) return {};
  }
  return {};
}

void DropUnwrittenOutputFile(const QString& path) {
  if (!path.isEmpty() && QFileInfo(path).isFile() && QFileInfo(path).size() == 0) QFile::remove(path);
}

QString OutputBaseName(const QString& title, const QString& fallback) {
  // The title's lines, in the characters every file system takes.
  QString name;
  for (const QChar c : title.simplified()) {
    if (c.isLetterOrNumber())
      name += c;
    else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
      name += QLatin1Char('_');
  }
  while (name.endsWith(QLatin1Char('_'))) name.chop(1);
  if (name.isEmpty()) return fallback;
  // A long title loses its last words whole, never half a word or a date.
  constexpr int kLongest = 100;
  if (name.size() > kLongest) {
    const int cut = name.lastIndexOf(QLatin1Char('_'), kLongest);
    name = cut > 0 ? name.left(cut) : name.left(kLongest);
  }
  return name;
}

}  // namespace crv
