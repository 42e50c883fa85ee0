// The read-only dataset whose records are made when read: only the rows
// asked for are made, navigation, searches and a new source behave as on
// any dataset, and nothing can be written.
#include <gtest/gtest.h>

#include <set>

#include "data/row_source_dataset.h"

namespace crv {
namespace {

// Fields are defined before Open and no source is given yet, so a test must call Give or SetRows
// before it reads a row. NR is field 0 and DES field 1, the order that positional reads of a
// record rely on.
class RowSourceDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.FieldDefs().Add("NR", ftInteger, 0);
    rows.FieldDefs().Add("DES", ftString, 20);
    rows.Open();
  }
  // n rows: NR = index * 10, DES "row <index>"; remembers what was made.
  void Give(int n) {
    // The callback runs when a record is read, which can be long after Give returns. It records
    // the index in a set, so a row made twice counts once.
    rows.SetRows(n, [this](int index, TDataSet& ds) {
      made.insert(index);
      ds.FieldByName("NR")->SetAsInteger(index * 10);
      ds.FieldByName("DES")->SetAsString(QStringLiteral("row %1").arg(index));
    });
  }
  TRowSourceDataSet rows;
  std::set<int> made;
};

TEST_F(RowSourceDataSetTest, MakesOnlyTheRowsRead) {
  Give(100000);
  EXPECT_EQ(rows.RecordCount(), 100000);
  EXPECT_EQ(rows.FieldByName("NR")->AsInteger(), 0) << "on the first row";
  TRecordBuffer record;
  // Record numbers start at 1 and source indexes at 0: record 70001 is index 70000. The set is
  // measured before Last, which makes a further row.
  ASSERT_TRUE(rows.ReadRecord(70001, record));
  EXPECT_EQ(record[1].toString(), "row 70000");
  EXPECT_LE(made.size(), 3u) << "a long list is never made whole";
  rows.Last();
  EXPECT_EQ(rows.FieldByName("NR")->AsInteger(), 999990);
  EXPECT_EQ(rows.RecNo(), 100000);
  EXPECT_FALSE(rows.ReadRecord(100001, record));
}

TEST_F(RowSourceDataSetTest, NavigatesSearchesAndTakesANewSource) {
  Give(5);
  QList<int> seen;
  for (rows.First(); !rows.Eof(); rows.Next()) seen << rows.FieldByName("NR")->AsInteger();
  EXPECT_EQ(seen, QList<int>({0, 10, 20, 30, 40}));
  ASSERT_TRUE(rows.Locate("DES", "row 3"));
  EXPECT_EQ(rows.RecNo(), 4);
  // The mark is taken on record 4, so coming back from the first row must show index 3, whose NR
  // is 30.
  const TBookmark mark = rows.GetBookmark();
  rows.First();
  rows.GotoBookmark(mark);
  EXPECT_EQ(rows.FieldByName("NR")->AsInteger(), 30);
  EXPECT_EQ(rows.Lookup("NR", 20, "DES").toString(), "row 2");

  // The cursor stands on record 4 here, beyond the two new rows, so it has to be reset. This
  // source never sets NR, which would expose a value left over from the old rows.
  rows.SetRows(2, [](int index, TDataSet& ds) { ds.FieldByName("DES")->SetAsString(index ? "B" : "A"); });
  EXPECT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.RecNo(), 1) << "a new source starts from its first row";
  EXPECT_EQ(rows.FieldByName("DES")->AsString(), "A");
  EXPECT_TRUE(rows.FieldByName("NR")->IsNull()) << "a field the source leaves alone is empty";
  rows.ClearRows();
  EXPECT_TRUE(rows.IsEmpty());
  EXPECT_TRUE(rows.Active());
}

TEST_F(RowSourceDataSetTest, RefusesEveryChange) {
  Give(3);
  EXPECT_FALSE(rows.CanModify());
  // Each refusal must come before the dataset changes state: the count and the current row are
  // checked after all three.
  EXPECT_THROW(rows.Append(), EDatabaseError);
  EXPECT_THROW(rows.Edit(), EDatabaseError);
  EXPECT_THROW(rows.Delete(), EDatabaseError);
  EXPECT_EQ(rows.RecordCount(), 3);
  EXPECT_EQ(rows.FieldByName("NR")->AsInteger(), 0);
}

}  // namespace
}  // namespace crv
