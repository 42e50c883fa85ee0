#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/db_errors.h"

namespace crv {
namespace {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("t.sqlite");
    ASSERT_TRUE(db.Open(path, true));
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE RIGHE (COD TEXT(2) COLLATE NOCASE, NR SMALLINT, DES TEXT(10) COLLATE NOCASE,"
        " DATA DATETEXT, IMPORTO DOUBLE, CONSTRAINT \"PrimaryKey\" PRIMARY KEY (COD, NR))"));
    ASSERT_TRUE(db.Execute("CREATE INDEX RIGHE_DES ON RIGHE (DES)"));
    // Scrambled insertion order; keys of mixed case; DES with NULLs and repeats.
    struct Row {
      const char* cod;
      int nr;
      const char* des;
    } rows[] = {{"02", 3, "b"}, {"01", 2, nullptr}, {"03", 1, "a"}, {"01", 1, "B"},
                {"02", 1, nullptr}, {"02", 2, "c"}, {"aa", 1, "b"}, {"AB", 1, "a"}};
    for (const Row& r : rows)
      ASSERT_TRUE(db.Execute("INSERT INTO RIGHE (COD, NR, DES, IMPORTO) VALUES (?, ?, ?, 1.5)",
                             {r.cod, r.nr, r.des ? QVariant(r.des) : QVariant()}));
    table.SetTableName("RIGHE");
    table.SetIndexName("PrimaryKey");
  }

  QStringList Walk(TMAdoTable& t, bool forward) {
    QStringList seen;
    forward ? t.First() : t.Last();
    while (!(forward ? t.Eof() : t.Bof())) {
      seen << t.FieldByName("COD")->AsString() + "/" + t.FieldByName("NR")->AsString();
      forward ? t.Next() : t.Prior();
    }
    return seen;
  }
  QStringList Expected(const QString& orderBy) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db.Select("SELECT COD || '/' || NR FROM RIGHE ORDER BY " + orderBy, {}, &rows));
    QStringList out;
    for (auto& r : rows) out << r[0].toString();
    return out;
  }
  QString Current() {
    return table.FieldByName("COD")->AsString() + "/" + table.FieldByName("NR")->AsString();
  }

  QTemporaryDir dir;
  QString path;
  TMAdoConnection db;
  TMAdoTable table{&db};
};

TEST_F(TableTest, WalksInIndexOrderBothWays) {
  table.Open();
  QStringList order = Expected("COD, NR");
  EXPECT_EQ(Walk(table, true), order);
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(Walk(table, false), order);
  EXPECT_EQ(table.RecordCount(), 8);
  table.First();
  table.Next();
  EXPECT_EQ(table.RecNo(), 2);
}

// NULLs and repeated values in the index: the window queries must give the
// engine's own order, forwards and backwards, from any starting row.
TEST_F(TableTest, SecondaryIndexWithNullsKeepsEngineOrder) {
  table.SetIndexName("DES");
  table.Open();
  QStringList order = Expected("DES, rowid");
  EXPECT_EQ(Walk(table, true), order);
  QStringList reversed = order;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(Walk(table, false), reversed);
  for (int start = 0; start < order.size(); ++start) {
    table.First();
    table.MoveBy(start);
    ASSERT_EQ(Current(), order[start]);
    table.Invalidate();
    table.Prior();
    if (start > 0) {
      EXPECT_EQ(Current(), order[start - 1]) << start;
    }
  }
}

