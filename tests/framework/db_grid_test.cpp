/*
 * Checks that moving the grid's current row moves the dataset's record and the other way round,
 * with row 2 matching record 3.
 */
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "framework/db_grid.h"

using namespace crv;

TEST(DBGrid, ViewAndDataSetKeepTheSameRecord) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0"});
  ds.Open();
  for (QString c : {"A", "B", "C"}) {
    ds.Append();
    ds.FieldByName("COD")->SetAsString(c);
    ds.Post();
  }
  TDBGrid grid;
  grid.SetDataSet(&ds);
  ds.First();
  EXPECT_EQ(grid.currentIndex().row(), 0);
  grid.setCurrentIndex(grid.Model()->index(2, 0));
  EXPECT_EQ(ds.RecNo(), 3);
  // With the scroll refused, the view has to go back to row 2.
  ds.BeforeScroll = [](TDataSet&) { Abort(); };
  grid.setCurrentIndex(grid.Model()->index(0, 0));
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(grid.currentIndex().row(), 2);
}
