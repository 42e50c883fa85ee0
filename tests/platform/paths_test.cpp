/*
 * Checks how paths written with backslashes and in any case are matched to the names really on
 * disk. FindInFolder looks up one name in one folder, ResolvePath does so for a whole path, and
 * PathExistsNoCase tells whether such a path leads to something.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

namespace {
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
}  // namespace

TEST(Paths, NativePathTurnsBackslashes) {
  EXPECT_EQ(NativePath("config\\toolkit\\DITTE.LST"), "config/toolkit/DITTE.LST");
  EXPECT_EQ(NativePath("/already/native"), "/already/native");
}

TEST(Paths, FindInFolderIgnoresCase) {
  QTemporaryDir dir;
  Touch(dir.filePath("QV-Global.mdb"));
  Touch(dir.filePath("Trace.001"));
  struct Case { const char* name; const char* found; } cases[] = {
      {"QV-Global.mdb", "QV-Global.mdb"},
      {"QV-GLOBAL.MDB", "QV-Global.mdb"},
      {"trace.001", "Trace.001"},
      {"missing.txt", nullptr},
  };
  for (const auto& c : cases) {
    const QString got = FindInFolder(dir.path(), c.name);
    EXPECT_EQ(got, c.found ? dir.filePath(c.found) : QString()) << c.name;
  }
}

TEST(Paths, FindInFolderPrefersExactMatch) {
  QTemporaryDir dir;
  Touch(dir.filePath("a.txt"));
  // Needs a file system that tells case apart: only if these are two files does the exact match
  // have a rival to win over.
  Touch(dir.filePath("A.TXT"));
  EXPECT_EQ(FindInFolder(dir.path(), "A.TXT"), dir.filePath("A.TXT"));
  EXPECT_EQ(FindInFolder(dir.path(), "a.txt"), dir.filePath("a.txt"));
}

TEST(Paths, ResolvePathWalksComponents) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("Config/Toolkit"));
  Touch(dir.filePath("Config/Toolkit/Ditte.lst"));
  // Both separators and a different case in each part still lead to the file, and the result
  // carries the spelling found on disk.
  EXPECT_EQ(ResolvePath(dir.path() + "\\CONFIG\\toolkit\\DITTE.LST"), dir.filePath("Config/Toolkit/Ditte.lst"));
  EXPECT_TRUE(PathExistsNoCase(dir.path() + "/config/TOOLKIT/ditte.LST"));
  // A missing tail keeps its spelling below the resolved part.
  EXPECT_EQ(ResolvePath(dir.path() + "/config/NEW/File.txt"), dir.filePath("Config/NEW/File.txt"));
  EXPECT_FALSE(PathExistsNoCase(dir.path() + "/config/NEW/File.txt"));
}
