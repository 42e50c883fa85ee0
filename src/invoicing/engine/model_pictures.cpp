/*
 * Finds the file behind a picture field's stored name, preferring one in the models folder to the
 * stored path itself.
 */
#include "invoicing/engine/model_pictures.h"

#include <QFileInfo>

#include "platform/paths.h"

namespace crv {

QString ModelPictureFile(const QString& modelsFolder, const QString& nomeImg) {
  const QString stored = NativePath(nomeImg.trimmed());
  if (stored.isEmpty()) return {};
  const QString suffix = QFileInfo(stored).suffix().toLower();
  if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf")) return {};
  // Only the file name counts here; the stored folder is ignored.
  const QString inModels = FindInFolder(modelsFolder, QFileInfo(stored).fileName());
  if (!inModels.isEmpty()) return inModels;
  const QString resolved = ResolvePath(stored);
  return QFileInfo(resolved).isFile() ? resolved : QString();
}

}  // namespace crv
