#include "common/output_files.h"

#include <QDir>

#include "common/clock.h"
#include "common/run_values.h"

namespace crv {

QString DatedOutputFile(const QString& baseName, const QString& extension) {
  const QString folder = OperatorConfigFolder.isEmpty() ? QDir::homePath() : OperatorConfigFolder;
  QString name = baseName + QLatin1Char('_') + Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
  if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
  return QDir(folder).filePath(name);
}

}  // namespace crv
