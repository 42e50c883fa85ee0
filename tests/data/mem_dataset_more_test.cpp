/*
 * Exercises the in-memory dataset beyond plain posting: field definitions read from text lines,
 * opening and closing, undone edits, loading from another dataset, copying a structure, link
 * notifications and value conversion. Definitions are set first, Open checks them, and rows then
 * enter through Append and Post. Where the message or code matters, the exception is caught after
 * a FAIL that reports a missing throw.
 */
#include <gtest/gtest.h>

#include "data/mem_dataset.h"

using namespace crv;

namespace {

// Needs an open dataset with a COD field; the cursor ends on the last row added.
void Fill(TMemDataSet& ds, const QStringList& codes) {
  for (const QString& c : codes) {
    ds.Append();
    ds.FieldByName("COD")->SetAsString(c);
    ds.Post();
  }
}

QStringList Codes(TDataSet& ds) {
  QStringList out;
  // Walks the dataset's own cursor and leaves it at Eof, so callers must move again before reading
  // a record.
  for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("COD")->AsString();
  return out;
}

// Counts the notifications a link receives, one counter for each callback, so a test can tell a
// full refresh from a scroll or a field change.
class Recorder : public TDataLink {
 public:
  using TDataLink::TDataLink;
  int changed = 0, scrolled = 0, active = 0, records = 0;
 protected:
  void DataSetChanged() override { ++changed; }
  void DataSetScrolled() override { ++scrolled; }
  void ActiveChanged() override { ++active; }
  void RecordChanged(TField*) override { ++records; }
};

}  // namespace

TEST(MemDataSetStream, FieldListLinesReadAndWrite) {
  TMemDataSet ds;
  // The parts are name, type, size and required flag. Missing or unreadable ones fall back: "NOTE"
  // becomes a string of size 1, and "X;abc;;1" does too but still takes its flag from the fourth
  // part.
  ds.SetFieldsDefinitionItems({"NOTE", "IMP;6;0;0", "CODIVA;1;2;1", "X;abc;;1"});
  const TFieldDef& note = ds.FieldsDefinition.Items(0);
  EXPECT_EQ(note.DataType, ftString);
  EXPECT_EQ(note.Size, 1);
  EXPECT_FALSE(note.Required);
  EXPECT_EQ(ds.FieldsDefinition.Items(1).DataType, ftFloat);
  EXPECT_TRUE(ds.FieldsDefinition.Items(2).Required);
  EXPECT_EQ(ds.FieldsDefinition.Items(3).DataType, ftString);
  EXPECT_EQ(ds.FieldsDefinitionItems(), QStringList({"NOTE;1;1;0", "IMP;6;0;0", "CODIVA;1;2;1", "X;1;1;1"}));
  EXPECT_THROW(ds.SetFieldsDefinitionItems({";1;2;0"}), EDatabaseError);
}

TEST(MemDataSetOpen, UnsupportedTypesAndHugeRecordsAreRefused) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"W;24;10;0"});
  try {
    ds.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'W' is of an unsupported type");
  }
  // The refused Open leaves the dataset closed, which lets the next step replace the definitions
  // and try again.
  EXPECT_FALSE(ds.Active());
  // Together the two fields ask for 80000 characters, more than a record may hold.
  ds.SetFieldsDefinitionItems({"A;1;40000;0", "B;1;40000;0"});
  EXPECT_THROW(ds.Open(), EDatabaseError);
}

TEST(MemDataSetEdit, OldValueIsUnsupported) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  Fill(ds, {"A"});
  try {
    ds.FieldByName("COD")->OldValue();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Unsupported function");
  }
}

TEST(MemDataSetEdit, NewRecordVetoCancelsTheInsertAndGivesTheNumberBack) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"NR;14;0;0", "COD;1;5;0"});
  ds.Open();
  Fill(ds, {"A"});
  bool veto = true;
  // The handler refuses by throwing. It reads veto by reference, so the same handler lets the
  // second Append through.
  ds.OnNewRecord = [&](TDataSet&) { if (veto) Abort(); };
  EXPECT_THROW(ds.Append(), EAbort);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.RecordCount(), 1);
  veto = false;
  ds.Append();
  // Row A holds 1; the refused insert had drawn 2 and returned it, so this row gets 2 and not 3.
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 2);
}

TEST(MemDataSetEdit, CancelRestoresTheStoredValues) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  Fill(ds, {"A", "B"});
  ds.First();
  ds.Edit();
  ds.FieldByName("COD")->SetAsString("Z");
  ds.Cancel();
  EXPECT_EQ(Codes(ds), QStringList({"A", "B"}));
}

