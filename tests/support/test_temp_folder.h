#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace crv::test {

// Where the folder of a test process goes: the TMPDIR given, else the
// shared-memory folder when it is one with room to spare, else the
// system's temporary folder. The tests write their databases all the time,
// and on a disk each commit waits for the disk: most of a test's time.
inline QString TestTempRoot() {
  if (!qEnvironmentVariableIsEmpty("TMPDIR")) return QDir::tempPath();
  const QString memory = QStringLiteral("/dev/shm");
  const QFileInfo info(memory);
  constexpr qint64 kRoom = qint64(2) << 30;
  if (info.isDir() && info.isWritable()) {
    const QStorageInfo storage(memory);
    if (storage.fileSystemType() == "tmpfs" && storage.bytesAvailable() >= kRoom) return memory;
  }
  return QDir::tempPath();
}

// Every temporary file and folder of a test process goes into one folder of
// the process's own, removed with everything in it when the process ends:
// also what outlives a test (the installation a process copies for each of
// its tests, the files of a test that stopped half-way). Programs the tests
// start inherit it. Created first in main, so that it goes last.
class ProcessTempFolder {
 public:
  ProcessTempFolder() : dir_(QDir(TestTempRoot()).filePath(QStringLiteral("crv-tests-XXXXXX"))) {
    if (dir_.isValid()) qputenv("TMPDIR", QFile::encodeName(dir_.path()));
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace crv::test
