// The one check of a row as the operator saw it: values read in different
// ways (a window's typed buffer, a record's fields, a plain statement)
// compare as the same stored value, and any other change refuses, of the
// kind of a changed row.
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/row_as_seen.h"

namespace crv {
namespace {

TEST(RowAsSeen, ValuesReadEitherWayAreTheSameStoredValue) {
  struct Case {
    const char* name;
    QVariant seen, now;
    bool same;
  };
  const Case cases[] = {
      {"a date and its stored text", QDate(2011, 4, 30), QString("2011-04-30"), true},
      {"a date moved by a day", QDate(2011, 4, 30), QString("2011-05-01"), false},
      {"a mark as a number", -1, qint64(-1), true},
      {"a mark set and clear", 0, qint64(-1), false},
      {"an amount to four decimals", 406.66, 406.6600000001, true},
      {"an amount lowered by a cent", 406.66, 406.65, false},
      {"no amount and 0", QVariant(), 0.0, true},
      {"no amount and 10", QVariant(), 10.0, false},
      {"a text and its padded copy", QString("F-00001"), QString("F-00001  "), true},
      {"another account", QString("F-00001"), QString("F-00002"), false},
      {"no text and an empty one", QVariant(), QString(""), true},
      {"no date and a date", QVariant(), QString("2011-04-30"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameStoredValue(c.seen, c.now), c.same);
    EXPECT_EQ(SameStoredValue(c.now, c.seen), c.same);
  }
}

TEST(RowAsSeen, ARowChangedOrDeletedSinceItWasReadIsRefusedOfItsKind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("db.sqlite"), true)) << db.LastError().toStdString();
  ASSERT_TRUE(db.Execute("CREATE TABLE NEWSCAD (IDDOC INTEGER, NRRATA INTEGER, DATSCAD TEXT, SALDORATA REAL, NOTE TEXT)"));
  ASSERT_TRUE(db.Execute("INSERT INTO NEWSCAD VALUES (7, 1, '2011-04-30', 406.66, '')"));
  RowAsSeen seen;
  seen.table = "NEWSCAD";
  seen.keyColumns = QStringList{"IDDOC", "NRRATA"};
  seen.keyValues = QVariantList{7, 1};
  seen.columns = QStringList{"DATSCAD", "SALDORATA"};
  seen.name = "la rata 1";
  ASSERT_TRUE(ReadRowAsSeen(db, seen));
  ASSERT_TRUE(seen.found);

  EXPECT_TRUE(CheckRowAsSeen(db, seen));
  ASSERT_TRUE(db.Execute("UPDATE NEWSCAD SET NOTE = 'altro'")) << "a column the decision does not rest on";
  EXPECT_TRUE(CheckRowAsSeen(db, seen));

  ASSERT_TRUE(db.Execute("UPDATE NEWSCAD SET SALDORATA = 400"));
  Outcome changed = CheckRowAsSeen(db, seen);
  EXPECT_EQ(changed.kind(), FailureKind::Changed);
  EXPECT_EQ(changed.Message().toStdString(),
            "Un altro posto di lavoro ha modificato la rata 1: ricaricare i dati e ripetere l'operazione");

  ASSERT_TRUE(db.Execute("DELETE FROM NEWSCAD"));
  changed = CheckRowAsSeen(db, seen);
  EXPECT_EQ(changed.kind(), FailureKind::Changed);
  EXPECT_EQ(changed.Message().toStdString(),
            "Un altro posto di lavoro ha eliminato la rata 1: ricaricare i dati e ripetere l'operazione");

  // A row not there when it was read is as seen while it stays away.
  RowAsSeen none = seen;
  ASSERT_TRUE(ReadRowAsSeen(db, none));
  EXPECT_TRUE(CheckRowAsSeen(db, none));
  ASSERT_TRUE(db.Execute("INSERT INTO NEWSCAD VALUES (7, 1, '2011-04-30', 406.66, '')"));
  EXPECT_EQ(CheckRowAsSeen(db, none).kind(), FailureKind::Changed);
}

}  // namespace
}  // namespace crv
