/*
 * Builds a small tree in a temporary folder and runs the size, search and delete helpers on it,
 * checking what they return and what stays on disk.
 */
#include "common/file_routines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

namespace {
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

TEST(FileRoutines, SizeFindAndDelete) {
  QTemporaryDir dir;
  const QString d = dir.path();
  ASSERT_TRUE(QDir(d).mkpath("sub/deeper"));
  Write(d + "/a.PDF", "12345");
  Write(d + "/b.txt", "1");
  Write(d + "/.hidden.pdf", "1");
  Write(d + "/sub/c.pdf", "1");
  Write(d + "/sub/deeper/d.pdf", "1");
  EXPECT_EQ(FileSizeByName(d + "/a.PDF"), 5);
  EXPECT_EQ(FileSizeByName(d + "/none"), 0);

  QStringList flat;
  // The mask ignores case, so a.PDF matches, and the dot file stays out even with QDir::Hidden
  // set.
  FindFiles(d, "*.pdf", QDir::Files | QDir::Hidden, flat, false);
  EXPECT_EQ(flat, QStringList{d + "/a.PDF"});
  QStringList deep;
  FindFiles(d, "*.pdf", QDir::Files, deep, true);
  // Sorted so that the check does not depend on the order in which folders are visited.
  deep.sort();
  EXPECT_EQ(deep, QStringList({d + "/a.PDF", d + "/sub/c.pdf", d + "/sub/deeper/d.pdf"}));
  QStringList all;
  FindFiles(d, "*.*", QDir::Files, all, false);
  EXPECT_EQ(all.size(), 2);

  EXPECT_TRUE(DeleteFilesByMask(d + "/*.pdf"));
  EXPECT_FALSE(QFile::exists(d + "/a.PDF"));
  EXPECT_TRUE(QFile::exists(d + "/sub/c.pdf"));
  EXPECT_TRUE(QFile::exists(d + "/b.txt"));
  // A mask that matches nothing still counts as success.
  EXPECT_TRUE(DeleteFilesByMask(d + "/*.none"));
}
