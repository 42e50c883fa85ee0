#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace crv::test {

// Every temporary file and folder of a test process goes into one folder of
// the process's own, removed with everything in it when the process ends:
// also what outlives a test (the installation a process copies for each of
// its tests, the files of a test that stopped half-way). Programs the tests
// start inherit it. Created first in main, so that it goes last.
class ProcessTempFolder {
 public:
  ProcessTempFolder() : dir_(QDir(QDir::tempPath()).filePath(QStringLiteral("crv-tests-XXXXXX"))) {
    if (dir_.isValid()) qputenv("TMPDIR", QFile::encodeName(dir_.path()));
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace crv::test
