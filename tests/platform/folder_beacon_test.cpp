#include "platform/folder_beacon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace crv;

// Across processes it is tested in the data suite; here what one process
// sees of its own beacons, each a holder of its own.

TEST(FolderBeacon, ASlotIsSeenHeldUntilItsLastHolderLetsItGo) {
  QTemporaryDir dir;
  constexpr qint64 kSlot = qint64(1) << 61;
  EXPECT_FALSE(FolderSlotHeld(dir.path(), kSlot));
  FolderBeacon first, second;
  ASSERT_TRUE(first.Hold(dir.path(), kSlot));
  EXPECT_TRUE(FolderSlotHeld(dir.path(), kSlot));
  EXPECT_TRUE(FolderSlotHeld(dir.path(), kSlot - 1, 2));
  EXPECT_FALSE(FolderSlotHeld(dir.path(), kSlot + 1));
  EXPECT_FALSE(first.SharedWithOthers());
  ASSERT_TRUE(second.Hold(dir.path(), kSlot));
  EXPECT_TRUE(first.SharedWithOthers());
  EXPECT_TRUE(second.SharedWithOthers());
  // Nothing done to the folder's files touches it.
  QFile file(QDir(dir.path()).filePath("ACTIVEUSERX.lck"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(file.remove());
  first.Release();
  EXPECT_TRUE(FolderSlotHeld(dir.path(), kSlot));
  EXPECT_FALSE(second.SharedWithOthers());
  second.Release();
  EXPECT_FALSE(FolderSlotHeld(dir.path(), kSlot));
  EXPECT_FALSE(first.Hold(dir.filePath("missing"), kSlot));
}
