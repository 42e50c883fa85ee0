#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "support/mutations.h"
#include "support/source_tree.h"

namespace crv {
namespace {

// Damaged copies of the shipped list files, read as INI files: every
// section and key must read without a crash or a hang.
TEST(IniFileMutations, DamagedFilesReadToTheEnd) {
  const QDir toolkit(test::SourceTreePath(QStringLiteral("config/toolkit")));
  const QStringList names = toolkit.entryList({QStringLiteral("*.LST")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("damaged.ini"));
  test::Mutator mutator(20261212);
  int read = 0;
  for (int i = 0; i < 2000; ++i) {
    QFile source(toolkit.filePath(names.at(i % names.size())));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(mutator.Next(source.readAll()));
    out.close();
    IniFile ini;
    ini.load(path);
    for (const QString& section : ini.sectionNames())
      for (const IniFile::Entry& e : ini.readSection(section)) {
        read += ini.readString(section, e.first).size() > 0;
        ini.readInteger(section, e.first);
      }
  }
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace crv