// The walk forwards reads one range of the index after another (the rows
// sharing the current key's leading values, then those after them); it
// must give the engine's own order whether a read goes on or is ended
// after every row (as a write or the event loop ends it), from the first
// row and from every kind of seek, over repeated keys, NULLs and keys that
// differ only in case.
TEST_F(TableTest, WalksAndSeeksOverRepeatedKeysInEngineOrder) {
  ASSERT_TRUE(db.Execute("CREATE TABLE COPPIE (A TEXT(3) COLLATE NOCASE, B INTEGER, N INTEGER)"));
  ASSERT_TRUE(db.Execute("CREATE INDEX COPPIE_AB ON COPPIE (A, B)"));
  const QVariant texts[] = {QVariant(), "a", "A", "b", "bb", "c"};
  const QVariant numbers[] = {QVariant(), 1, 2, 2, 3};
  for (int n = 0; n < 60; ++n)
    ASSERT_TRUE(db.Execute("INSERT INTO COPPIE (A, B, N) VALUES (?, ?, ?)",
                           {texts[(n * 7) % 6], numbers[(n * 3) % 5], n}));
  auto expected = [this](const QString& where, const QVariantList& values) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db.Select("SELECT N FROM COPPIE" + where + " ORDER BY A, B, rowid", values, &rows));
    QList<int> out;
    for (const QVariantList& r : rows) out << r[0].toInt();
    return out;
  };
  TMAdoTable pairs(&db);
  pairs.SetTableName("COPPIE");
  pairs.SetIndexName("AB");
  pairs.Open();
  for (bool endReads : {false, true}) {
    SCOPED_TRACE(endReads ? "reads ended after every row" : "reads going on");
    auto rest = [&] {
      QList<int> seen;
      while (!pairs.Eof()) {
        seen << pairs.FieldByName("N")->AsInteger();
        if (endReads) TMAdoConnection::ReleaseHeldReads();
        pairs.Next();
      }
      return seen;
    };
    pairs.First();
    EXPECT_EQ(rest(), expected("", {}));
    struct Seek {
      QVariantList key;
      bool exact;  // SeekKey, else SeekNearestKey
    } seeks[] = {{{"A"}, true}, {{"b", 2}, true}, {{"BB", 3}, true}, {{"b"}, false},
                 {{"a", 2}, false}, {{"b", 9}, false}, {{"bc"}, false}, {{"a", 0}, false}};
    for (const Seek& seek : seeks) {
      SCOPED_TRACE(QVariant(seek.key).toStringList().join("/").toStdString());
      TKeyValues key;
      for (const QVariant& v : seek.key) key.push_back(v.typeId() == QMetaType::Int ? TKeyValue(v.toInt()) : TKeyValue(v.toString()));
      const QString where = seek.key.size() == 1 ? " WHERE A >= ?" : " WHERE (A, B) >= (?, ?)";
      ASSERT_TRUE(seek.exact ? SeekKey(pairs, key) : SeekNearestKey(pairs, key));
      EXPECT_EQ(rest(), expected(where, seek.key));
    }
    pairs.First();
    EXPECT_FALSE(SeekKey(pairs, {TKeyValue("b"), TKeyValue(9)}));
    EXPECT_EQ(pairs.FieldByName("N")->AsInteger(), expected("", {}).first());  // a failed seek does not move
  }
}

TEST_F(TableTest, SeekKeyByTypedValues) {
  table.Open();
  EXPECT_TRUE(SeekKey(table, {"01", 2}));
  EXPECT_EQ(Current(), "01/2");
  EXPECT_TRUE(SeekKey(table, {"02"}));
  EXPECT_EQ(Current(), "02/1");
  EXPECT_TRUE(SeekKey(table, {"Aa", 1}));  // keys compare without case, as in Jet
  EXPECT_EQ(Current(), "aa/1");
  EXPECT_FALSE(SeekKey(table, {"02", 9}));
  EXPECT_EQ(Current(), "aa/1");  // a failed seek does not move
  EXPECT_TRUE(SeekNearestKey(table, {"02", 9}));
  EXPECT_EQ(Current(), "03/1");
  try {
    SeekKey(table, {"01", qint64(2)});
    FAIL() << "a 64-bit integer key must be refused";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Valore chiave non ammesso");
  }
  TMAdoTable noIndex(&db);
  noIndex.SetTableName("RIGHE");
  noIndex.Open();
  EXPECT_THROW(SeekKey(noIndex, {"01"}), EDatabaseError);
}

TEST_F(TableTest, QuotesInKeysAreJustValues) {
  ASSERT_TRUE(db.Execute("CREATE TABLE CLI (COD TEXT(10) COLLATE NOCASE PRIMARY KEY, DES TEXT(20))"));
  ASSERT_TRUE(db.Execute("INSERT INTO CLI VALUES ('D''ANGELO', 'x'), ('A\"B', 'y'), ('Z', 'z')"));
  TMAdoTable cli(&db);
  cli.SetTableName("CLI");
  cli.SetIndexName("PrimaryKey");
  cli.Open();
  EXPECT_TRUE(SeekKey(cli, {"D'ANGELO"}));
  EXPECT_EQ(cli.FieldByName("DES")->AsString(), "x");
  EXPECT_TRUE(SeekKey(cli, {"A\"B"}));
  EXPECT_EQ(cli.FieldByName("DES")->AsString(), "y");
  cli.Edit();
  cli.FieldByName("DES")->SetAsString("w");
  cli.Post();
  EXPECT_EQ(db.SelectValue("SELECT group_concat(DES, '') FROM (SELECT DES FROM CLI ORDER BY COD)")
                .toString(),
            "wxz");
}

