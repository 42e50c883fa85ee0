// Connections used on threads of their own beside the operator's: a
// reader's statements never end a read the operator's connection holds, and
// readers that run side by side share no statement, text or counter.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "data/prepared_statements.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

class ConnectionsOnThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("operator.sqlite"), true)) << db.LastError().toStdString();
    ASSERT_TRUE(db.Execute("CREATE TABLE T (N INTEGER)"));
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (?)", {n}));
  }
  QTemporaryDir dir;
  TMAdoConnection db;
};

// The operator's window holds a read open between two of its steps; a
// reader on another thread writes its own file meanwhile.
TEST_F(ConnectionsOnThreads, AReaderOnAnotherThreadLeavesTheOperatorsHeldReadOpen) {
  SqlStatement walk(db, "SELECT N FROM T ORDER BY N");
  ASSERT_TRUE(walk.Bind({}));
  ASSERT_TRUE(walk.Step());
  EXPECT_EQ(walk.Int64(0), 1);
  db.HoldRead(&walk);

  bool written = false;
  std::thread reader([&] {
    TMAdoConnection own;
    written = own.Open(dir.filePath("reader.sqlite"), true) && own.Execute("CREATE TABLE W (N INTEGER)") &&
              own.Execute("INSERT INTO W VALUES (1)");
  });
  reader.join();
  ASSERT_TRUE(written);

  EXPECT_FALSE(walk.Interrupted());
  ASSERT_TRUE(walk.Step()) << walk.LastError().toStdString();
  EXPECT_EQ(walk.Int64(0), 2) << "the walk goes on from where it stood";
  TMAdoConnection::ForgetHeldRead(&walk);
}

// Readers side by side, each on its own connection, run the same kept
// statements and draw ids of their own; each finds its own rows only.
TEST_F(ConnectionsOnThreads, ReadersSideBySideKeepTheirOwnStatements) {
  constexpr int kReaders = 4;
  constexpr int kRounds = 200;
  std::vector<QString> failures(kReaders);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&, r] {
      TMAdoConnection own;
      QString& failure = failures[size_t(r)];
      // A generator table of each reader's own name.
      const QString ids = QStringLiteral("IDS%1").arg(r);
      if (!own.Open(dir.filePath(QStringLiteral("reader%1.sqlite").arg(r)), true) ||
          !own.Execute("CREATE TABLE R (N INTEGER)") ||
          !own.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT)").arg(ids))) {
        failure = own.LastError();
        return;
      }
      for (int k = 0; k < kRounds && failure.isEmpty(); ++k) {
        Prepared add(own, QStringLiteral("INSERT INTO R VALUES (?)"));
        if (!add.Execute({r * 1000 + k})) failure = add.Error();
        if (NewGeneratorId(own, ids) != k + 1) failure = QStringLiteral("id %1 drawn out of turn").arg(k + 1);
      }
      Prepared sum(own, QStringLiteral("SELECT COUNT(*), MIN(N) FROM R"));
      if (failure.isEmpty() && (!sum.Query({}) || sum.Int(0) != kRounds || sum.Int(1) != r * 1000))
        failure = QStringLiteral("rows of another reader");
      own.Close();
    });
  for (std::thread& t : readers) t.join();
  for (int r = 0; r < kReaders; ++r) EXPECT_EQ(failures[size_t(r)], QString()) << "reader " << r;
}


// A read held by an object that outlives the thread's list of held reads
// (made before it, so destroyed after it at the thread's end, as a dataset
// of static life is at the program's exit) ends without touching the list.
TEST_F(ConnectionsOnThreads, AHeldReadThatOutlivesItsThreadsListEndsCleanly) {
  const QString path = dir.filePath("late.sqlite");
  bool held = false;
  std::thread reader([&] {
    struct LateReader {
      std::unique_ptr<TMAdoConnection> connection;
      std::unique_ptr<SqlStatement> walk;
    };
    thread_local LateReader late;
    late.connection = std::make_unique<TMAdoConnection>();
    if (!late.connection->Open(path, true) || !late.connection->Execute("CREATE TABLE L (N INTEGER)") ||
        !late.connection->Execute("INSERT INTO L VALUES (1)"))
      return;
    late.walk = std::make_unique<SqlStatement>(*late.connection, "SELECT N FROM L");
    held = late.walk->Bind({}) && late.walk->Step();
    late.connection->HoldRead(late.walk.get());
  });
  reader.join();
  EXPECT_TRUE(held);
}

}  // namespace
}  // namespace crv
