#pragma once
// The picture files that picture fields of a model name.
#include <QString>

namespace crv {

// The file a picture field prints: the file name of NomeImg inside the
// models folder when it is there, else NomeImg itself; empty when neither
// exists, and for metafiles (EMF, WMF), which nothing here draws.
QString ModelPictureFile(const QString& modelsFolder, const QString& nomeImg);

}  // namespace crv
