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

TEST(HeldFile, ALookTakesNothingAndTellsWhetherItIsHeld) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ACTIVEL.lck");
  EXPECT_EQ(LookAtFile(path).state, FileLook::Missing);
  HeldFile held;
  ASSERT_TRUE(held.Open(path));
  ASSERT_TRUE(held.Write("mine"));
  const FileLook look = LookAtFile(path);
  EXPECT_EQ(look.state, FileLook::Held);
  EXPECT_EQ(look.content, "mine");
  EXPECT_EQ(look.inode, held.Inode());
  // Looking again and again never keeps the holder from taking it back.
  held.Close();
  EXPECT_EQ(LookAtFile(path).state, FileLook::Free);
  EXPECT_TRUE(held.Open(path));
}

// The holder of a file somebody removed or replaced takes its path back,
// unless another holder has what is there now.
TEST(HeldFile, TheHolderTakesItsPathBack) {
  enum class Done { Removed, Replaced, ReplacedAndHeld };
  for (Done done : {Done::Removed, Done::Replaced, Done::ReplacedAndHeld}) {
    SCOPED_TRACE(int(done));
    QTemporaryDir dir;
    const QString path = dir.filePath("ACTIVEP.lck");
    HeldFile held;
    ASSERT_TRUE(held.Open(path));
    const quint64 first = held.Inode();
    HeldFile other;
    ASSERT_TRUE(QFile::remove(path));
    if (done != Done::Removed) {
      QFile put(path);
      ASSERT_TRUE(put.open(QIODevice::WriteOnly));
    }
    if (done == Done::ReplacedAndHeld) {
      ASSERT_TRUE(other.Open(path));
    }
    EXPECT_FALSE(held.StillAtPath());
    const bool back = held.TakePathBack();
    EXPECT_EQ(back, done != Done::ReplacedAndHeld);
    EXPECT_EQ(held.StillAtPath(), back);
    EXPECT_EQ(held.Inode() != first, back);
    if (back) {
      EXPECT_EQ(LookAtFile(path).state, FileLook::Held);
    }
  }
}
