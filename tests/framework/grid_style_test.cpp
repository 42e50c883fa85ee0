/*
 * Checks what StyleGrid and SetGridFont do to a grid's colours and fonts, and the frame
 * DrawEditBorder paints round an edit. The grid tests share one posted row: they change tags,
 * flags or column fonts, style the grid again and read the outcome back through the model's roles.
 * The border test uses no dataset and compares single pixels of a grabbed image.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/font_families.h"
#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"

using namespace crv;

namespace {

class Styled : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.SetFieldsDefinitionItems({"COD;1;5;0", "DES;1;20;0", "IMP;6;0;0"});
    ds.Open();
    ds.Append();
    ds.FieldByName("COD")->SetAsString("A");
    ds.Post();
    grid.SetDataSet(&ds);
  }
  QColor CellColour(int column) {
    return grid.Model()->data(grid.Model()->index(0, column), Qt::BackgroundRole).value<QColor>();
  }
  // Declared before the grid, so it is destroyed after the grid that was handed its address.
  TMemDataSet ds;
  TDBGrid grid;
};

}  // namespace

TEST_F(Styled, ANegativeTagShowsReadOnlyOnce) {
  // A negative tag lasts for one styling: StyleGrid turns -5 into 5, so the second call finds a
  // positive tag and paints the column as normal.
  ds.FieldByName("DES")->Tag = -5;
  ds.FieldByName("IMP")->ReadOnly = true;
  StyleGrid(&grid);
  EXPECT_EQ(CellColour(0), kGridNormalColumn);
  EXPECT_EQ(CellColour(1), kGridReadOnlyColumn);
  EXPECT_EQ(CellColour(2), kGridReadOnlyColumn);
  EXPECT_EQ(ds.FieldByName("DES")->Tag, 5);
  StyleGrid(&grid);
  EXPECT_EQ(CellColour(1), kGridNormalColumn);
  // Unlike -5, which became 5, a tag of -1 ends as 0.
  ds.FieldByName("COD")->Tag = -1;
  StyleGrid(&grid);
  EXPECT_EQ(ds.FieldByName("COD")->Tag, 0);
  EXPECT_EQ(grid.palette().color(QPalette::Base), kGridBackground);
}

TEST_F(Styled, FontsBecomeTheStandardOneUnlessKept) {
  QFont bold(QStringLiteral("Courier"), 14);
  bold.setBold(true);
  grid.Model()->Columns()[0].Font = bold;
  // With true the column keeps its size of 14 but loses the bold; the later call without it also
  // resets the size, to 8.
  StyleGrid(&grid, true);
  QFont f = grid.Model()->data(grid.Model()->index(0, 0), Qt::FontRole).value<QFont>();
  EXPECT_EQ(f.pointSize(), 14);
  EXPECT_FALSE(f.bold());
  StyleGrid(&grid);
  f = grid.Model()->data(grid.Model()->index(0, 0), Qt::FontRole).value<QFont>();
  EXPECT_EQ(f.family(), InstalledFontFamily("MS Sans Serif"));
  EXPECT_EQ(f.pointSize(), 8);
  SetGridFont(&grid, "Arial", 11);
  f = grid.Model()->data(grid.Model()->index(0, 0), Qt::FontRole).value<QFont>();
  EXPECT_EQ(f.pointSize(), 11);
}

namespace {
class BorderedEdit : public QLineEdit {
 public:
  bool forced = false;
 protected:
  void paintEvent(QPaintEvent* e) override {
    QLineEdit::paintEvent(e);
    DrawEditBorder(this, forced);
  }
};
}  // namespace

TEST(EditBorder, IdleAndForcedColours) {
  BorderedEdit edit;
  edit.resize(80, 22);
  QImage img = edit.grab().toImage();
  EXPECT_EQ(QColor(img.pixel(0, 10)), kEditFrameIdle);
  // One pixel further in the background already shows, so the frame is one pixel wide.
  EXPECT_EQ(QColor(img.pixel(1, 10)), edit.palette().color(edit.backgroundRole()));
  edit.forced = true;
  img = edit.grab().toImage();
  EXPECT_EQ(QColor(img.pixel(40, 0)), kEditFrameFocused);
}