TEST(MemDataSetEdit, DeletingTheLastRecordMovesToTheNewLast) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  Fill(ds, {"A", "B", "C"});
  ds.Last();
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "B");
  // These two calls remove B and then A; one more Delete on the empty dataset throws.
  ds.Delete();
  ds.Delete();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST(MemDataSetEdit, WritingOutsideEditIsRefused) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0", "NR;3;0;0", "D;9;0;0"});
  ds.Open();
  Fill(ds, {"A"});
  try {
    ds.FieldByName("COD")->SetAsString("B");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
  }
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("NR")->SetAsString("12a"), EDatabaseError);
  // Dates are read day first, so this is 5 March; 31 February does not exist and is refused
  // instead of rolling into March.
  ds.FieldByName("D")->SetAsString("05/03/2011");
  EXPECT_EQ(ds.FieldByName("D")->AsDate(), QDate(2011, 3, 5));
  EXPECT_THROW(ds.FieldByName("D")->SetAsString("31/02/2011"), EDatabaseError);
}

TEST(MemDataSetLifecycle, CloseKeepsRecordsUnlessEmptyTableOnClose) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  Fill(ds, {"B", "A"});
  ds.Close();
  ds.Open();
  EXPECT_EQ(Codes(ds), QStringList({"B", "A"}));
  // The option takes effect at the next Close. The earlier Close ran without it, so B and A came
  // back in posting order.
  ds.Options.Set(EmptyTableOnClose);
  ds.Close();
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
}

TEST(MemDataSetLoad, ByNameDropsFieldsTheTargetLacks) {
  TMemDataSet src, dst;
  src.SetFieldsDefinitionItems({"COD;1;5;0", "EXTRA;3;0;0", "NR;3;0;0"});
  src.Open();
  for (int i = 0; i < 3; ++i) {
    src.Append();
    src.FieldByName("COD")->SetAsString(QString("C%1").arg(i));
    src.FieldByName("EXTRA")->SetAsInteger(9);
    src.FieldByName("NR")->SetAsInteger(i);
    src.Post();
  }
  dst.SetFieldsDefinitionItems({"NR;3;0;0", "COD;1;5;0"});
  dst.Open();
  Fill(dst, {"OLD"});
  Recorder link(&dst);
  // Starting from zero here leaves just the load's own notifications in the count.
  link.changed = 0;
  dst.LoadDataset(src);
  // OLD is gone: a load replaces the target's rows instead of adding to them. COD and NR stand in
  // another order in the source, so matching by name is what puts the values right.
  EXPECT_EQ(Codes(dst), QStringList({"C0", "C1", "C2"}));
  dst.Last();
  EXPECT_EQ(dst.FieldByName("NR")->AsInteger(), 2);
  EXPECT_EQ(link.changed, 1);  // one refresh at the end, none per record
  // The load moves the source's own cursor and leaves it at the end.
  EXPECT_TRUE(src.Eof());
}

TEST(MemDataSetLoad, ByPositionRefusesASourceWithMoreFields) {
  TMemDataSet src, dst;
  src.SetFieldsDefinitionItems({"COD;1;5;0", "NR;3;0;0"});
  src.Open();
  Fill(src, {"A"});
  // With a default-built option set the fields are matched by position, and the source's second
  // field has no counterpart in the target.
  dst.Options = TMemDatasetOptions{};
  dst.SetFieldsDefinitionItems({"COD;1;5;0"});
  dst.Open();
  try {
    dst.LoadDataset(src);
    FAIL();
  } catch (const EMemDatasetError& e) {
    EXPECT_EQ(e.Code(), 5);
  }
  // A failed load must still leave browse state and undo its DisableControls on both datasets, or
  // attached links would stay silent.
  EXPECT_EQ(dst.State(), dsBrowse);
  EXPECT_FALSE(dst.ControlsDisabled());
  EXPECT_FALSE(src.ControlsDisabled());
}

TEST(MemDataSetLoad, ClosedTargetIsRefused) {
  TMemDataSet src, dst;
  src.SetFieldsDefinitionItems({"COD;1;5;0"});
  dst.SetFieldsDefinitionItems({"COD;1;5;0"});
  src.Open();
  try {
    dst.LoadDataset(src);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
}

TEST(MemDataSetLoad, EqualKeysKeepSourceOrderUnderAnIndex) {
  TMemDataSet src, dst;
  src.SetFieldsDefinitionItems({"COD;1;5;0", "NR;3;0;0"});
  src.Open();
  for (auto [c, n] : std::vector<std::pair<QString, int>>{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}}) {
    src.Append();
    src.FieldByName("COD")->SetAsString(c);
    src.FieldByName("NR")->SetAsInteger(n);
    src.Post();
  }
  dst.SetFieldsDefinitionItems({"COD;1;5;0", "NR;3;0;0"});
  dst.Open();
  dst.SetOrderBy("NR");
  dst.LoadDataset(src);
  // NR 1 belongs to b and d, NR 2 to a and c; within each pair the source order stands.
  EXPECT_EQ(Codes(dst), QStringList({"b", "d", "a", "c"}));
}

