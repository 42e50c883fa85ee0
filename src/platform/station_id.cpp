#include "platform/station_id.h"

#include <QFile>

namespace crv {

namespace {
QString& Override() {
  static QString value;
  return value;
}
}  // namespace

QString StationIdFromMachineIdFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("00000000");
  const QByteArray id = file.readLine(256).trimmed();
  // The machine id is 32 hex digits; a volume serial has 8. Fold the whole
  // id into 32 bits so that ids sharing a prefix still differ.
  if (id.size() < 8) return QStringLiteral("00000000");
  quint32 serial = 0;
  for (int i = 0; i + 8 <= id.size(); i += 8) {
    bool ok = false;
    const quint32 part = id.mid(i, 8).toUInt(&ok, 16);
    if (!ok) return QStringLiteral("00000000");
    serial ^= part;
  }
  return QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

QString GetStationId() {
  if (!Override().isEmpty()) return Override();
  return StationIdFromMachineIdFile(QStringLiteral("/etc/machine-id"));
}

void SetStationIdOverride(const QString& stationId) { Override() = stationId; }

}  // namespace crv
