#include "platform/held_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

// Holding across processes is tested with two real processes in the data
// suite; here only what one holder sees of its own file.

TEST(HeldFile, CreatesOrTruncatesAndKeepsFileOnClose) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ACTIVEX.lck");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left behind");
  }
  HeldFile held;
  ASSERT_TRUE(held.Open(path));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  // Readers are not blocked.
  QFile reader(path);
  EXPECT_TRUE(reader.open(QIODevice::ReadOnly));
  held.Close();
  EXPECT_FALSE(held.IsOpen());
  EXPECT_TRUE(QFile::exists(path));
  held.Close();  // closing twice is harmless
}

TEST(HeldFile, CloseAndRemoveDeletesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ACTIVEY.lck");
  HeldFile held;
  ASSERT_TRUE(held.Open(path));
  held.CloseAndRemove();
  EXPECT_FALSE(QFile::exists(path));
}

TEST(HeldFile, UncreatableFileFails) {
  QTemporaryDir dir;
  HeldFile held;
  EXPECT_FALSE(held.Open(dir.filePath("no/such/folder/A.lck")));
  EXPECT_FALSE(held.IsOpen());
}

TEST(HeldFile, RemoveUnheldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ACTIVEZ.lck");
  EXPECT_TRUE(RemoveUnheldFile(path));  // nothing there
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(RemoveUnheldFile(path));
  EXPECT_FALSE(QFile::exists(path));
}
