#include "common/output_files.h"

#include <QDir>
#include <QFileInfo>

#include "common/clock.h"
#include "common/run_values.h"

namespace crv {

QString DatedOutputFile(const QString& baseName, const QString& extension) {
  const QString folder = OperatorConfigFolder.isEmpty() ? QDir::homePath() : OperatorConfigFolder;
  const QString stem = baseName + QLatin1Char('_') + Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
  const QString dot = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
  // Two prints within one second: the second gets a number, never the first's file.
  QString path = QDir(folder).filePath(stem + dot);
  for (int n = 2; QFileInfo::exists(path); ++n) path = QDir(folder).filePath(stem + QStringLiteral("_%1").arg(n) + dot);
  return path;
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
