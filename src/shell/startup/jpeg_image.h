#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace crv {

// Decodes a JPEG picture with libjpeg; a null image when the data is not a
// readable JPEG.
QImage DecodeJpeg(const QByteArray& data);
QImage ReadJpegFile(const QString& path);

}  // namespace crv
