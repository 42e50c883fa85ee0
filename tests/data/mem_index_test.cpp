/*
 * Checks how indexes, searches and filters decide which records are seen and in what order.
 * Sorting and filtering give a view over the stored rows: clearing the order brings back posting
 * order, and switching the filter off brings back the hidden rows. The fixture opens a fresh
 * dataset for each of its tests. Locate moves the cursor while Lookup returns values without
 * moving it.
 */
#include <gtest/gtest.h>

#include "data/mem_dataset.h"

using namespace crv;

namespace {

// COD text(10), NR integer, DES text(20).
class MemIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.SetFieldsDefinitionItems({"COD;1;10;0", "NR;3;0;0", "DES;1;20;0"});
    ds.Open();
  }
  void Add(const QString& cod, int nr, const QString& des = QString()) {
    ds.Append();
    ds.FieldByName("COD")->SetAsString(cod);
    ds.FieldByName("NR")->SetAsInteger(nr);
    // Without a description DES stays null instead of holding an empty text.
    if (!des.isEmpty()) ds.FieldByName("DES")->SetAsString(des);
    ds.Post();
  }
  // Reads one field in view order and leaves the cursor at Eof.
  QStringList Column(const QString& name) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(name)->AsString();
    return out;
  }
  TMemDataSet ds;
};

}  // namespace

TEST_F(MemIndex, OrderByTwoFieldsKeepsPostingOrderAmongEqualKeys) {
  // The order is set while the dataset is empty, so each Post has to find the row's sorted place,
  // after the rows with an equal key.
  ds.SetOrderBy("COD;NR");
  Add("B", 1, "first");
  Add("A", 2, "a2");
  Add("B", 1, "second");
  Add("A", 1, "a1");
  Add("B", 1, "third");
  EXPECT_EQ(Column("DES"), QStringList({"a1", "a2", "first", "second", "third"}));
  // The index made for an order is named after its fields, joined by underscores.
  EXPECT_EQ(ds.IndexName(), "@ORDERBY_COD_NR");
}

TEST_F(MemIndex, OrderByWithAnUnknownFieldKeepsTheOldOrder) {
  Add("B", 1);
  Add("A", 2);
  ds.SetOrderBy("COD");
  try {
    // COD exists but XYZ does not; the whole request fails and the previous order stays selected.
    ds.SetOrderBy("COD;XYZ");
    FAIL() << "no error";
  } catch (const EMemDatasetError& e) {
    EXPECT_EQ(e.Code(), 3);
    EXPECT_EQ(e.Message(), "Field to index not found");
  }
  EXPECT_EQ(ds.OrderBy(), "COD");
  EXPECT_EQ(Column("COD"), QStringList({"A", "B"}));
}

TEST_F(MemIndex, TextOrderIsByCodeUnitsWithoutFolding) {
  ds.SetOrderBy("COD");
  for (QString c : {"abc", "ABC", "\u00C0BC", "Abc", "", "ZZZ"}) Add(c, 0);
  // Capitals (A is 0x41, Z 0x5A) come before small letters (a is 0x61), and the accented capital
  // at 0xC0 comes last.
  EXPECT_EQ(Column("COD"), QStringList({"", "ABC", "Abc", "ZZZ", "abc", "\u00C0BC"}));
}

TEST_F(MemIndex, NullKeysSortWithTheEmptyAndTheZeros) {
  ds.SetOrderBy("NR;COD");
  Add("X", 5);
  ds.Append();
  ds.FieldByName("COD")->SetAsString("N");  // NR null
  ds.Post();
  Add("Y", -1);
  Add("M", 0);
  // The null NR of N sorts as 0 and ties with M, so COD decides between them; -1 goes before both
  // and 5 after.
  EXPECT_EQ(Column("COD"), QStringList({"Y", "M", "N", "X"}));
}

TEST_F(MemIndex, LocatePartialAndCaseInsensitive) {
  for (QString c : {"A", "ABC", "abd", "B"}) Add(c, 0);
  struct Case { QString key; TLocateOptions opt; bool found; QString at; };
  const Case cases[] = {
      {"AB", loPartialKey, true, "ABC"},
      {"AB", 0, false, ""},
      {"ABD", loCaseInsensitive, true, "abd"},
      {"ABD", 0, false, ""},
      {"a", loCaseInsensitive, true, "A"},
  };
  // The same cases run in posting order and under an index on COD, since a search must give the
  // same answer either way.
  for (const QString& order : {QString(), QString("COD")}) {
    ds.SetOrderBy(order);
    for (const Case& c : cases) {
      ds.First();
      EXPECT_EQ(ds.Locate("COD", c.key, c.opt), c.found) << c.key.toStdString() << " order " << order.toStdString();
      if (c.found) EXPECT_EQ(ds.FieldByName("COD")->AsString(), c.at);
    }
  }
}

