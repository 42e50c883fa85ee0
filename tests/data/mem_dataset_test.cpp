/*
 * Covers the basic life of a row in the in-memory dataset: where Append and Insert place it, how
 * bookmarks and automatic numbers behave, and what stops a Post. The tests define the same three
 * fields through one helper, except the last, which needs a required field. AddRow leaves the
 * dataset in browse state on the new row; tests that need a pending row call Append themselves and
 * stay in insert state.
 */
#include "data/mem_dataset.h"

#include <gtest/gtest.h>

using namespace crv;

namespace {

// COD text(10), QTA integer, NR auto-increment.
void Define(TMemDataSet& ds) {
  ds.SetFieldsDefinitionItems({"COD;1;10;0", "QTA;3;0;0", "NR;14;0;0"});
}

void AddRow(TMemDataSet& ds, const QString& cod, int qta) {
  ds.Append();
  ds.FieldByName("COD")->SetAsString(cod);
  ds.FieldByName("QTA")->SetAsInteger(qta);
  ds.Post();
}

// Moves the cursor to Eof, so RecNo must be checked before calling this.
QStringList Codes(TMemDataSet& ds) {
  QStringList out;
  for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("COD")->AsString();
  return out;
}

}  // namespace

TEST(MemDataSet, PostIntoEmptyMakesRecordOneAndAppendGoesToTheEnd) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof() && ds.Eof());
  AddRow(ds, "A", 1);
  EXPECT_EQ(ds.RecNo(), 1);
  AddRow(ds, "B", 2);
  // Moving to the first record shows that Append ignores the cursor: C still lands after B.
  ds.First();
  AddRow(ds, "C", 3);
  EXPECT_EQ(Codes(ds), QStringList({"A", "B", "C"}));
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(MemDataSet, InsertOnRecordThreeOfFiveBecomesRecordThree) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  for (QString c : {"A", "B", "C", "D", "E"}) AddRow(ds, c, 0);
  ds.SetRecNo(3);
  // The new row takes place 3 and pushes C to 4, where Next finds it.
  ds.Insert();
  ds.FieldByName("COD")->SetAsString("X");
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "X");
  ds.Next();
  EXPECT_EQ(ds.RecNo(), 4);
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "C");
}

TEST(MemDataSet, BookmarksArePositions) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  for (QString c : {"A", "B", "C", "D"}) AddRow(ds, c, 0);
  ds.SetRecNo(2);
  const TBookmark mark = ds.GetBookmark();
  // B leaves and C moves up into position 2, so the saved mark now leads to C and not to the
  // deleted record.
  ds.Delete();
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "C");
  ds.Last();
  ds.GotoBookmark(mark);
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "C");
  // Three records remain, so position 4 is out of range.
  EXPECT_FALSE(ds.BookmarkValid(4));
  EXPECT_EQ(ds.CompareBookmarks(TBookmark(), TBookmark()), 0);
  // An unset bookmark equals another unset one and sorts after a set one.
  EXPECT_EQ(ds.CompareBookmarks(TBookmark(), 1), 1);
  EXPECT_EQ(ds.CompareBookmarks(1, TBookmark()), -1);
  EXPECT_EQ(ds.CompareBookmarks(1, 3), -1);
}

TEST(MemDataSet, AutoIncrementGivesBackCancelledNumbersAndSurvivesEmptyTable) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  ds.Append();
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 1);
  ds.Cancel();
  ds.Append();
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 1);
  ds.Post();
  AddRow(ds, "B", 0);
  // Numbers 1 and 2 went to posted rows. Emptying the table does not restart the count, so the
  // next row gets 3.
  ds.EmptyTable();
  EXPECT_EQ(ds.RecordCount(), 0);
  ds.Append();
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 3);
}

TEST(MemDataSet, TextLongerThanItsFieldIsRefused) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  ds.Append();
  // Eleven characters do not fit the ten of COD; the text is refused whole, not cut, and the field
  // stays null.
  EXPECT_THROW(ds.FieldByName("COD")->SetAsString("12345678901"), EDatabaseError);
  EXPECT_TRUE(ds.FieldByName("COD")->IsNull());
  ds.FieldByName("COD")->SetAsString("1234567890");
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "1234567890");
}

TEST(MemDataSet, BeforePostVetoKeepsTheRowInEdit) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  ds.BeforePost = [](TDataSet& d) {
    // Abort throws EAbort out of Post before the row is stored. The insert stays pending, so a
    // corrected QTA can be posted without a new Append.
    if (d.FieldByName("QTA")->AsInteger() < 0) Abort();
  };
  ds.Append();
  ds.FieldByName("QTA")->SetAsInteger(-1);
  EXPECT_THROW(ds.Post(), EAbort);
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(ds.RecordCount(), 0);
  ds.FieldByName("QTA")->SetAsInteger(1);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(MemDataSet, EmptyTablePostsAPendingModifiedInsertFirst) {
  TMemDataSet ds;
  Define(ds);
  ds.Open();
  int posted = 0;
  ds.AfterPost = [&](TDataSet&) { ++posted; };
  ds.Append();
  ds.FieldByName("COD")->SetAsString("A");
  ds.EmptyTable();
  // The typed row goes through a full Post, with its event, before the table is emptied; that is
  // why one post is counted while no record remains.
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.RecordCount(), 0);
}

// A row posted with a required field empty is refused in the operator's
// words, naming the field by its caption; the row stays being typed.
TEST(MemDataSet, AnEmptyRequiredFieldIsRefusedByItsCaption) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"CODIVA;1;2;1", "IMP;6;0;0"});
  ds.Open();
  ds.FieldByName("CODIVA")->DisplayLabel = "CI";
  ds.Append();
  // A filled IMP does not help: the check looks at the required CODIVA, which is still null.
  ds.FieldByName("IMP")->SetAsFloat(500);
  try {
    ds.Post();
    FAIL() << "posted without its code";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Campo obbligatorio ...\rCI");
  }
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(ds.RecordCount(), 0);
}
