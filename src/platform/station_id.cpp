#include "platform/station_id.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace crv {

namespace {

struct StationOverrides {
  QString id, name, start;
};

StationOverrides& Overrides() {
  static StationOverrides values;
  return values;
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
  if (!Overrides().id.isEmpty()) return Overrides().id;
  return StationIdFromMachineIdFile(QStringLiteral("/etc/machine-id"));
}

void SetStationIdOverride(const QString& stationId) { Overrides().id = stationId; }

QString GetStationName() {
  if (!Overrides().name.isEmpty()) return Overrides().name;
  return QSysInfo::machineHostName();
}

void SetStationNameOverride(const QString& name) { Overrides().name = name; }

QString GetStartId() {
  if (!Overrides().start.isEmpty()) return Overrides().start;
  // The kernel's id of this boot, the same in every namespace of the system.
  static const QString machine = [] {
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray boot = file.readLine(256).trimmed();
    if (boot.isEmpty()) return QString();
    return QString::fromLatin1(QCryptographicHash::hash(boot, QCryptographicHash::Sha1).left(8).toHex().toUpper());
  }();
  return machine;
}

void SetStartIdOverride(const QString& startId) { Overrides().start = startId; }

}  // namespace crv