TEST_F(MemIndex, LocateFindsTheFirstEqualInTheCurrentOrder) {
  ds.Options.Set(SetOrderByDescending);
  ds.SetOrderBy("NR");
  // The remainder gives four rows to each NR from 0 to 4. NR 3 holds d3, d8, d13 and d18, and
  // descending order does not reverse them among themselves.
  for (int i = 0; i < 20; ++i) Add(QString::number(i), i % 5, QString("d%1").arg(i));
  ASSERT_TRUE(ds.Locate("NR", 3));
  EXPECT_EQ(ds.FieldByName("DES")->AsString(), "d3");  // first posted among equals
  // Descending, the group with NR 4 stands just before; landing there proves that Locate stopped
  // on the first row of its group.
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 4);
  EXPECT_FALSE(ds.Locate("NR", 7));
}

TEST_F(MemIndex, LocateThroughAnotherIndexGivesThePositionInTheCurrentOrder) {
  ds.IndexDefs().Add("BYNR", "NR", ixPrimary);
  for (int i = 0; i < 10; ++i) Add(QString("C%1").arg(i), 100 - i);
  EXPECT_EQ(ds.IndexName(), "");  // adding an index does not select it
  ASSERT_TRUE(ds.Locate("NR", 95));
  // NR 95 is the sixth row posted (100 - 5) but the fifth in BYNR, which runs from 91 up. The
  // result must be the place in the current view.
  EXPECT_EQ(ds.RecNo(), 6);
  EXPECT_EQ(ds.FieldByName("COD")->AsString(), "C5");
}

TEST_F(MemIndex, AddIndexOnLocateCreatesTheIndexOnceAndChecksNames) {
  ds.Options.Set(AddIndexOnLocate);
  Add("A", 1);
  EXPECT_TRUE(ds.Locate("NR", 1));
  EXPECT_NE(ds.IndexDefs().Find("@ORDERBY_NR"), nullptr);
  EXPECT_TRUE(ds.Locate("NR", 1));
  // The second Locate reuses the index that the first one created.
  EXPECT_EQ(ds.IndexDefs().Count(), 1);
  try {
    ds.Locate("XYZ", 1);
    FAIL();
  } catch (const EMemDatasetError& e) {
    EXPECT_EQ(e.Code(), 3);
  }
}

TEST_F(MemIndex, LookupGivesValuesWithoutMovingOrNull) {
  Add("A", 1, "uno");
  Add("B", 2, "due");
  ds.First();
  int scrolls = 0;
  // Attached after First, so that move is not counted.
  ds.AfterScroll = [&](TDataSet&) { ++scrolls; };
  EXPECT_EQ(ds.Lookup("COD", "B", "DES").toString(), "due");
  // Several key fields take a list of values in the same order, and several result fields come
  // back as a list.
  EXPECT_EQ(ds.Lookup("COD;NR", QVariantList{"B", 2}, "DES;NR"), QVariant(QVariantList{"due", 2}));
  EXPECT_FALSE(ds.Lookup("COD", "Z", "DES").isValid());
  EXPECT_FALSE(ds.Lookup("COD", "b", "DES").isValid());
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(scrolls, 0);
}

TEST_F(MemIndex, AnEditOutsideTheIndexKeepsTheRecordInPlace) {
  ds.SetOrderBy("NR");
  Add("A", 1, "x");
  Add("B", 1, "y");
  Add("C", 1, "z");
  ds.First();
  ds.Edit();
  // DES is not part of the key. Placing the row anew would put A behind B and C, which share its
  // NR.
  ds.FieldByName("DES")->SetAsString("changed");
  ds.Post();
  EXPECT_EQ(Column("COD"), QStringList({"A", "B", "C"}));
  ds.First();
  ds.Edit();
  // Here the key changes: 2 sorts after the two rows with 1, so A moves to the end.
  ds.FieldByName("NR")->SetAsInteger(2);
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 3);  // the cursor follows the record
  EXPECT_EQ(Column("COD"), QStringList({"B", "C", "A"}));
}