TEST_F(TableTest, KeyGroupStaysOnItsRows) {
  table.Open();
  table.KeyField = "COD";
  table.KeyValue = "02";
  ASSERT_TRUE(table.KeyFirst());
  EXPECT_EQ(Current(), "02/1");
  EXPECT_TRUE(table.KeyNext());
  EXPECT_TRUE(table.KeyNext());
  EXPECT_EQ(Current(), "02/3");
  EXPECT_FALSE(table.KeyNext());  // the next row is 03: back to 02/3
  EXPECT_EQ(Current(), "02/3");
  EXPECT_TRUE(table.KeyPrior());
  EXPECT_EQ(Current(), "02/2");
  ASSERT_TRUE(table.KeyLast());
  EXPECT_EQ(Current(), "02/3");
  table.KeyValue = "99";
  EXPECT_FALSE(table.KeyFirst());
  // The last row of the table: KeyNext answers true and stays.
  table.KeyValue = "AB";
  ASSERT_TRUE(table.KeyLast());
  EXPECT_TRUE(table.KeyNext());
  EXPECT_EQ(Current(), "AB/1");
  // Without a key group the moves are plain and true.
  table.KeyValue.clear();
  EXPECT_TRUE(table.KeyFirst());
  EXPECT_EQ(Current(), "01/1");
}

// A register browsed on an index that does not begin with the group's
// column (documents of one register by date) still walks exactly the
// group's rows in the index's order, whether the group was named before or
// after the table opened.
TEST_F(TableTest, KeyGroupOnAnIndexThatDoesNotBeginWithItsColumn) {
  for (bool namedBeforeOpen : {true, false}) {
    SCOPED_TRACE(namedBeforeOpen);
    table.Close();
    table.SetIndexName("DES");
    if (namedBeforeOpen) table.KeyField = "COD";
    table.Open();
    table.KeyField = "COD";
    table.KeyValue = "02";
    QStringList seen;
    ASSERT_TRUE(table.KeyFirst());
    do seen << Current();
    while (table.KeyNext() && Current() != seen.last());
    EXPECT_EQ(seen, QStringList({"02/1", "02/3", "02/2"}));  // DES: NULL, "b", "c"
    ASSERT_TRUE(table.KeyLast());
    EXPECT_EQ(Current(), "02/2");
    table.KeyField.clear();
    table.KeyValue.clear();
  }
}

// A register grouped by kind and browsed on another index is sought by that
// index's own values (a document by its number): the group's value leads
// them, so the row is found inside the group and nowhere else.
TEST_F(TableTest, SeekInTheGroupTakesTheIndexOwnValues) {
  for (bool namedBeforeOpen : {true, false}) {
    SCOPED_TRACE(namedBeforeOpen);
    table.Close();
    table.SetIndexName("DES");
    table.KeyField = namedBeforeOpen ? "COD" : "";
    table.Open();
    table.KeyField = "COD";
    table.KeyValue = "02";
    ASSERT_TRUE(SeekIndexKey(table, {TKeyValue("c")}));
    EXPECT_EQ(Current(), "02/2");
    EXPECT_FALSE(SeekIndexKey(table, {TKeyValue("a")}));  // only in groups 03 and AB
    EXPECT_EQ(Current(), "02/2");
    // An index that begins with the group's column takes the values as they are.
    table.SetIndexName("PrimaryKey");
    ASSERT_TRUE(SeekIndexKey(table, {TKeyValue("02"), TKeyValue(3)}));
    EXPECT_EQ(Current(), "02/3");
    table.KeyField.clear();
    table.KeyValue.clear();
  }
}

TEST_F(TableTest, KeyDeleteFallsBackInsideTheGroup) {
  table.Open();
  table.KeyField = "COD";
  table.KeyValue = "02";
  ASSERT_TRUE(table.KeyLast());
  EXPECT_TRUE(table.KeyDelete());
  EXPECT_EQ(Current(), "02/2");
  EXPECT_EQ(db.SelectValue("SELECT COUNT(*) FROM RIGHE WHERE COD = '02'").toInt(), 2);
}

