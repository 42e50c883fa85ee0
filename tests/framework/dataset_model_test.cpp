/*
 * Checks that TDataSetModel shows a dataset as a table, one row per record and one column per
 * field, and that both stay in step. Changes on the dataset appear in the model, while setData
 * goes the other way and puts the record into edit. Rows count from 0 and RecNo from 1, so record
 * 3 is row 2.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "framework/dataset_model.h"
#include "data/mem_dataset.h"

using namespace crv;

namespace {

class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.SetFieldsDefinitionItems({"COD;1;5;0", "IMP;6;0;0"});
    ds.Open();
    for (auto [c, v] : std::vector<std::pair<QString, double>>{{"A", 1.5}, {"B", 2}, {"C", 3}}) {
      ds.Append();
      ds.FieldByName("COD")->SetAsString(c);
      ds.FieldByName("IMP")->SetAsFloat(v);
      ds.Post();
    }
    model.SetDataSet(&ds);
  }
  QString Cell(int r, int c) { return model.data(model.index(r, c)).toString(); }
  // Declared before the model, so it outlives the model that is attached to it.
  TMemDataSet ds;
  TDataSetModel model;
};

}  // namespace

TEST_F(Model, ShowsEveryRecordAndFollowsChanges) {
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "IMP");
  EXPECT_EQ(Cell(0, 1), "1,5");
  EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
  ds.First();
  ds.Delete();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Cell(0, 0), "B");
  ds.Close();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Model, APendingInsertShowsAsARowAtItsPlace) {
  // Inserting at record 2 puts the pending row at index 1 and pushes B down to row 2 until the
  // insert is cancelled.
  ds.SetRecNo(2);
  ds.Insert();
  ds.FieldByName("COD")->SetAsString("X");
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(Cell(1, 0), "X");
  EXPECT_EQ(Cell(2, 0), "B");
  EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), "*");
  ds.Cancel();
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(Cell(1, 0), "B");
}

TEST_F(Model, EditingACellEditsTheRecordAndRefusalsLeaveItUnchanged) {
  ASSERT_TRUE(model.setData(model.index(2, 0), "Z"));
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(Cell(2, 0), "Z");
  ds.Post();
  // Abort() refuses the edit before it starts, so setData answers false and the cell keeps its A.
  ds.BeforeEdit = [](TDataSet&) { Abort(); };
  EXPECT_FALSE(model.setData(model.index(0, 0), "Q"));
  EXPECT_EQ(Cell(0, 0), "A");
}

TEST_F(Model, ScrollsAreSignalled) {
  QSignalSpy spy(&model, &TDataSetModel::CurrentRowChanged);
  ds.Last();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
}

TEST_F(Model, NumbersShowThroughTheirDisplayFormat) {
  // The format applies to display only: the cell shows 1.234,50 while the edit role gives the
  // plain 1234,5.
  ds.FieldByName("IMP")->DisplayFormat = "###,###,##0.00;; ";
  ds.First();
  ds.Edit();
  ds.FieldByName("IMP")->SetAsFloat(1234.5);
  ds.Post();
  EXPECT_EQ(Cell(0, 1), "1.234,50");
  EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toString(), "1234,5");
}
