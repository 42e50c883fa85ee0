#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets: reading the tree's files and writing seeds.
namespace crv::fuzz {

inline QString SourceText(const char* relative) {
  QFile file(QStringLiteral(CRV_SOURCE_DIR "/") + QLatin1String(relative));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// With CRV_FUZZ_SEEDS set, a target writes its seed inputs into that folder
// when it starts (scripts/fuzz makes the corpus so).
inline QString SeedFolder() {
  const char* folder = std::getenv("CRV_FUZZ_SEEDS");
  if (!folder || !*folder) return {};
  QDir().mkpath(QString::fromLocal8Bit(folder));
  return QString::fromLocal8Bit(folder);
}

// A target whose intact input does not read fuzzes nothing: it stops at
// once, saying what failed.
inline bool Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz target not ready: %s\n", what);
    std::abort();
  }
  return true;
}

}  // namespace crv::fuzz