TEST_F(TableTest, EditCycleWritesAndRepositions) {
  table.Open();
  table.Append();
  table.FieldByName("COD")->SetAsString("01");
  table.FieldByName("NR")->SetAsInteger(5);
  table.FieldByName("DATA")->SetAsDate(QDate(2010, 7, 1));
  table.Post();
  EXPECT_EQ(Current(), "01/5");
  EXPECT_EQ(db.SelectValue("SELECT DATA FROM RIGHE WHERE COD = '01' AND NR = 5").toString(),
            "2010-07-01");
  table.Next();
  EXPECT_EQ(Current(), "02/1");  // the order holds after an insert

  ASSERT_TRUE(SeekKey(table, {"01", 5}));
  EXPECT_EQ(table.FieldByName("DATA")->AsDate(), QDate(2010, 7, 1));
  table.Edit();
  table.FieldByName("NR")->SetAsInteger(9);
  table.Post();
  EXPECT_EQ(Current(), "01/9");
  table.Next();
  EXPECT_EQ(Current(), "02/1");

  table.Delete();  // the next row becomes current
  EXPECT_EQ(Current(), "02/2");
  EXPECT_EQ(table.RecordCount(), 8);

  // A text longer than its declared width is an error, never cut.
  table.Edit();
  EXPECT_THROW(table.FieldByName("DES")->SetAsString("ABCDEFGHIJK"), EDatabaseError);
  table.Cancel();
  EXPECT_EQ(db.SelectValue("SELECT DES FROM RIGHE WHERE COD = '02' AND NR = 2").toString(), "c");

  // A duplicate key is refused by the engine and reported.
  table.Append();
  table.FieldByName("COD")->SetAsString("03");
  table.FieldByName("NR")->SetAsInteger(1);
  EXPECT_THROW(table.Post(), EDatabaseError);
  table.Cancel();
}

TEST_F(TableTest, LocateAndLookupUseTheDatabase) {
  table.Open();
  EXPECT_TRUE(table.Locate("DES", "C", loCaseInsensitive));
  EXPECT_EQ(Current(), "02/2");
  EXPECT_FALSE(table.Locate("DES", "C", 0));
  EXPECT_EQ(table.Lookup("COD;NR", QVariantList{"03", 1}, "DES").toString(), "a");
  EXPECT_EQ(Current(), "02/2");
}

// Stepping reads keep a statement open only until control returns to the
// event loop: an open, positioned table then blocks no other station.
TEST_F(TableTest, OpenTableHoldsNoLock) {
  table.Open();
  table.Next();
  QCoreApplication::processEvents();
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(path));
  other.SetBusyTimeout(100);
  ASSERT_TRUE(other.BeginNested());
  ASSERT_TRUE(other.Execute("INSERT INTO RIGHE (COD, NR) VALUES ('09', 1)"));
  EXPECT_TRUE(other.CommitNested()) << other.LastError().toStdString();
  // What the other connection committed is seen by a fresh seek.
  EXPECT_TRUE(SeekKey(table, {"09", 1}));
}

// Two connections of this process on one file: a write on either ends the
// reads the other holds, so it never waits for itself.
TEST_F(TableTest, HeldReadsNeverBlockThisProcess) {
  table.Open();
  table.Next();
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(path));
  other.SetBusyTimeout(50);
  ASSERT_TRUE(other.BeginNested());
  ASSERT_TRUE(other.Execute("UPDATE RIGHE SET DES = 'z' WHERE COD = '03'"));
  EXPECT_TRUE(other.CommitNested()) << other.LastError().toStdString();
  table.Next();  // the cursor goes on from where it was
  EXPECT_EQ(Current(), "02/1");
  ASSERT_TRUE(SeekKey(table, {"03", 1}));
  EXPECT_EQ(table.FieldByName("DES")->AsString(), "z");
}

TEST_F(TableTest, ClosingTheConnectionClosesTheTable) {
  table.Open();
  db.Close();
  EXPECT_FALSE(table.Active());
}

