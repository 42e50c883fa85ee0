/*
 * Keeps one serial per installation in an ini file, drawn at random the first time it is asked
 * for. Reading takes no lock; only creation does, and it reads again under the lock so that two
 * workstations starting together end up with the same serial.
 */
#include "data/installation_serial.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "data/named_lock.h"
#include "platform/inifile.h"

namespace crv {

namespace {

const QString kSection = QStringLiteral("INSTALLAZIONE");
const QString kKey = QStringLiteral("Seriale");
constexpr int kSerialLength = 12;

QString NewSerial() {
  static const char kAlphabet[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  QString serial;
  // sizeof counts the closing null, so 35 - 1 gives an exclusive bound of 34 and indexes 0 to 33.
  for (int i = 0; i < kSerialLength; ++i)
    serial += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet)) - 1)]);
  return serial;
}

}  // namespace

bool IsValidInstallationSerial(const QString& serial) {
  if (serial.size() != kSerialLength) return false;
  for (const QChar c : serial)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
      return false;
  return true;
}

// A malformed serial reads as empty, so EnsureInstallationSerial replaces it.
QString ReadInstallationSerial(const QString& installationFile) {
  IniFile ini;
  ini.load(installationFile);
  const QString serial = ini.readString(kSection, kKey).trimmed();
  return IsValidInstallationSerial(serial) ? serial : QString();
}

QString EnsureInstallationSerial(const QString& installationFile) {
  if (const QString kept = ReadInstallationSerial(installationFile); !kept.isEmpty()) return kept;
  HeldFile lock;
  if (!WaitForNamedLock(QStringLiteral("SERIALE"), lock, true, 50, 100)) return {};
  // Another workstation may have written one while this one waited.
  QString serial = ReadInstallationSerial(installationFile);
  if (serial.isEmpty()) {
    IniFile ini;
    ini.load(installationFile);
    serial = NewSerial();
    ini.writeString(kSection, kKey, serial);
    QDir().mkpath(QFileInfo(installationFile).absolutePath());
    // A serial that could not be saved is not handed out, since the next call would draw another.
    if (!ini.save(installationFile)) serial.clear();
  }
  ReleaseNamedLock(QStringLiteral("SERIALE"), lock, true);
  return serial;
}

}  // namespace crv