TEST(MemDataSetStructure, CopyStructureKeepsCopyableTypes) {
  TMemDataSet src, dst;
  src.SetFieldsDefinitionItems({"W;24;40;1", "L;25;0;0", "B;15;10;0", "N;3;0;0"});
  dst.SetFieldsDefinitionItems({"OLD;1;5;0"});
  dst.Open();
  dst.CopyStructure(src);
  // Taking over a structure closes the target, and its former field OLD disappears.
  EXPECT_FALSE(dst.Active());
  // W changes from type 24 to 1 but keeps size 40 and its required flag; L and B are left out, and
  // N passes unchanged.
  EXPECT_EQ(dst.FieldsDefinitionItems(), QStringList({"W;1;40;1", "N;3;0;0"}));
}

TEST(MemDataSetLinks, DisableControlsSilencesLinksUntilEnabled) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  Recorder link(&ds);
  ds.DisableControls();
  Fill(ds, {"A", "B", "C"});
  ds.First();
  EXPECT_EQ(link.changed + link.scrolled + link.records, 0);
  // Three posts and a move went unreported; enabling again sends one full refresh for all of them.
  ds.EnableControls();
  EXPECT_EQ(link.changed, 1);
  ds.Next();
  EXPECT_EQ(link.scrolled, 1);
  ds.Edit();
  ds.FieldByName("COD")->SetAsString("X");
  EXPECT_GE(link.records, 1);
}

TEST(MemDataSetLinks, LinkOutlivingItsDataSetIsDetached) {
  // Held by pointer so that the dataset can be destroyed while the link on the stack is still
  // alive.
  auto ds = std::make_unique<TMemDataSet>();
  ds->SetFieldsDefinitionItems({"COD;1;5;0"});
  ds->Open();
  Recorder link(ds.get());
  ds.reset();
  EXPECT_EQ(link.DataSet(), nullptr);
}

TEST(MemDataSetFields, TypedAccessFollowsTheItalianSettings) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"IMP;7;0;0", "F;6;0;0", "DT;11;0;0", "OK;5;0;0", "S;2;0;0"});
  ds.Open();
  ds.Append();
  ds.FieldByName("IMP")->SetAsString("1234,5");
  // The raw value counts ten-thousandths: 1234,5 times 10000 is 12345000.
  EXPECT_EQ(ds.FieldByName("IMP")->AsCurrency(), Currency::FromRaw(12345000));
  EXPECT_EQ(ds.FieldByName("IMP")->AsString(), "1234,5");
  // In binary floating point this sum is slightly above 0.3; the text form must not show the stray
  // digits.
  ds.FieldByName("F")->SetAsFloat(0.1 + 0.2);
  EXPECT_EQ(ds.FieldByName("F")->AsString(), "0,3");
  ds.FieldByName("DT")->SetAsDateTime(QDateTime(QDate(2011, 3, 5), QTime(14, 30)));
  EXPECT_EQ(ds.FieldByName("DT")->AsString(), "05/03/2011 14:30:00");
  ds.FieldByName("OK")->SetAsString("True");
  EXPECT_TRUE(ds.FieldByName("OK")->AsBoolean());
  // 40000 exceeds the 32767 of a signed 16-bit number; the refused value leaves the field null.
  EXPECT_THROW(ds.FieldByName("S")->SetAsInteger(40000), EDatabaseError);
  EXPECT_TRUE(ds.FieldByName("S")->IsNull());
  ds.FieldByName("S")->SetAsString("");
  EXPECT_TRUE(ds.FieldByName("S")->IsNull());
  // A null field reads as 0, so IsNull is needed to tell it from a stored zero.
  EXPECT_EQ(ds.FieldByName("S")->AsInteger(), 0);
}

TEST(MemDataSetLifecycle, RecordsDoNotSurviveAChangedLayout) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  Fill(ds, {"A"});
  ds.Close();
  ds.SetFieldsDefinitionItems({"COD;1;5;0", "NR;3;0;0"});
  ds.Open();
  // Close alone keeps the rows, but row A was stored under the one-field layout and is dropped
  // when the dataset opens with two.
  EXPECT_TRUE(ds.IsEmpty());
  ds.Append();
  ds.FieldByName("NR")->SetAsInteger(1);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 1);
}
