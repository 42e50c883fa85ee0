#include "platform/file_write_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

using namespace crv;

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// A free name is taken; a taken one is left to its file, and the file that
// wanted it stays where it was.
TEST(RenameNoReplace, TakesOnlyAFreeName) {
  struct Case {
    const char* what;
    bool taken;
  };
  for (const Case& c : {Case{"free name", false}, Case{"name taken", true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString from = dir.filePath(".QS.DAT.1.2.tmp"), to = dir.filePath("QS.DAT");
    Put(from, "mine");
    if (c.taken) Put(to, "theirs");
    EXPECT_EQ(RenameNoReplace(from, to), !c.taken);
    EXPECT_EQ(Bytes(to), c.taken ? QByteArray("theirs") : QByteArray("mine"));
    EXPECT_EQ(QFile::exists(from), c.taken);
    if (c.taken) EXPECT_EQ(Bytes(from), QByteArray("mine"));
  }
}

// Two files renamed to the same free name at the same moment, many times:
// exactly one gets it and keeps its bytes, the other is told no and is
// still there whole.
TEST(RenameNoReplace, OfTwoAtOnceOneWinsAndNothingIsOverwritten) {
  QTemporaryDir dir;
  const QString to = dir.filePath("QS.DAT");
  for (int round = 0; round < 300; ++round) {
    const QString first = dir.filePath(".a.tmp"), second = dir.filePath(".b.tmp");
    const QByteArray firstBytes = QByteArray(4096, 'a'), secondBytes = QByteArray(4096, 'b');
    Put(first, firstBytes);
    Put(second, secondBytes);
    QFile::remove(to);
    std::barrier start(2);
    bool firstWon = false, secondWon = false;
    std::thread other([&] {
      start.arrive_and_wait();
      secondWon = RenameNoReplace(second, to);
    });
    start.arrive_and_wait();
    firstWon = RenameNoReplace(first, to);
    other.join();
    ASSERT_NE(firstWon, secondWon) << "round " << round;
    ASSERT_EQ(Bytes(to), firstWon ? firstBytes : secondBytes) << "round " << round;
    ASSERT_EQ(Bytes(firstWon ? second : first), firstWon ? secondBytes : firstBytes) << "round " << round;
    QFile::remove(first);
    QFile::remove(second);
  }
}