TEST_F(MemIndex, FilterViewCountsItsOwnRecordsAndTakesNewOnesWhenAccepted) {
  for (int i = 1; i <= 6; ++i) Add(QString("C%1").arg(i), i);
  ds.SetOnFilterRecord([](TDataSet& d, bool& accept) {
    EXPECT_EQ(d.State(), dsFilter);
    accept = d.FieldByName("NR")->AsInteger() % 2 == 0;
  });
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(Column("COD"), QStringList({"C2", "C4", "C6"}));
  Add("C8", 8);
  Add("C9", 9);
  // C8 passes the even test and joins the view; C9 is stored but hidden, and shows up in the count
  // of 8 once the filter is off.
  EXPECT_EQ(ds.RecordCount(), 4);
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 8);
}

TEST_F(MemIndex, FilterHandlerErrorsAreShownAndFilteringGoesOn) {
  Add("A", 1);
  Add("B", 2);
  ds.SetOnFilterRecord([](TDataSet& d, bool& accept) {
    if (d.FieldByName("COD")->AsString() == "A") {
      // Set before the throw, because the value held at that moment decides whether the row is
      // shown.
      accept = false;
      Abort();
    }
  });
  ds.SetFiltered(true);
  EXPECT_EQ(Column("COD"), QStringList({"B"}));
}

TEST_F(MemIndex, FilterHandlerErrorsGoToTheApplicationsHandlerAndTheAcceptValueStands) {
  Add("A", 1);
  Add("B", 2);
  Add("C", 3);
  QStringList handled;
  InstallExceptionHandler([&](const std::exception& e) { handled << ExceptionText(e); });
  ds.SetOnFilterRecord([](TDataSet& d, bool& accept) {
    const QString cod = d.FieldByName("COD")->AsString();
    // Accept is untouched here and starts as true, so A stays visible despite its error, while B
    // is hidden by its own false.
    if (cod == "A") DatabaseError("rotto");
    if (cod == "B") {
      accept = false;
      DatabaseError("anche");
    }
  });
  ds.SetFiltered(true);
  // The handler writes to a local list by reference, so it is removed before that list goes out of
  // scope.
  InstallExceptionHandler({});
  EXPECT_EQ(handled, QStringList({"rotto", "anche"}));
  EXPECT_EQ(Column("COD"), QStringList({"A", "C"}));
}

TEST_F(MemIndex, DuplicateIndexNamesAreRefusedWithoutCase) {
  ds.IndexDefs().Add("BYCOD", "COD", 0);
  try {
    ds.IndexDefs().Add("bycod", "NR", 0);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Duplicate index name 'bycod'");
  }
  EXPECT_THROW(ds.IndexDefs().Add("X", "NOPE", 0), EDatabaseError);
}

TEST_F(MemIndex, ReleaseAutoIndexesKeepsOnlyTheSelectedOne) {
  ds.Options.Set(ReleaseAutoIndexes);
  Add("B", 1);
  Add("A", 2);
  ds.SetOrderBy("COD");
  // Choosing NR releases the index made for COD, leaving one definition.
  ds.SetOrderBy("NR");
  EXPECT_EQ(ds.IndexDefs().Count(), 1);
  EXPECT_EQ(Column("COD"), QStringList({"B", "A"}));
}

TEST_F(MemIndex, ReopenKeepsTheOrderAndTheRecords) {
  ds.SetOrderBy("COD");
  Add("B", 1);
  Add("A", 2);
  ds.Close();
  ds.Open();
  EXPECT_EQ(Column("COD"), QStringList({"A", "B"}));
  ds.SetOrderBy("");
  // The sorted view never rearranged the rows, so an empty order shows them as posted.
  EXPECT_EQ(Column("COD"), QStringList({"B", "A"}));
}

TEST(MemFilter, FilterSetWhileClosedAppliesAtOpen) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"NR;3;0;0"});
  ds.Open();
  for (int i = 1; i <= 4; ++i) {
    ds.Append();
    ds.Fields(0)->SetAsInteger(i);
    ds.Post();
  }
  ds.Close();
  // With the dataset closed, the handler has no rows to test yet; Open applies it to the four kept
  // ones, and 3 and 4 pass.
  ds.SetOnFilterRecord([](TDataSet& d, bool& accept) { accept = d.Fields(0)->AsInteger() > 2; });
  ds.SetFiltered(true);
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 2);
}
