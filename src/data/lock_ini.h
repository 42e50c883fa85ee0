#pragma once
#include <QString>

namespace crv {

// The CONNECT section of the .LOK files.
inline constexpr char kConnectSection[] = "CONNECT";

// DATAORA: now as dd/mm/yyyy and the time with ":" separators.
QString LockTimestamp();

// Writes the CONNECT keys to a new copy and renames it over the file, so a
// reader at another station never sees a half-written file.
bool WriteConnectSection(const QString& path, const QList<QPair<QString, QString>>& keys);

// Reads keys of the CONNECT section; false when the file cannot be read.
bool ReadConnectKeys(const QString& path, const QStringList& keys, QStringList& values);

}  // namespace crv
