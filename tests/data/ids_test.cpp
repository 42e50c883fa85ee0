/*
 * Draws identifiers from generator tables in a database file in a temporary folder, first over one
 * connection and then from two station processes at once. The fixture creates the tables from the
 * company schema, and RecordingSleeper counts the pauses between attempts.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "data/schema/base_schemas.h"
#include "support/schema_tables.h"
#include "platform/sleeper.h"

using namespace crv;

namespace {

class CompanyIdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(db_.Open(dir_.filePath("KV-0001.MDB"), true)) << db_.LastError().toStdString();
    ASSERT_TRUE(test::CreateSchemaTables(db_, CompanyBaseSchema(), {"IDDOC", "IDWIZ", "AUTONUM", "CESPITINEW"}))
        << db_.LastError().toStdString();
  }
  // Declared before db_ so that the connection is destroyed first and the folder holding its file
  // afterwards.
  QTemporaryDir dir_;
  TMAdoConnection db_;
};

TEST_F(CompanyIdsTest, GeneratorIdsAreNewAndLeaveTheirRows) {
  RecordingSleeper sleeper;
  const qint64 a = NewGeneratorId(db_, "IDDOC");
  const qint64 b = NewGeneratorId(db_, "IDDOC");
  const qint64 w = NewGeneratorId(db_, "IDWIZ");
  const qint64 c = NewGeneratorId(db_, "IDDOC");
  EXPECT_GE(a, 1);
  EXPECT_GT(b, a);
  EXPECT_GE(w, 1);
  EXPECT_GT(c, b);
  // Each id drawn leaves one row in its own table: three for IDDOC, one for IDWIZ.
  EXPECT_EQ(db_.SelectValue("SELECT COUNT(*) FROM IDDOC").toInt(), 3);
  EXPECT_EQ(db_.SelectValue("SELECT COUNT(*) FROM IDWIZ").toInt(), 1);
  EXPECT_EQ(sleeper.pauses, 0);
}

TEST_F(CompanyIdsTest, MissingGeneratorTableGivesZeroAfterSixPacedAttempts) {
  RecordingSleeper sleeper;
  EXPECT_EQ(NewGeneratorId(db_, "NOSUCH"), 0);
  // Six attempts have five pauses between them, and 2500 ms in all makes 500 ms a pause on
  // average.
  EXPECT_EQ(sleeper.pauses, 5);
  EXPECT_EQ(sleeper.totalMs, 2500);
  // A name that is not a plain table name is never run.
  for (const QString& name : {QString("IDDOC; DROP TABLE IDDOC"), QString(), QString("1IDDOC"), QString("IDDOC\n"),
                              QString("ID DOC"), QString("IDDOC\""), QString::fromUtf8("IDDÒC")})
    EXPECT_EQ(NewGeneratorId(db_, name), 0) << name.toStdString();
  EXPECT_EQ(db_.SelectValue("SELECT COUNT(*) FROM IDDOC").toInt(), 0);
}

}  // namespace

#include "locks_station_process.h"

namespace {

TEST_F(CompanyIdsTest, TwoStationsDrawDifferentIds) {
  // Closed first so that the fixture's own connection takes no part while the stations work on the
  // file.
  db_.Close();
  const QString path = dir_.filePath("KV-0001.MDB");
  test::StationProcess a("AAAA0001"), b("BBBB0002");
  const QString command = "genids " + path + " IDDOC 40";
  // Both commands are posted before either answer is read, so the two stations can draw at the
  // same time.
  a.Post(command);
  b.Post(command);
  QStringList ids = a.Answer().split(',') + b.Answer().split(',');
  ASSERT_EQ(ids.size(), 80);
  // 0 is the result of a failed draw; without it, 80 distinct values mean that all 2 x 40 draws
  // succeeded.
  EXPECT_FALSE(ids.contains("0"));
  ids.removeDuplicates();
  EXPECT_EQ(ids.size(), 80);
}

}  // namespace
