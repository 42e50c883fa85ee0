/*
 * Checks the scope object that silences a dataset's controls while code moves its cursor, and lets
 * them hear once when it ends. A Watcher linked to the dataset notes the current COD at each
 * notice, so a test sees both how many notices came and which record was showing. The last test
 * asks the same quiet of key moves in a SQLite table.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"

namespace crv {
namespace {

// Writes down what the controls of a dataset would show: the record each
// notice finds current.
class Watcher : public TDataLink {
 public:
  using TDataLink::TDataLink;
  QStringList seen;
  int notices = 0;

 protected:
  void DataSetChanged() override { Note(); }
  void DataSetScrolled() override { Note(); }

 private:
  // Both kinds of notice are noted alike, since what counts is the record shown and not which
  // notice brought it.
  void Note() {
    ++notices;
    seen << DataSet()->FieldByName("COD")->AsString();
  }
};

void FillCodes(TMemDataSet& ds, const QStringList& codes) {
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  for (const QString& c : codes) {
    ds.Append();
    ds.FieldByName("COD")->SetAsString(c);
    ds.Post();
  }
}

TEST(DisabledControls, EveryWayOutEnablesAndPutsTheCursorBack) {
  struct Case {
    const char* name;
    DisabledControls::Position position;
    bool keep;
    bool fails;
    const char* endsOn;
  } cases[] = {
      {"restored after a walk", DisabledControls::RestorePosition, false, false, "B"},
      {"restored after a failure", DisabledControls::RestorePosition, false, true, "B"},
      {"kept when told so", DisabledControls::RestorePosition, true, false, "D"},
      {"left where the work ended", DisabledControls::KeepPosition, false, false, "D"},
      {"left after a failure", DisabledControls::KeepPosition, false, true, "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemDataSet ds;
    FillCodes(ds, {"A", "B", "C", "D", "E"});
    // Record 2 is B, where the restoring cases must end; the walk below stops on D, where the
    // others stay.
    ds.SetRecNo(2);
    // Linked only after the filling and positioning, so that those moves do not end up in seen.
    Watcher watcher(&ds);
    try {
      // Declared inside the try block, so on a throw its destructor runs before the handler and
      // the checks below find the scope already ended.
      DisabledControls quiet(ds, c.position);
      ds.First();
      while (ds.FieldByName("COD")->AsString() != "D") ds.Next();
      if (c.keep) quiet.Keep();
      if (c.fails) throw std::runtime_error("failed halfway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(ds.FieldByName("COD")->AsString(), c.endsOn);
    // The controls heard once, at the end, and saw the final record only.
    EXPECT_EQ(watcher.seen, QStringList({c.endsOn}));
  }
}

TEST(DisabledControls, NestedScopesNotifyOnlyWhenTheOuterOneEnds) {
  TMemDataSet ds;
  FillCodes(ds, {"A", "B", "C"});
  ds.First();
  Watcher watcher(&ds);
  {
    DisabledControls outer(ds, DisabledControls::RestorePosition);
    {
      DisabledControls inner(ds);
      ds.Last();
    }
    // The inner scope has ended on C, but the outer one still holds the controls off; their single
    // notice comes when it ends, with A current again.
    EXPECT_EQ(watcher.notices, 0);
    EXPECT_TRUE(ds.ControlsDisabled());
  }
  EXPECT_EQ(watcher.seen, QStringList({"A"}));
}

TEST(DisabledControls, EmptyOrPendingEditIsLeftAlone) {
  TMemDataSet ds;
  FillCodes(ds, {});
  {
    DisabledControls quiet(ds, DisabledControls::RestorePosition);
    // With no records there is no position to remember, so the mark is invalid and the scope's end
    // has nowhere to return to.
    EXPECT_FALSE(quiet.Mark().isValid());
    ds.Append();
    ds.FieldByName("COD")->SetAsString("N");
  }
  // The unwinding scope neither posts nor cancels the caller's insert.
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_FALSE(ds.ControlsDisabled());
}

// A key move that leaves its group goes back without the controls ever
// showing the row of the other key.
TEST(DisabledControls, KeyMovesShowOnlyRowsOfTheGroup) {
  QTemporaryDir dir;
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(dir.filePath("k.sqlite"), true));
  ASSERT_TRUE(db.Execute("CREATE TABLE R (COD TEXT(2), NR SMALLINT, CONSTRAINT \"PrimaryKey\" PRIMARY KEY (COD, NR))"));
  // In index order the 02 rows lie between 01 and 03, so a step past either end of the group meets
  // a row of another key.
  for (auto [cod, nr] : std::vector<std::pair<const char*, int>>{{"01", 1}, {"02", 1}, {"02", 2}, {"03", 1}})
    ASSERT_TRUE(db.Execute("INSERT INTO R VALUES (?, ?)", {cod, nr}));
  TMAdoTable table(&db);
  table.SetTableName("R");
  table.SetIndexName("PrimaryKey");
  table.Open();
  table.KeyField = "COD";
  table.KeyValue = "02";
  ASSERT_TRUE(table.KeyLast());
  Watcher watcher(&table);
  EXPECT_FALSE(table.KeyNext());
  // The first KeyPrior goes from (02, 2) to (02, 1), the second meets (01, 1) and fails. A failure
  // of the first would also make this false, so the check that NR is 1 proves that it moved.
  EXPECT_FALSE(table.KeyPrior() && table.KeyPrior());
  EXPECT_FALSE(table.ControlsDisabled());
  EXPECT_EQ(table.FieldByName("NR")->AsInteger(), 1);
  EXPECT_FALSE(watcher.seen.contains("01"));
  EXPECT_FALSE(watcher.seen.contains("03"));
  EXPECT_EQ(watcher.seen.size(), 3);  // one notice per key move, none in between
}

}  // namespace
}  // namespace crv
