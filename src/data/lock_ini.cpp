/*
 * Formats a time stamp and reads or rewrites the CONNECT section of an INI file, replacing the
 * file through a temporary copy.
 */
#include "data/lock_ini.h"

#include <QCoreApplication>
#include <QDateTime>

#include "common/clock.h"
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/inifile.h"

namespace crv {

QString LockTimestamp() {
  return Now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

bool WriteConnectSection(const QString& path, const QList<QPair<QString, QString>>& keys) {
  IniFile ini;
  // Loading first carries over whatever the given keys don't replace.
  if (QFileInfo::exists(path)) ini.load(path);
  for (const auto& [key, value] : keys) ini.writeString(kConnectSection, key, value);
  const QString temp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
  if (!ini.save(temp)) return false;
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    // After a failed rename the target keeps its old content, so only the copy goes.
    QFile::remove(temp);
    return false;
  }
  return true;
}

bool ReadConnectKeys(const QString& path, const QStringList& keys, QStringList& values) {
  // Cleared before loading, so a failed read leaves no old values behind.
  values.clear();
  IniFile ini;
  if (!ini.load(path)) return false;
  for (const QString& key : keys) values << ini.readString(kConnectSection, key);
  return true;
}

}  // namespace crv