TEST_F(TableTest, DeleteAllRecordsOnAClosedTable) {
  DeleteAllRecords(table);
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(db.SelectValue("SELECT COUNT(*) FROM RIGHE").toInt(), 0);
  // With a delete handler every row goes through the dataset.
  ASSERT_TRUE(db.Execute("INSERT INTO RIGHE (COD, NR) VALUES ('01', 1), ('01', 2)"));
  int deletions = 0;
  table.BeforeDelete = [&](TDataSet&) { ++deletions; };
  table.Open();
  DeleteAllRecords(table);
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(deletions, 2);
}

// A row filter holds for every way the table reaches rows: steps, locate,
// look-up, count and position, a post that takes a row out of it, and the
// deletion of all rows.
TEST_F(TableTest, ARowFilterHoldsForEveryWayToARow) {
  table.Open();
  ASSERT_TRUE(SeekKey(table, {"02", 2}));
  table.SetRowFilter(RowFilter("COD", "02"));
  EXPECT_EQ(Current(), "02/2");  // still in: the table stays on it
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(Walk(table, true), (QStringList{"02/1", "02/2", "02/3"}));
  EXPECT_EQ(Walk(table, false), (QStringList{"02/3", "02/2", "02/1"}));
  EXPECT_FALSE(table.Locate("DES", "a", loCaseInsensitive));  // held by 03/1 and AB/1
  EXPECT_TRUE(table.Locate("DES", "C", loCaseInsensitive));
  EXPECT_EQ(Current(), "02/2");
  EXPECT_FALSE(table.Lookup("COD;NR", QVariantList{"03", 1}, "DES").isValid());
  EXPECT_EQ(table.Lookup("COD;NR", QVariantList{"02", 3}, "DES").toString(), "b");
  EXPECT_FALSE(SeekKey(table, {"01", 1}));
  EXPECT_TRUE(SeekNearestKey(table, {"01", 1}));
  EXPECT_EQ(Current(), "02/1");

  // Written out of the filter, the row leaves the table: the next takes its place.
  table.Edit();
  table.FieldByName("COD")->SetAsString("05");
  table.Post();
  EXPECT_EQ(Current(), "02/2");
  EXPECT_EQ(table.RecordCount(), 2);

  DeleteAllRecords(table);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(db.SelectValue("SELECT group_concat(COD || '/' || NR, ' ') FROM (SELECT * FROM RIGHE ORDER BY COD, NR)")
                .toString(),
            "01/1 01/2 03/1 05/1 aa/1 AB/1");
  table.SetRowFilter(RowFilter());
  EXPECT_EQ(table.RecordCount(), 6);
  EXPECT_EQ(Current(), "01/1");
}

TEST(QueryTest, ReadOnlyUnlessAskedAndBound) {
  QTemporaryDir dir;
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("q.sqlite"), true));
  ASSERT_TRUE(db.Execute("CREATE TABLE T (COD TEXT(4) COLLATE NOCASE PRIMARY KEY, N INTEGER, D DATETEXT)"));
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES ('A', 1, '2011-06-30'), ('B', 2, NULL), ('C''D', 3, NULL)"));
  TMAdoQuery q(&db);
  q.SetSql("SELECT * FROM T WHERE COD = ?", {"C'D"});
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("N")->AsInteger(), 3);
  EXPECT_THROW(q.Edit(), EDatabaseError);
  q.Close();

  q.SetSql("SELECT COUNT(*) AS N, SUM(N) AS S, MAX(D) AS D FROM T");
  q.Open();
  EXPECT_EQ(q.FieldByName("N")->AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("S")->AsInteger(), 6);
  q.Close();

  q.SetSql("SELECT * FROM T ORDER BY COD");
  q.LockType = ltOptimistic;
  q.Open();
  EXPECT_EQ(q.FieldByName("D")->AsDate(), QDate(2011, 6, 30));
  q.Next();
  q.Edit();
  q.FieldByName("N")->SetAsInteger(20);
  q.Post();
  EXPECT_EQ(db.SelectValue("SELECT N FROM T WHERE COD = 'B'").toInt(), 20);
  q.Delete();
  EXPECT_EQ(db.SelectValue("SELECT COUNT(*) FROM T").toInt(), 2);
  q.Close();

  q.SetSql("DELETE FROM T WHERE N < ?", {100});
  EXPECT_EQ(q.ExecSQL(), 2);
  q.SetSql("SELECT * FROM NOPE");
  EXPECT_THROW(q.Open(), EDatabaseError);
}

}  // namespace
}  // namespace crv
